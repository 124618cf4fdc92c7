#pragma once
// What the two skinned scroll bars share: the outer bar (keys, hint, events, pass-throughs to the
// scroller), the inner scroller (position model, thumb placement and drag), the thumb and track
// behaviours over either base control, and the timers of a held button.
#include <functional>
#include <string>

#include "controls/ControlTypes.h"
#include "controls/ScrollModel.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Timers.h"

// Places a part `along` pixels down the bar and `across` pixels into it.
void PlaceAlong(TControl& part, TKind kind, int along, int across, int alongLength, int acrossLength);

// The timers of a held arrow button or track: Start begins a 50 ms delay, after which OnRepeat
// runs every 50 ms until Stop.
class TAutoRepeat {
public:
    explicit TAutoRepeat(std::function<void()> onRepeat);
    void Start();
    void Stop();

private:
    TTimer delay_;
    TTimer repeat_;
    std::function<void()> onRepeat_;
};

class TZBKScrollerBase;

// Where a scroller's track lies: `inset` pixels in from both ends, `thickness` pixels thick,
// starting `beforeMiddle` pixels before the middle of the cross axis.
struct TTrackPlace {
    int inset;
    int thickness;
    int beforeMiddle;
};

// The track-and-thumb part of a bar; it follows the bar's colour and font.
class TScrollerBase : public TCustomControl {
public:
    TScrollerBase(TZBKScrollerBase* outer, TTrackPlace trackPlace);
    TZBKScrollerBase& Outer() const { return *outer_; }

    // Writes place the thumb and refresh the caption; none fires OnChange.
    int Min() const { return model_.Min(); }
    int Max() const { return model_.Max(); }
    int Position() const { return model_.Position(); }
    void SetMin(int value);
    void SetMax(int value);
    void SetPosition(int value);
    // Position + delta through the setter.
    void MovePosition(int64_t delta);
    const TScrollModel& Model() const { return model_; }

    TTrk Trk() const { return trk_; }
    void SetTrk(TTrk trk) { trk_ = trk; }
    TKind Kind() const { return kind_; }
    void SetKind(TKind kind) { kind_ = kind; }
    Tkoliki ThumbSize() const { return thumbSize_; }
    // Resizes the thumb along the bar; its place follows at the next position change or layout.
    void SetThumbSize(Tkoliki size);

    virtual TControl& Thumb() = 0;
    virtual TControl& Track() = 0;
    // Places the thumb (1 pixel in across the bar, 2 thinner than it) and the track, then
    // writes the position again.
    void Layout();
    // Sets what the thumb shows (only the seek and volume bars show anything).
    virtual void RefreshCaption() {}

    // After every user change: focus the bar, fire its OnChange (Sender: this scroller), refresh
    // the caption.
    void Scrolled();

    // Lengths and places along the bar.
    int AlongOf(TPoint point) const { return kind_ == sbHorizontal ? point.X : point.Y; }
    int LengthOf(const TControl& part) const { return kind_ == sbHorizontal ? part.Width() : part.Height(); }
    int StartOf(const TControl& part) const { return kind_ == sbHorizontal ? part.Left() : part.Top(); }
    int CrossLength() const { return kind_ == sbHorizontal ? Height() : Width(); }
    // The thumb's travel: the scroller's length less the thumb's.
    int FreeLength() { return LengthOf(*this) - LengthOf(Thumb()); }
    // -1 when a point along the bar lies before the thumb, 1 after it, 0 on it.
    int SideOfThumb(int along);
    // A mouse move with the left button held on the thumb (points in thumb coordinates): moves
    // a dragged thumb by the pointer's travel, reads the position off the thumb and runs
    // Scrolled. Nothing happens when there is nothing to drag or no room to move.
    void DragThumb(bool dragging, TPoint press, TPoint pointer);

protected:
    void Resize() override;

private:
    void PlaceThumb();
    void MoveThumbTo(int offset);

    TScrollModel model_;
    TZBKScrollerBase* outer_;
    TTrackPlace trackPlace_;
    TTrk trk_ = 1;
    Tkoliki thumbSize_ = 25;
    TKind kind_ = sbHorizontal;
};

// A scroller that makes and owns its track and its thumb (the thumb above the track).
template <class TrackPart, class ThumbPart>
class TScrollerWith : public TScrollerBase {
public:
    TScrollerWith(TZBKScrollerBase* outer, TTrackPlace trackPlace)
        : TScrollerBase(outer, trackPlace), track_(new TrackPart(this)), thumb_(new ThumbPart(this)) {}
    ~TScrollerWith() override {
        delete thumb_;
        delete track_;
    }
    ThumbPart& Thumb() override { return *thumb_; }
    TrackPart& Track() override { return *track_; }

private:
    TrackPart* track_;
    ThumbPart* thumb_;
};

// The outer control of a bar: a panel holding the scroller. Min, Max, Position, LargeChange,
// ThumbSize are the scroller's.
class TZBKScrollerBase : public TCustomPanel {
public:
    int Min() const { return scroller_->Min(); }
    int Max() const { return scroller_->Max(); }
    int Position() const { return scroller_->Position(); }
    void SetMin(int value) { scroller_->SetMin(value); }
    void SetMax(int value) { scroller_->SetMax(value); }
    void SetPosition(int value) { scroller_->SetPosition(value); }
    TTrk LargeChange() const { return scroller_->Trk(); }
    void SetLargeChange(TTrk step) { scroller_->SetTrk(step); }
    Tkoliki ThumbSize() const { return scroller_->ThumbSize(); }
    void SetThumbSize(Tkoliki size) { scroller_->SetThumbSize(size); }
    TKindd Kind() const { return kind_; }
    // A new orientation lays the bar out again at once.
    void SetKind(TKindd kind);

    // Appends a second line to a hint that is not empty (again at every write).
    const std::string& HintSecondLine() const { return hintSecondLine_; }
    void SetHintSecondLine(const std::string& text);

    // Fired after every user change, never by writes from code.
    TOnScroll OnChange;
    TOnMouseOutEvent OnMouseExit;

    std::string DescribeState() const override;

protected:
    explicit TZBKScrollerBase(TWinControl* parent);
    // The derived bar hands over its scroller once it is made.
    void SetScroller(TScrollerBase* scroller) { scroller_ = scroller; }
    virtual void Layout() = 0;
    // Home, End, PgUp and PgDn; each runs Scrolled.
    virtual void ScrollKey(uint16_t key);

    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseLeave() override;
    void Resize() override;

private:
    TScrollerBase* scroller_ = nullptr;
    TKindd kind_ = tbHorizontal;
    std::string hintSecondLine_;
};

// A thumb over a base control: a left press starts a drag, every move with the left button
// held goes to the scroller's DragThumb, and Released runs after every release.
template <class Base>
class TScrollThumb : public Base {
public:
    explicit TScrollThumb(TScrollerBase* scroller) : Base(scroller), scroller_(*scroller) {}
    bool Dragging() const { return dragging_; }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft && !dragging_) {
            dragging_ = true;
            press_ = Point(x, y);
        }
        Base::MouseDown(button, shift, x, y);
    }
    void MouseMove(TShiftState shift, int x, int y) override {
        if (shift.Contains(ssLeft)) scroller_.DragThumb(dragging_, press_, Point(x, y));
        Base::MouseMove(shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) dragging_ = false;
        Base::MouseUp(button, shift, x, y);
        Released(button, shift, x, y);
    }
    virtual void Released(TMouseButton, TShiftState, int, int) {}

    TScrollerBase& scroller_;

private:
    bool dragging_ = false;
    TPoint press_;
};

// A track over a base control: a left press keeps its point and starts the repeat timers, and
// every click (the release over the track, each repeat tick) acts at the kept point through
// ClickAt and runs Scrolled. Other buttons are ignored; a double-click is a second press. A
// track with no length does nothing.
template <class Base>
class TScrollTrack : public Base {
public:
    explicit TScrollTrack(TScrollerBase* scroller)
        : Base(scroller), scroller_(*scroller), repeat_([this] { Click(); }) {
        this->SetControlStyle(csClickEvents);
    }
    TPoint PressPoint() const { return press_; }

    void Click() override {
        int length = scroller_.LengthOf(*this);
        if (length <= 0) return;
        int along = scroller_.AlongOf(press_);
        ClickAt(along, length, scroller_.SideOfThumb(scroller_.StartOf(*this) + along));
        scroller_.Scrolled();
        Base::Click();
    }

protected:
    // Moves the position for a click `along` pixels into a track `length` long, on `side` of the
    // thumb (-1 before, 1 after, 0 on it).
    virtual void ClickAt(int along, int length, int side) = 0;
    virtual void Released(TMouseButton, TShiftState, int, int) {}

    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button != mbLeft) return;
        press_ = Point(x, y);
        repeat_.Start();
        Base::MouseDown(button, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button != mbLeft) return;
        repeat_.Stop();
        Base::MouseUp(button, shift, x, y);
        Released(button, shift, x, y);
    }
    void MouseLeave() override {
        repeat_.Stop();
        Base::MouseLeave();
    }

    TScrollerBase& scroller_;

private:
    TPoint press_;
    TAutoRepeat repeat_;
};
