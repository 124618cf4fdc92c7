/*
 * Shows the bar with pictures from the current source, and pages the position on track clicks.
 * Layout loads the pictures before placing the parts, because the thumb's size, and so its travel,
 * can come from its picture.
 */
#include "controls/ZBKScrollerVr.h"

#include "controls/PictureSource.h"

namespace ZBKScrollerVr {

// ---- TSetac

TSetac::TSetac(TScrollerBase* scroller) : TScrollThumb<TImage>(scroller) { SetAutoSize(true); }

// Replaces the requested size with the picture's, so the scroller's layout decides only the place
// of such a thumb.
void TSetac::SetBounds(int left, int top, int width, int height) {
    if (AutoSize() && !Picture().Empty()) {
        width = Picture().Width();
        height = Picture().Height();
    }
    TScrollThumb<TImage>::SetBounds(left, top, width, height);
}

// ---- TTraka

TTraka::TTraka(TScrollerBase* scroller) : TScrollTrack<TImage>(scroller) { SetStretch(true); }

void TTraka::ClickAt(int, int, int side) {
    // The side gives the direction: with a LargeChange of 10, a press before the thumb moves by
    // -10, and one on it by nothing.
    if (side != 0) scroller_.MovePosition(int64_t(side) * scroller_.Trk());
}

// ---- TScroller

TScroller::TScroller(TZBKScrollerVr* outer) : TScrollerWith(outer, {0, 4, 1}) {}

}  // namespace ZBKScrollerVr

// ---- TZBKScrollerVr

TZBKScrollerVr::TZBKScrollerVr(TWinControl* parent)
    : TZBKScrollerBase(parent), scroller_(new ZBKScrollerVr::TScroller(this)) {
    SetScroller(scroller_);
    SetBounds(0, 0, 130, 21);
    Layout();
}

TZBKScrollerVr::~TZBKScrollerVr() { delete scroller_; }

void TZBKScrollerVr::Layout() {
    ZBKScrollerVr::TTraka& track = scroller_->Track();
    ZBKScrollerVr::TSetac& thumb = scroller_->Thumb();
    // Without a source the parts keep the pictures they have.
    if (const TPictureSource* source = CurrentPictureSource()) {
        track.Picture().Assign(source->TrackPicture());
        thumb.Picture().Assign(source->ThumbPicture());
    }
    thumb.BringToFront();
    scroller_->SetBounds(0, 0, Width(), Height());
    scroller_->Layout();
}
