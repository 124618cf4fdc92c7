/*
 * Paints two kinds of glyph button and turns mouse events on the windowless one into clicks. In
 * TSpeedButton the mouse handlers and SetDown record state in flags and call Invalidate; Paint
 * later reads those flags to pick the frame and the offset of the contents. A release inside a
 * pressed button first updates its group, if it has one, through SetDown and then calls Click.
 * TBitBtn overrides just the painting, and both share DrawGlyph.
 */
#include "platform/vcl/Buttons.h"

#include <QPainter>
#include <QStyleOption>

#include "platform/vcl/ExtCtrls.h"

namespace {

// Draws the glyph (key colour left out) centred in rect.
void DrawGlyph(TCanvas& canvas, const TBitmap& glyph, TRect rect, bool enabled) {
    if (glyph.Empty()) return;
    // glyph is const, so transparency is switched on in a copy.
    TBitmap keyed(glyph);
    keyed.Transparent = true;
    int x = rect.Left + (rect.Width() - glyph.Width()) / 2;
    int y = rect.Top + (rect.Height() - glyph.Height()) / 2;
    canvas.Draw(x, y, keyed);
    if (!enabled) {
        // An image takes one active QPainter at a time, so the canvas gives up its own before this
        // one starts. The veil is about 55 percent opaque (140 of 255) and covers the glyph's
        // whole box.
        canvas.Release();
        QPainter painter(canvas.Target());
        painter.fillRect(QRect(x, y, glyph.Width(), glyph.Height()), QColor(212, 208, 200, 140));
    }
}

}  // namespace

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TWinControl* parent) : TGraphicControl(parent) {
    SetControlStyle(csDoubleClicks);
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::SetGlyph(const TBitmap& glyph) {
    glyph_ = glyph;
    Invalidate();
}

void TSpeedButton::SetFlat(bool flat) { SetAndInvalidate(flat_, flat); }

void TSpeedButton::SetDown(bool down) {
    if (GroupIndex == 0) down = false;
    if (down_ == down) return;
    // Without AllowAllUp a down button comes up only when another of its group goes down.
    if (!down && !AllowAllUp) return;
    down_ = down;
    if (down)
        if (TWinControl* parent = Parent())
            for (int i = 0; i < parent->ControlCount(); ++i) {
                auto* other = dynamic_cast<TSpeedButton*>(parent->Controls(i));
                if (other && other != this && other->GroupIndex == GroupIndex && other->down_) {
                    // Cleared directly, because SetDown(false) would refuse when AllowAllUp is
                    // off.
                    other->down_ = false;
                    other->Invalidate();
                }
            }
    Invalidate();
}

void TSpeedButton::Paint() {
    TCanvas& canvas = Canvas();
    TRect rect = ClientRect();
    bool sunken = pressed_ || down_;
    if (!flat_ || hot_ || sunken) {
        if (!flat_) canvas.FillRect(rect);
        TColor top = sunken ? clBtnShadow : clBtnHighlight;
        TColor bottom = sunken ? clBtnHighlight : clBtnShadow;
        TRect frame = rect;
        Frame3D(canvas, frame, top, bottom, 1);
    }
    TRect inner = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    // Moves the contents without resizing them: on a 23 by 22 button they go from (1, 1)-(22, 21)
    // to (2, 2)-(23, 22).
    if (sunken) inner = Rect(inner.Left + 1, inner.Top + 1, inner.Right + 1, inner.Bottom + 1);
    DrawGlyph(canvas, glyph_, inner, Enabled());
    if (!Caption().empty()) {
        canvas.Brush.Style = bsClear;
        canvas.DrawText(Caption(), inner, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && Enabled()) {
        pressed_ = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    bool wasPressed = pressed_;
    if (button == mbLeft) {
        pressed_ = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(button, shift, x, y);
    bool inside = x >= 0 && x < Width() && y >= 0 && y <= Height();
    if (button == mbLeft && wasPressed && inside) {
        // Updated before Click so that the handler sees the new state. A down button without
        // AllowAllUp stays down, yet Click still runs.
        if (GroupIndex != 0) SetDown(!down_);
        Click();
    }
}

void TSpeedButton::MouseEnter() {
    hot_ = true;
    Invalidate();
    TGraphicControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
    hot_ = false;
    Invalidate();
    TGraphicControl::MouseLeave();
}

std::string TSpeedButton::DescribeState() const {
    return TGraphicControl::DescribeState() + " Down=" + std::to_string(down_) + " Pressed=" + std::to_string(pressed_);
}

// ---- TBitBtn

void TBitBtn::SetGlyph(const TBitmap& glyph) {
    glyph_ = glyph;
    Invalidate();
}

void TBitBtn::Paint() {
    if (glyph_.Empty()) {
        TButton::Paint();
        return;
    }
    PaintButton({});
    TCanvas& canvas = Canvas();
    const std::string& caption = Caption();
    int textWidth = caption.empty() ? 0 : canvas.TextWidth(caption) + 4;
    // Glyph and caption are centred as one block with 4 pixels between them. With Width 75, a
    // 16-pixel glyph and 30 pixels of text, left is (75 - 16 - 34) / 2 = 12 and the text starts at
    // 32; pressing adds 1.
    int left = (Width() - glyph_.Width() - textWidth) / 2 + (pressed_ ? 1 : 0);
    int top = pressed_ ? 1 : 0;
    DrawGlyph(canvas, glyph_, Bounds(left, top, glyph_.Width(), Height()), Enabled());
    if (caption.empty()) return;
    canvas.Brush.Style = bsClear;
    if (!Enabled()) canvas.Font.SetColor(clGrayText);
    TRect text = Rect(left + glyph_.Width() + 4, top, Width(), Height() + top);
    canvas.DrawText(caption, text, DT_SINGLELINE | DT_VCENTER);
}
