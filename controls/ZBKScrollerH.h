#pragma once
// The seek and volume bar: a panel with two arrow buttons that repeat while held, a track that
// jumps to the clicked point and a thumb that shows the position as a number or a time.
//
// Writes from code (Position, Min, Max) fire nothing; OnChange follows every user change. The
// bar's OnMouseUp is the end of a drag: fired by the thumb (any button; Sender the thumb), by the
// track (left button; Sender the track) and by a release on the bar's own edge (Sender the bar),
// never by the arrow buttons.
#include <string>

#include "controls/ScrollParts.h"
#include "platform/vcl/Buttons.h"

class TZBKScrollerH;

namespace ZBKScrollerH {

// The thumb: ThumbSize pixels long, 2 pixels thinner than the scroller, in ColorThumb, with the
// caption in the middle.
class TSetac : public TScrollThumb<TPanel> {
public:
    explicit TSetac(TScrollerBase* scroller);

protected:
    void Paint() override;
    void Released(TMouseButton button, TShiftState shift, int x, int y) override;
};

// The track: a groove 6 pixels thick in ColorBand; a click jumps to its point.
class TTraka : public TScrollTrack<TCustomPanel> {
public:
    explicit TTraka(TScrollerBase* scroller);

protected:
    void Paint() override;
    void ClickAt(int along, int length, int side) override;
    void Released(TMouseButton button, TShiftState shift, int x, int y) override;
};

// The scroller: the track runs 1 pixel from each end, 6 pixels thick, centred across.
class TScroller : public TScrollerWith<TTraka, TSetac> {
public:
    explicit TScroller(TZBKScrollerH* outer);
    // The caption rule: nothing changes while the bar is disabled; empty without ShowText; else
    // the bar's Vkoef and RoundThumb decide.
    void RefreshCaption() override;

    bool ShowText() const { return showText_; }
    void SetShowText(bool showText);

private:
    bool showText_ = true;
};

// An arrow button: a click steps by SmallChange and runs Scrolled; held, it steps every 50 ms
// after a delay of 50 ms.
class TArrowButton : public TSpeedButton {
public:
    void Click() override;

protected:
    TArrowButton(TZBKScrollerH* outer, int direction);
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    TZBKScrollerH& outer_;
    int direction_;
    TAutoRepeat repeat_;
    bool hot_ = false;
};

// Left or up: minus SmallChange, then OnClickBtnLT.
class TButtonUp : public TArrowButton {
public:
    explicit TButtonUp(TZBKScrollerH* outer) : TArrowButton(outer, -1) {}
};

// Right or down: plus SmallChange, then OnClickBtnRD.
class TButtonDown : public TArrowButton {
public:
    explicit TButtonDown(TZBKScrollerH* outer) : TArrowButton(outer, 1) {}
};

}  // namespace ZBKScrollerH

class TZBKScrollerH : public TZBKScrollerBase {
public:
    explicit TZBKScrollerH(TWinControl* parent);
    ~TZBKScrollerH() override;

    ZBKScrollerH::TButtonUp& ButtonUp() const { return *buttonUp_; }
    ZBKScrollerH::TScroller& Scroller() const { return *scroller_; }
    ZBKScrollerH::TButtonDown& ButtonDown() const { return *buttonDown_; }

    // The caption factor: 0 shows the position as a time of that many seconds.
    double Vkoef = 1.0;
    // A scaled caption is rounded to an integer.
    bool RoundThumb = true;
    // The step of the arrow buttons and arrow keys.
    TStep SmallChange = 1;

    bool ThumbShowText() const { return scroller_->ShowText(); }
    void SetThumbShowText(bool showText) { scroller_->SetShowText(showText); }
    TColor ColorThumb() const { return scroller_->Thumb().Color(); }
    void SetColorThumb(TColor color) { scroller_->Thumb().SetColor(color); }
    TColor ColorBand() const { return scroller_->Track().Color(); }
    void SetColorBand(TColor color) { scroller_->Track().SetColor(color); }

    TNotifyEvent OnClickBtnLT;
    TNotifyEvent OnClickBtnRD;

    std::string DescribeState() const override;

protected:
    void Layout() override;
    // The arrow keys click the arrow buttons; the rest as every bar.
    void ScrollKey(uint16_t key) override;
    void EnabledChanged() override;
    // A release on the bar's own edge empties the caption, then fires OnMouseUp.
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    ZBKScrollerH::TButtonUp* buttonUp_;
    ZBKScrollerH::TScroller* scroller_;
    ZBKScrollerH::TButtonDown* buttonDown_;
};
