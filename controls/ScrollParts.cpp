/*
 * Joins the scroll model to the controls on screen: an outer panel takes keys and focus, and an
 * inner scroller holds the track and thumb. Changes made by code go to the model first, and the
 * thumb is placed from it. A drag runs the other way, moving the thumb and reading the position
 * off it. User actions end in Scrolled, which reports through OnChange; SetPosition and
 * MovePosition do not call it.
 */
#include "controls/ScrollParts.h"

namespace {

// Serves as both delay and repeat interval, so the first repeat comes about 100 ms after Start.
constexpr unsigned kRepeatInterval = 50;

}  // namespace

// Along 0, across 1 and lengths 20 and 14 give bounds (0, 1, 20, 14) when horizontal and (1, 0,
// 14, 20) when vertical.
void PlaceAlong(TControl& part, TKind kind, int along, int across, int alongLength, int acrossLength) {
    if (kind == sbHorizontal) part.SetBounds(along, across, alongLength, acrossLength);
    else part.SetBounds(across, along, acrossLength, alongLength);
}

// ---- TAutoRepeat

TAutoRepeat::TAutoRepeat(std::function<void()> onRepeat) : onRepeat_(std::move(onRepeat)) {
    for (TTimer* timer : {&delay_, &repeat_}) {
        timer->SetEnabled(false);
        timer->SetInterval(kRepeatInterval);
    }
    // The delay switches itself off, so it fires once per Start. The handlers hold this, so the
    // object must stay at its address.
    delay_.OnTimer = [this](TObject*) {
        delay_.SetEnabled(false);
        repeat_.SetEnabled(true);
    };
    repeat_.OnTimer = [this](TObject*) { onRepeat_(); };
}

void TAutoRepeat::Start() { delay_.SetEnabled(true); }

void TAutoRepeat::Stop() {
    delay_.SetEnabled(false);
    repeat_.SetEnabled(false);
}

// ---- TScrollerBase

TScrollerBase::TScrollerBase(TZBKScrollerBase* outer, TTrackPlace trackPlace)
    : TCustomControl(outer), outer_(outer), trackPlace_(trackPlace) {
    SetParentColor(true);
}

void TScrollerBase::Layout() {
    int cross = CrossLength();
    PlaceAlong(Thumb(), kind_, 0, 1, thumbSize_, cross - 2);
    const TTrackPlace& track = trackPlace_;
    PlaceAlong(Track(), kind_, track.inset, cross / 2 - track.beforeMiddle, LengthOf(*this) - 2 * track.inset,
               track.thickness);
    // Comes last: the thumb was put at offset 0 above, and this moves it to its place for the new
    // size.
    SetPosition(Position());
}

void TScrollerBase::SetMin(int value) {
    if (model_.SetMin(value)) PlaceThumb();
    RefreshCaption();
}

void TScrollerBase::SetMax(int value) {
    if (model_.SetMax(value)) PlaceThumb();
    RefreshCaption();
}

void TScrollerBase::SetPosition(int value) {
    model_.SetPosition(value);
    PlaceThumb();
    RefreshCaption();
}

void TScrollerBase::MovePosition(int64_t delta) {
    model_.MovePosition(delta);
    PlaceThumb();
    RefreshCaption();
}

void TScrollerBase::SetThumbSize(Tkoliki size) {
    thumbSize_ = size;
    TControl& thumb = Thumb();
    if (kind_ == sbHorizontal) thumb.SetWidth(size);
    else thumb.SetHeight(size);
}

// The caption is refreshed after OnChange, so it shows a position the handler may have changed.
void TScrollerBase::Scrolled() {
    TZBKScrollerBase& outer = Outer();
    if (outer.CanFocus()) outer.SetFocus();
    Fire(outer.OnChange, this, Position());
    RefreshCaption();
}

int TScrollerBase::SideOfThumb(int along) {
    TControl& thumb = Thumb();
    if (along < StartOf(thumb)) return -1;
    // The far edge is exclusive: a thumb at 10 with length 20 covers 10 to 29, and 30 is already
    // beyond it.
    if (along >= StartOf(thumb) + LengthOf(thumb)) return 1;
    return 0;
}

void TScrollerBase::DragThumb(bool dragging, TPoint press, TPoint pointer) {
    int free = FreeLength();
    // The free length becomes a divisor below, so it must be above 0.
    if (model_.Fixed() || free <= 0) return;
    TControl& thumb = Thumb();
    if (dragging)
        MoveThumbTo(DraggedThumbOffset(StartOf(thumb), AlongOf(pointer), AlongOf(press), LengthOf(*this),
                                       LengthOf(thumb)));
    // Stored directly, because SetPosition would place the thumb again from the rounded position
    // and could shift it under the pointer. Without dragging, the thumb stays but its position is
    // still read and reported.
    model_.SetPositionFromThumb(model_.PositionFromThumb(StartOf(thumb), free));
    Scrolled();
}

void TScrollerBase::PlaceThumb() { MoveThumbTo(model_.ThumbOffset(FreeLength())); }

void TScrollerBase::MoveThumbTo(int offset) {
    TControl& thumb = Thumb();
    if (kind_ == sbHorizontal) thumb.SetLeft(offset);
    else thumb.SetTop(offset);
}

void TScrollerBase::Resize() {
    Layout();
    TCustomControl::Resize();
}

// ---- TZBKScrollerBase

TZBKScrollerBase::TZBKScrollerBase(TWinControl* parent) : TCustomPanel(parent) {
    SetBevelOuter(bvNone);
    SetCaption(" ");
    SetColor(clBtnFace);
    SetTabStop(true);
}

void TZBKScrollerBase::SetKind(TKindd kind) {
    if (kind == kind_) return;
    kind_ = kind;
    // Uses scroller_ without a test, so it must be set before the kind changes.
    scroller_->SetKind(kind == tbHorizontal ? sbHorizontal : sbVertical);
    Layout();
}

void TZBKScrollerBase::SetHintSecondLine(const std::string& text) {
    hintSecondLine_ = text;
    if (!Hint().empty() && !text.empty()) SetHint(Hint() + '\r' + text);
}

void TZBKScrollerBase::ScrollKey(uint16_t key) {
    TScrollerBase& scroller = *scroller_;
    switch (key) {
        case VK_HOME: scroller.SetPosition(scroller.Min()); break;
        case VK_END: scroller.SetPosition(scroller.Max()); break;
        case VK_PRIOR: scroller.MovePosition(-int64_t(scroller.Trk())); break;
        case VK_NEXT: scroller.MovePosition(scroller.Trk()); break;
        // Other keys leave before Scrolled, so they neither take focus nor fire OnChange. Home at
        // the minimum still does, though nothing moves.
        default: return;
    }
    scroller.Scrolled();
}

void TZBKScrollerBase::KeyDown(uint16_t& key, TShiftState shift) {
    ScrollKey(key);
    TCustomPanel::KeyDown(key, shift);
}

void TZBKScrollerBase::MouseLeave() {
    Fire(OnMouseExit, this);
    TCustomPanel::MouseLeave();
}

void TZBKScrollerBase::Resize() {
    Layout();
    TCustomPanel::Resize();
}

std::string TZBKScrollerBase::DescribeState() const {
    return TCustomPanel::DescribeState() + " Min=" + std::to_string(Min()) + " Max=" + std::to_string(Max()) +
           " Position=" + std::to_string(Position());
}
