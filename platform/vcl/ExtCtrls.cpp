/*
 * Draws panels, images, paint boxes and gauges on the canvas of their control. Setters store a
 * value and invalidate the control, and the Paint methods later draw from the stored state. Panels
 * build their look from nested Frame3D rings, and an image also follows changes reported by its
 * picture. The gauge keeps its minimum, maximum and progress consistent on every change, so
 * painting and PercentDone can rely on their order.
 */
#include "platform/vcl/ExtCtrls.h"

#include <algorithm>

namespace {

// Anything but bvLowered gets the raised colours, so callers leave out bvNone themselves.
void BevelColors(TBevelCut cut, TColor& top, TColor& bottom) {
    top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
    bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
}

}  // namespace

// Each pass draws a ring one pixel thick and shrinks rect by a pixel on every side, stopping early
// once nothing is left. The bottom and right edges are drawn last, so the top right and bottom
// left corners take bottomColor.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width) {
    // The caller's brush is put back at the end, since the rings overwrite it.
    TBrush saved = canvas.Brush;
    for (int i = 0; i < width && !rect.Empty(); ++i) {
        canvas.Brush = {topColor, bsSolid};
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Right, rect.Top + 1));
        canvas.FillRect(Rect(rect.Left, rect.Top, rect.Left + 1, rect.Bottom));
        canvas.Brush = {bottomColor, bsSolid};
        canvas.FillRect(Rect(rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom));
        canvas.FillRect(Rect(rect.Right - 1, rect.Top, rect.Right, rect.Bottom));
        rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    }
    canvas.Brush = saved;
}

// ---- TCustomPanel

TCustomPanel::TCustomPanel(TWinControl* parent) : TCustomControl(parent) { SetBounds(0, 0, 185, 41); }

void TCustomPanel::SetBevelOuter(TBevelCut bevel) { SetAndInvalidate(bevelOuter_, bevel); }

void TCustomPanel::SetBevelInner(TBevelCut bevel) { SetAndInvalidate(bevelInner_, bevel); }

void TCustomPanel::SetBevelWidth(int width) {
    // A width below 1 is raised to 1; a bevel is removed with bvNone instead.
    bevelWidth_ = std::max(1, width);
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment alignment) { SetAndInvalidate(alignment_, alignment); }

// The same rect passes through both bevels, so the inner one nests in the outer and the fill
// covers what remains. A 185 by 41 panel with one bevel of width 1 has 183 by 39 pixels left for
// its colour and caption.
void TCustomPanel::Paint() {
    TCanvas& canvas = Canvas();
    TRect rect = ClientRect();
    TColor top, bottom;
    if (bevelOuter_ != bvNone) {
        BevelColors(bevelOuter_, top, bottom);
        Frame3D(canvas, rect, top, bottom, bevelWidth_);
    }
    if (bevelInner_ != bvNone) {
        BevelColors(bevelInner_, top, bottom);
        Frame3D(canvas, rect, top, bottom, bevelWidth_);
    }
    canvas.Brush.Color = Color();
    canvas.FillRect(rect);
    if (Caption().empty()) return;
    // A clear brush keeps the text from painting a box behind its letters.
    canvas.Brush.Style = bsClear;
    canvas.DrawText(Caption(), rect, DT_SINGLELINE | DT_VCENTER | AlignmentFlags(alignment_));
}

// ---- TImage

TImage::TImage(TWinControl* parent) : TGraphicControl(parent) {
    SetBounds(0, 0, 105, 105);
    picture_.OnChange = [this] { PictureChanged(); };
}

TCanvas& TImage::Canvas() { return picture_.Bitmap().Canvas(); }

void TImage::PictureChanged() {
    // An empty picture has no useful size, so the control keeps the bounds it had.
    if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
    Invalidate();
}

void TImage::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    // Turning the option on resizes the control at once; turning it off leaves the current size.
    PictureChanged();
}

void TImage::SetStretch(bool stretch) { SetAndInvalidate(stretch_, stretch); }

void TImage::SetCenter(bool center) { SetAndInvalidate(center_, center); }

void TImage::SetTransparent(bool transparent) { SetAndInvalidate(transparent_, transparent); }

void TImage::Paint() {
    TGraphic* graphic = picture_.Graphic();
    if (!graphic || graphic->Empty()) return;
    // The control's own setting is lent to the graphic for this one drawing and the graphic's flag
    // is restored afterwards, so painting doesn't alter the picture.
    bool keyed = graphic->Transparent;
    graphic->Transparent = transparent_;
    // The qualified name is needed because TImage::Canvas() is the picture's bitmap canvas, not
    // the surface of the control.
    TCanvas& canvas = TGraphicControl::Canvas();
    if (stretch_) {
        canvas.StretchDraw(ClientRect(), *graphic);
    } else {
        // The offset goes negative for a picture larger than the control: 205 pixels in a width of
        // 105 start at -50, which keeps the middle in view.
        int x = center_ ? (Width() - graphic->Width()) / 2 : 0;
        int y = center_ ? (Height() - graphic->Height()) / 2 : 0;
        canvas.Draw(x, y, *graphic);
    }
    graphic->Transparent = keyed;
}

std::string TImage::DescribeState() const {
    return TGraphicControl::DescribeState() + " Picture=" + std::to_string(picture_.Width()) + "x" +
           std::to_string(picture_.Height());
}

// ---- TPaintBox

TPaintBox::TPaintBox(TWinControl* parent) : TGraphicControl(parent) { SetBounds(0, 0, 105, 105); }

void TPaintBox::Paint() { Fire(OnPaint, this); }

// ---- TGauge

TGauge::TGauge(TWinControl* parent) : TGraphicControl(parent) {
    SetParentColor(false);
    SetBounds(0, 0, 100, 100);
}

// Raises the maximum when needed, as std::clamp in SetProgress requires minimum <= maximum. From
// 0..100 with progress 20, a minimum of 150 gives 150..150 and progress 150. SetMaxValue mirrors
// this by lowering the minimum.
void TGauge::SetMinValue(int value) {
    minValue_ = value;
    maxValue_ = std::max(maxValue_, value);
    SetProgress(progress_);
    // SetProgress skips the repaint when progress is unchanged, yet the filled share depends on
    // the range too.
    Invalidate();
}

void TGauge::SetMaxValue(int value) {
    maxValue_ = value;
    minValue_ = std::min(minValue_, value);
    SetProgress(progress_);
    Invalidate();
}

void TGauge::SetProgress(int value) {
    value = std::clamp(value, minValue_, maxValue_);
    if (value == progress_) return;
    progress_ = value;
    Invalidate();
}

// Widening to 64 bits keeps the multiplication by 100 from overflowing. The division drops the
// fraction, so 2 of 3 gives 66, and an empty range gives 0 instead of dividing by zero.
int TGauge::PercentDone() const {
    int range = maxValue_ - minValue_;
    return range == 0 ? 0 : int(int64_t(progress_ - minValue_) * 100 / range);
}

void TGauge::Paint() {
    TCanvas& canvas = TGraphicControl::Canvas();
    TRect rect = ClientRect();
    canvas.Brush = {clBlack, bsSolid};
    canvas.FrameRect(rect);
    rect = Rect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1);
    canvas.Brush.Color = BackColor;
    canvas.FillRect(rect);
    // The done part grows from the left, or from the bottom for a vertical gauge. In a 100 by 100
    // gauge the inside runs from 1 to 99; at 50 of 100 the filled share is 50 * 98 / 100 = 49
    // pixels, so a horizontal bar ends at 50.
    TRect done = rect;
    int range = maxValue_ - minValue_;
    int64_t part = progress_ - minValue_;
    if (Kind == gkHorizontalBar) done.Right = rect.Left + int(range ? part * rect.Width() / range : 0);
    else done.Top = rect.Bottom - int(range ? part * rect.Height() / range : 0);
    canvas.Brush.Color = ForeColor;
    canvas.FillRect(done);
    if (!ShowText) return;
    std::string text = std::to_string(PercentDone()) + "%";
    canvas.Brush.Style = bsClear;
    canvas.Font.SetColor(ForeColor);
    TRect all = rect;
    canvas.DrawText(text, all, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    // Over the done part the text takes the back colour, so it reads on both.
    canvas.Release();
    QImage* target = canvas.Target();
    // The overlay has the target's size so both share coordinates. A new QImage holds undefined
    // pixels, so it is cleared to transparent, leaving only the letters to be copied.
    QImage overlay(target->size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    {
        // The block ends this canvas before the overlay is read. The same font, rectangle and
        // flags as above put the letters on exactly the same pixels.
        TCanvas inverse(&overlay);
        inverse.Font.Assign(canvas.Font);
        inverse.Font.SetColor(BackColor);
        inverse.Brush.Style = bsClear;
        TRect again = rect;
        inverse.DrawText(text, again, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    // Qt allows one active painter per image, which is why the canvas is released first.
    QPainter painter(target);
    // Clipping to the done part replaces the letters there and leaves those outside in ForeColor.
    painter.setClipRect(done.ToQRect());
    painter.drawImage(0, 0, overlay);
}

std::string TGauge::DescribeState() const {
    return TGraphicControl::DescribeState() + " Progress=" + std::to_string(progress_) +
           " MaxValue=" + std::to_string(maxValue_);
}
