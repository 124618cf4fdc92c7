/*
 * Builds the bar from two arrow buttons, a track and a thumb, and lays them out along either axis.
 * Arrow clicks, held-button ticks and arrow keys all end in TArrowButton::Click, while track
 * clicks go through ClickAt; both move the scroller's position and then run Scrolled, which
 * reports the change and refreshes the caption. The caption also depends on the bar's enabled
 * state, so EnabledChanged and RefreshCaption have to agree on who writes it.
 */
#include "controls/ZBKScrollerH.h"

#include <algorithm>

#include "controls/ControlPictures.h"
#include "controls/ShadedPainting.h"

namespace ZBKScrollerH {

namespace {

// The cast holds because TScroller's constructor takes only a TZBKScrollerH as its outer bar.
TZBKScrollerH& BarOf(TScrollerBase& scroller) { return static_cast<TZBKScrollerH&>(scroller.Outer()); }

// Half a pixel in on each side centres a one-pixel outline on whole pixels: a part 20 wide is
// drawn from 0.5 to 19.5.
QRectF Inset(const QRect& rect) { return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5); }

}  // namespace

// ---- TSetac

TSetac::TSetac(TScrollerBase* scroller) : TScrollThumb<TPanel>(scroller) { UseSurface(false); }

void TSetac::Paint() {
    // With a window region the thumb is drawn as the rounded shape the region cuts.
    bool round = !mask().isEmpty();
    QRectF shape = Inset(round ? mask().boundingRect() : rect());
    // Half the shorter side limits the radius, so a shape 18 high gets 9 rather than 10.
    double radius = round ? std::min({10.0, shape.height() / 2, shape.width() / 2}) : 2.0;
    TShadedPainter p(Canvas());
    p.Bar(shape, radius, ColorToQColor(Color()), true);
    if (Caption().empty()) return;
    p.setFont(Font().ToQFont());
    p.setPen(ColorToQColor(Font().Color()));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, ToQString(Caption()));
}

void TSetac::Released(TMouseButton button, TShiftState shift, int x, int y) {
    Fire(scroller_.Outer().OnMouseUp, this, button, shift, x, y);
}

// ---- TTraka

TTraka::TTraka(TScrollerBase* scroller) : TScrollTrack<TCustomPanel>(scroller) {
    UseSurface(false);
    SetBevelOuter(bvLowered);
}

void TTraka::Paint() {
    QRectF groove = Inset(rect());
    TShadedPainter p(Canvas());
    p.Bar(groove, std::min(groove.width(), groove.height()) / 2, ColorToQColor(Color()), false);
}

void TTraka::ClickAt(int along, int length, int side) {
    // A press on the thumb itself leaves the position alone. This also ends the movement of a held
    // track once the thumb lies under the pressed point.
    if (side != 0) scroller_.SetPosition(scroller_.Model().PositionAtTrackPoint(along, length));
}

void TTraka::Released(TMouseButton button, TShiftState shift, int x, int y) {
    Fire(scroller_.Outer().OnMouseUp, this, button, shift, x, y);
}

// ---- TScroller

TScroller::TScroller(TZBKScrollerH* outer) : TScrollerWith(outer, {1, 6, 3}) {}

void TScroller::RefreshCaption() {
    TZBKScrollerH& bar = BarOf(*this);
    // Leaves the caption that EnabledChanged emptied untouched, even if the position is written
    // while the bar is disabled.
    if (!bar.Enabled()) return;
    Thumb().SetCaption(showText_ ? ThumbCaptionText(Position(), bar.Vkoef, bar.RoundThumb) : "");
}

void TScroller::SetShowText(bool showText) {
    showText_ = showText;
    RefreshCaption();
}

// ---- TArrowButton

TArrowButton::TArrowButton(TZBKScrollerH* outer, int direction)
    : TSpeedButton(outer), outer_(*outer), direction_(direction), repeat_([this] { Click(); }) {
    SetFlat(true);
}

// The position moves first and Scrolled fires OnChange next, so a handler of the arrow event
// already sees the new position.
void TArrowButton::Click() {
    TScroller& scroller = outer_.Scroller();
    scroller.MovePosition(int64_t(direction_) * outer_.SmallChange);
    scroller.Scrolled();
    Fire(direction_ < 0 ? outer_.OnClickBtnLT : outer_.OnClickBtnRD, this);
}

void TArrowButton::Paint() {
    TShadedPainter p(Canvas());
    QRectF face = Inset(rect());
    if (Pressed() || hot_) {
        p.setPen(Qt::NoPen);
        p.setBrush(Pressed() ? QColor(0, 0, 0, 80) : QColor(255, 255, 255, 45));
        p.drawRoundedRect(face, 3, 3);
    }
    if (Glyph().Empty()) return;
    QImage glyph = WithoutColor(Glyph().Image(), Glyph().KeyColor());
    // A pressed glyph moves one pixel right and down.
    int shift = Pressed() ? 1 : 0;
    p.setOpacity(Enabled() ? 1.0 : 0.35);
    p.drawImage((Width() - glyph.width()) / 2 + shift, (Height() - glyph.height()) / 2 + shift, glyph);
}

void TArrowButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != mbLeft) return;
    repeat_.Start();
    TSpeedButton::MouseDown(button, shift, x, y);
}

void TArrowButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) repeat_.Stop();
    TSpeedButton::MouseUp(button, shift, x, y);
}

void TArrowButton::MouseEnter() {
    hot_ = true;
    TSpeedButton::MouseEnter();
}

void TArrowButton::MouseLeave() {
    hot_ = false;
    TSpeedButton::MouseLeave();
}

}  // namespace ZBKScrollerH

// ---- TZBKScrollerH

TZBKScrollerH::TZBKScrollerH(TWinControl* parent)
    : TZBKScrollerBase(parent),
      buttonUp_(new ZBKScrollerH::TButtonUp(this)),
      scroller_(new ZBKScrollerH::TScroller(this)),
      buttonDown_(new ZBKScrollerH::TButtonDown(this)) {
    // Must come before Layout, which reads ThumbSize through the base class's scroller pointer;
    // that pointer is null until now.
    SetScroller(scroller_);
    SetColorThumb(clBtnFace);
    SetColorBand(clBtnHighlight);
    SetBounds(0, 0, 130, 21);
    Layout();
}

TZBKScrollerH::~TZBKScrollerH() {
    // The bar owns its parts. They go in the body, while the bar they refer to still exists.
    delete buttonDown_;
    delete scroller_;
    delete buttonUp_;
}

void TZBKScrollerH::Layout() {
    bool horizontal = Kind() == tbHorizontal;
    buttonUp_->SetGlyph(ScrollerGlyph(horizontal ? "levoScroller" : "goreScroller"));
    buttonDown_->SetGlyph(ScrollerGlyph(horizontal ? "desnoScroller" : "doleScroller"));
    TKind kind = scroller_->Kind();
    int length = horizontal ? Width() : Height();
    int cross = horizontal ? Height() : Width();
    PlaceAlong(*buttonUp_, kind, 1, 1, 13, cross - 2);
    PlaceAlong(*buttonDown_, kind, length - 14, 1, 13, cross - 2);
    // The 30 pixels cover both buttons and the gaps. At length 130 the buttons start at 1 and 116,
    // and the scroller takes 100 pixels from 15.
    PlaceAlong(*scroller_, kind, 15, 0, length - 30, cross);
    // Other bars get an empty region, which makes TSetac::Paint fall back to corners of radius 2.
    bool round = horizontal && Height() >= 10;
    scroller_->Thumb().SetRegion(round ? CreateRoundRectRgn(1, 1, ThumbSize() - 1, Height() - 2, 20, 20) : QRegion());
    // Comes last because the thumb's travel depends on the scroller length set above.
    scroller_->Layout();
}

// Going through the buttons' Click makes a key also fire OnClickBtnLT or OnClickBtnRD. Left and up
// both step down, whatever the orientation.
void TZBKScrollerH::ScrollKey(uint16_t key) {
    switch (key) {
        case VK_LEFT:
        case VK_UP: buttonUp_->Click(); break;
        case VK_RIGHT:
        case VK_DOWN: buttonDown_->Click(); break;
        default: TZBKScrollerBase::ScrollKey(key);
    }
}

void TZBKScrollerH::EnabledChanged() {
    TZBKScrollerBase::EnabledChanged();
    buttonUp_->SetEnabled(Enabled());
    buttonDown_->SetEnabled(Enabled());
    if (!ThumbShowText()) return;
    // RefreshCaption returns early on a disabled bar, so the disabled case has to empty the
    // caption directly.
    if (Enabled()) scroller_->RefreshCaption();
    else scroller_->Thumb().SetCaption("");
}

void TZBKScrollerH::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    scroller_->Thumb().SetCaption("");
    TZBKScrollerBase::MouseUp(button, shift, x, y);
}

std::string TZBKScrollerH::DescribeState() const {
    return TZBKScrollerBase::DescribeState() + " Thumb=" + QuotedText(scroller_->Thumb().Caption());
}
