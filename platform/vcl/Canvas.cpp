/*
 * Gives GDI-style drawing calls on a QImage through a QPainter that Painter() opens at the first
 * need and Release() closes. Drawing methods read Pen, Brush or Font when called, so changing
 * these fields needs no further step, and after drawing they run OnChange through Changed. The
 * calls that draw bitmaps meet in DrawImage, which also handles the transparent colour. SetPixel
 * and thin solid lines write straight into the image instead.
 */
#include "platform/vcl/Canvas.h"

#include <QBitmap>
#include <QFontMetrics>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>

namespace {

// The result is opaque (alpha 255), so code that looks for a colour whatever its alpha masks both
// sides with 0xFFFFFF.
QRgb ToRgb(TColor color) {
    TColor rgb = ColorToRGB(color);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

Qt::PenStyle ToQtPenStyle(TPenStyle style) {
    switch (style) {
        case psDash: return Qt::DashLine;
        case psDot: return Qt::DotLine;
        case psDashDot: return Qt::DashDotLine;
        case psDashDotDot: return Qt::DashDotDotLine;
        case psClear: return Qt::NoPen;
        case psSolid: break;
    }
    return Qt::SolidLine;
}

// As in Win32, DT_VCENTER and DT_BOTTOM count only together with DT_SINGLELINE: DT_VCENTER alone
// gives AlignTop. DT_CENTER wins over DT_RIGHT, and DT_SINGLELINE over DT_WORDBREAK. An & in the
// text marks a mnemonic unless DT_NOPREFIX is set.
int QtTextFlags(unsigned flags) {
    int qt = 0;
    if (flags & DT_CENTER) qt |= Qt::AlignHCenter;
    else if (flags & DT_RIGHT) qt |= Qt::AlignRight;
    else qt |= Qt::AlignLeft;
    if ((flags & DT_SINGLELINE) && (flags & DT_VCENTER)) qt |= Qt::AlignVCenter;
    else if ((flags & DT_SINGLELINE) && (flags & DT_BOTTOM)) qt |= Qt::AlignBottom;
    else qt |= Qt::AlignTop;
    if (flags & DT_SINGLELINE) qt |= Qt::TextSingleLine;
    else if (flags & DT_WORDBREAK) qt |= Qt::TextWordWrap;
    if (!(flags & DT_NOPREFIX)) qt |= Qt::TextShowMnemonic;
    if (flags & DT_EXPANDTABS) qt |= Qt::TextExpandTabs;
    return qt;
}

}  // namespace

// The image is borrowed and must outlive the canvas, whose destructor ends a painter still open on
// it.
TCanvas::TCanvas(QImage* target) : target_(target) {}

TCanvas::~TCanvas() { Release(); }

QPainter& TCanvas::Painter() {
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        painter_->begin(target_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *painter_;
}

void TCanvas::Release() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void TCanvas::Changed() {
    if (OnChange) OnChange();
}

void TCanvas::ApplyPen(QPainter& p) const {
    QPen pen(ColorToQColor(Pen.Color));
    pen.setWidth(std::max(1, Pen.Width));
    pen.setStyle(ToQtPenStyle(Pen.Style));
    p.setPen(pen);
}

void TCanvas::ApplyBrush(QPainter& p) const {
    if (Brush.Style == bsClear) p.setBrush(Qt::NoBrush);
    else p.setBrush(ColorToQColor(Brush.Color));
}

void TCanvas::FillRect(const TRect& rect) {
    if (target_->isNull() || rect.Empty() || Brush.Style == bsClear) return;
    Painter().fillRect(rect.ToQRect(), ColorToQColor(Brush.Color));
    Changed();
}

// Draws a one-pixel border in the brush colour, even when the brush style is clear; the pen plays
// no part. For (0, 0)-(10, 5) it fills rows 0 and 4 and columns 0 and 9.
void TCanvas::FrameRect(const TRect& r) {
    if (target_->isNull() || r.Empty()) return;
    QPainter& p = Painter();
    QColor color = ColorToQColor(Brush.Color);
    p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), color);
    p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), color);
    p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), color);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), color);
    Changed();
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    TRect r = Rect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    if (target_->isNull() || r.Empty()) return;
    QPainter& p = Painter();
    if (Brush.Style != bsClear) p.fillRect(r.ToQRect(), ColorToQColor(Brush.Color));
    if (Pen.Style == psSolid) {
        // The border grows inwards, so its width is held to the shorter side: a pen of width 5 on
        // a 10 by 3 rectangle gives 3 and fills it all.
        int w = std::min({std::max(1, Pen.Width), r.Width(), r.Height()});
        QColor color = ColorToQColor(Pen.Color);
        p.fillRect(QRect(r.Left, r.Top, r.Width(), w), color);
        p.fillRect(QRect(r.Left, r.Bottom - w, r.Width(), w), color);
        p.fillRect(QRect(r.Left, r.Top, w, r.Height()), color);
        p.fillRect(QRect(r.Right - w, r.Top, w, r.Height()), color);
    } else if (Pen.Style != psClear) {
        ApplyPen(p);
        // The inside is filled already, and drawRect would fill it again with whatever brush the
        // painter still has. Its outline covers one column and row more than the size given, hence
        // the minus 1: a width of 9 covers 10 columns.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    }
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    if (target_->isNull()) return;
    QPainter& p = Painter();
    ApplyPen(p);
    ApplyBrush(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half-pixel shift puts the middle of a one-pixel pen on pixel centres: from x1 = 0 to x2
    // = 10 the outline runs from 0.5 to 9.5, covering columns 0 to 9. The corner sizes are whole
    // ellipse diameters, while Qt wants radii, so they are halved.
    p.drawRoundedRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1), cornerWidth / 2.0, cornerHeight / 2.0);
    p.setRenderHint(QPainter::Antialiasing, false);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    if (target_->isNull()) return;
    QPainter& p = Painter();
    ApplyPen(p);
    ApplyBrush(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
    // Painter() sets the hint only on opening, so it must be put back for the shapes that follow.
    p.setRenderHint(QPainter::Antialiasing, false);
    Changed();
}

void TCanvas::LineTo(int x, int y) {
    TPoint from = PenPos;
    // The position moves even when nothing gets drawn, so a clear pen works like MoveTo.
    PenPos = {x, y};
    if (target_->isNull() || Pen.Style == psClear) return;
    if (Pen.Width > 1 || Pen.Style != psSolid) {
        QPainter& p = Painter();
        ApplyPen(p);
        p.drawLine(from.X, from.Y, x, y);
        Changed();
        return;
    }
    // Bresenham without the end point, as GDI draws it.
    Painter();  // any earlier drawing is already in the image; the pixels go straight in
    QRgb rgb = ToRgb(Pen.Color);
    int dx = std::abs(x - from.X), sx = from.X < x ? 1 : -1;
    int dy = -std::abs(y - from.Y), sy = from.Y < y ? 1 : -1;
    // dy is negative, so error weighs the two directions against each other. From (0, 0) to (3, 1)
    // it starts at 3 - 1 = 2, and the loop sets (0, 0), (1, 0) and (2, 1), then stops at the end
    // point. Equal ends set no pixel.
    int error = dx + dy;
    int cx = from.X, cy = from.Y;
    while (cx != x || cy != y) {
        // Clipped pixel by pixel, so a line that starts outside the image still enters it at the
        // right place.
        if (target_->rect().contains(cx, cy)) target_->setPixel(cx, cy, rgb);
        int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            cx += sx;
        }
        if (e2 <= dx) {
            error += dx;
            cy += sy;
        }
    }
    Changed();
}

TColor TCanvas::Pixel(int x, int y) {
    if (!target_->rect().contains(x, y)) return -1;
    return QColorToColor(QColor::fromRgb(target_->pixel(x, y)));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    if (!target_->rect().contains(x, y)) return;
    Painter();
    target_->setPixel(x, y, ToRgb(color));
    Changed();
}

int TCanvas::TextWidth(const std::string& text) const {
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(ToQString(text));
}

int TCanvas::TextHeight(const std::string&) const { return QFontMetrics(Font.ToQFont()).height(); }

void TCanvas::TextOut(int x, int y, const std::string& text) {
    PenPos = {x + TextWidth(text), y};
    if (target_->isNull() || text.empty()) return;
    QPainter& p = Painter();
    QFont font = Font.ToQFont();
    QFontMetrics metrics(font);
    QString qtext = ToQString(text);
    if (Brush.Style != bsClear)
        p.fillRect(QRect(x, y, metrics.horizontalAdvance(qtext), metrics.height()), ColorToQColor(Brush.Color));
    p.setFont(font);
    p.setPen(ColorToQColor(Font.Color()));
    // y is the top of the text but drawText wants the baseline, hence the ascent.
    p.drawText(x, y + metrics.ascent(), qtext);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    if (target_->isNull()) return;
    QPainter& p = Painter();
    // Saved and restored so that the clip does not limit later drawing calls. Unlike TextOut, this
    // fills the whole rectangle behind the text and leaves PenPos alone.
    p.save();
    p.setClipRect(rect.ToQRect());
    if (Brush.Style != bsClear) p.fillRect(rect.ToQRect(), ColorToQColor(Brush.Color));
    QFont font = Font.ToQFont();
    p.setFont(font);
    p.setPen(ColorToQColor(Font.Color()));
    p.drawText(x, y + QFontMetrics(font).ascent(), ToQString(text));
    p.restore();
    Changed();
}

int TCanvas::DrawText(const std::string& text, TRect& rect, unsigned flags) {
    QFont font = Font.ToQFont();
    QFontMetrics metrics(font);
    QString qtext = ToQString(text);
    int qtFlags = QtTextFlags(flags);
    // Shortened before measuring, so the bounds and the answered height belong to the text as
    // drawn.
    if (flags & DT_END_ELLIPSIS) qtext = metrics.elidedText(qtext, Qt::ElideRight, rect.Width(), qtFlags);
    QRect area = rect.ToQRect();
    QRect bounds = metrics.boundingRect(area, qtFlags, qtext);
    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + bounds.width();
        rect.Bottom = rect.Top + bounds.height();
        return bounds.height();
    }
    if (target_->isNull()) return bounds.height();
    QPainter& p = Painter();
    p.save();
    if (!(flags & DT_NOCLIP)) p.setClipRect(area);
    if (Brush.Style != bsClear) p.fillRect(bounds, ColorToQColor(Brush.Color));
    p.setFont(font);
    p.setPen(ColorToQColor(Font.Color()));
    p.drawText(area, qtFlags, qtext);
    p.restore();
    Changed();
    return bounds.height();
}

void TCanvas::DrawImage(const QRect& dest, const QImage& image, const QRect& source, bool transparent, TColor key) {
    if (target_->isNull() || image.isNull()) return;
    QPainter& p = Painter();
    // The key colour is removed before any scaling, so the exact comparison sees the source's own
    // pixels. clNone means there is no key.
    if (transparent && key != clNone) p.drawImage(dest, WithoutColor(image.copy(source), key));
    else p.drawImage(dest, image, source);
    Changed();
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
    const QImage& image = graphic.Image();
    DrawImage(QRect(x, y, image.width(), image.height()), image, image.rect(), graphic.Transparent,
              graphic.KeyColor());
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
    const QImage& image = graphic.Image();
    DrawImage(rect.ToQRect(), image, image.rect(), graphic.Transparent, graphic.KeyColor());
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect) {
    // Copied out before drawing, so source and destination may be overlapping parts of one canvas.
    QImage copy = source.target_->copy(sourceRect.ToQRect());
    DrawImage(dest.ToQRect(), copy, copy.rect(), false, clNone);
}

void TCanvas::BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& sourceRect, TColor key) {
    // ARGB32 has four bytes to a pixel, so each scan line can be walked as QRgb values. The work
    // is done on a copy, and the bitmap itself keeps its colours.
    QImage part = bitmap.Image().copy(sourceRect.ToQRect()).convertToFormat(QImage::Format_ARGB32);
    QRgb from = ToRgb(key) & 0xFFFFFF;
    QRgb to = ToRgb(Brush.Color);
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & 0xFFFFFF) == from) line[x] = to;
    }
    DrawImage(dest.ToQRect(), part, part.rect(), false, clNone);
}

// Only exact matches go: a pixel one step off in a single channel stays. Alpha is ignored in the
// comparison.
QImage WithoutColor(const QImage& image, TColor key) {
    QImage result = image.convertToFormat(QImage::Format_ARGB32);
    QRgb from = ToRgb(key) & 0xFFFFFF;
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x)
            if ((line[x] & 0xFFFFFF) == from) line[x] = 0;
    }
    return result;
}

QRegion CreateRoundRectRgn(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    int width = std::max(0, x2 - x1), height = std::max(0, y2 - y1);
    if (width == 0 || height == 0) return QRegion();
    // The mask starts at (0, 0) and reaches to x2 and y2, so its pixel positions are already the
    // region's coordinates. For (2, 3)-(12, 8) it is 12 by 8, and only columns 2 to 11 of rows 3
    // to 7 can be set.
    QBitmap mask(x2, y2);
    mask.fill(Qt::color0);
    QPainter p(&mask);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::color1);
    QPainterPath path;
    path.addRoundedRect(QRectF(x1, y1, width, height), cornerWidth / 2.0, cornerHeight / 2.0);
    p.drawPath(path);
    p.end();
    return QRegion(mask);
}
