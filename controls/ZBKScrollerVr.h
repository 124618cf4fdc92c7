#pragma once
// The picture scroll bar of the lists and the equalizer: a track and a thumb drawn from the
// registered picture source, read again at every layout. A track click pages by LargeChange
// towards the pressed point, repeating while held; no caption, no arrow buttons and no drag-ended
// signal. Writes from code fire nothing; OnChange follows every user change.
#include "controls/ScrollParts.h"

class TZBKScrollerVr;

namespace ZBKScrollerVr {

// The thumb picture; with AutoSize on and a picture it keeps the picture's size.
class TSetac : public TScrollThumb<TImage> {
public:
    explicit TSetac(TScrollerBase* scroller);
    void SetBounds(int left, int top, int width, int height) override;
};

// The track picture, stretched along the bar.
class TTraka : public TScrollTrack<TImage> {
public:
    explicit TTraka(TScrollerBase* scroller);

protected:
    void ClickAt(int along, int length, int side) override;
};

// The scroller: the 4-pixel track runs the full length, just right of the middle.
class TScroller : public TScrollerWith<TTraka, TSetac> {
public:
    explicit TScroller(TZBKScrollerVr* outer);
};

}  // namespace ZBKScrollerVr

class TZBKScrollerVr : public TZBKScrollerBase {
public:
    explicit TZBKScrollerVr(TWinControl* parent);
    ~TZBKScrollerVr() override;
    ZBKScrollerVr::TScroller& Scroller() const { return *scroller_; }

protected:
    // Copies the source's track and thumb pictures in, then lays the scroller out over the bar.
    void Layout() override;

private:
    ZBKScrollerVr::TScroller* scroller_;
};
