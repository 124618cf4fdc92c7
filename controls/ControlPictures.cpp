/*
 * Paints the small pictures of the skinned controls with QPainter and hands each back as a new
 * bitmap. Arrows and playing-line marks go through KeyedPicture, which surrounds the drawing with
 * a key colour for the user of the picture to leave out. Both marks start from the same badge and
 * differ only in the symbol on top. The scroll track and thumb have no key and are filled to their
 * edges.
 */
#include "controls/ControlPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace {

// A drawing must not contain its own key colour, or those pixels would drop out together with the
// background.
const QColor kKeyRed(255, 0, 0);
const QColor kGlyphKey(255, 0, 255);
const QColor kMarkSymbol(246, 228, 228);

// Paints anti-aliased on a clear picture, then fills what stayed clear with an opaque key
// colour. Edge pixels keep their partial cover, so they blend with whatever replaces the key.
TBitmap KeyedPicture(int width, int height, const QColor& key, const std::function<void(QPainter&)>& paint) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are changed directly below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        paint(p);
    }
    const QRgb keyPixel = key.rgb();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (qAlpha(line[x]) == 0) line[x] = keyPixel;
    }
    return TBitmap(image);
}

TBitmap Arrow(int width, int height, const QPolygonF& triangle) {
    return KeyedPicture(width, height, kGlyphKey, [&](QPainter& p) {
        p.setBrush(Qt::black);
        p.drawPolygon(triangle);
    });
}

// The round badge behind a playing-line mark.
void PaintMarkBadge(QPainter& p) {
    // The middle of the 16 x 17 picture. Radius 6.9 plus half the pen reaches 7.4, so the outline
    // stays inside and the corners keep the key colour.
    const QPointF centre(8.0, 8.5);
    QRadialGradient fill(QPointF(7.0, 6.0), 8.0);
    fill.setColorAt(0.0, QColor(178, 58, 66));
    fill.setColorAt(1.0, QColor(74, 14, 18));
    p.setBrush(fill);
    p.setPen(QPen(QColor(214, 110, 116, 170), 1.0));
    p.drawEllipse(centre, 6.9, 6.9);
    // Leaves the painter without a pen and with the symbol's brush, so the callers can draw their
    // symbol right after.
    p.setPen(Qt::NoPen);
    p.setBrush(kMarkSymbol);
}

}  // namespace

TBitmap ScrollTrackPicture() {
    static const QColor stripes[] = {QColor(0x9B, 0x59, 0x5D), QColor(0x5B, 0x1D, 0x20), QColor(0x50, 0x15, 0x17),
                                     QColor(0x40, 0x0C, 0x0E)};
    QImage image(4, 15, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 15; ++y) image.setPixelColor(x, y, stripes[x]);
    return TBitmap(image);
}

TBitmap ScrollThumbPicture() {
    QImage image(10, 63, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With a pen of width 1 the outline covers y 0 to 63, the exact height of the picture.
    const QRectF bar(1.0, 0.5, 8.0, 62.0);
    QLinearGradient fill(bar.topLeft(), bar.topRight());
    fill.setColorAt(0.0, QColor(0x5B, 0x1D, 0x20));
    fill.setColorAt(0.35, QColor(0xB0, 0x4A, 0x51));
    fill.setColorAt(0.7, QColor(0x7A, 0x26, 0x2B));
    fill.setColorAt(1.0, QColor(0x45, 0x0E, 0x11));
    p.setBrush(fill);
    p.setPen(QPen(QColor(0x2A, 0x07, 0x09), 1.0));
    p.drawRoundedRect(bar, 3.5, 3.5);
    // Grip: three grooves across the middle.
    for (double y : {26.5, 30.5, 34.5}) {
        // Each groove is a dark line with a lighter one a pixel below, for example at 26.5 and
        // 27.5, which makes it look engraved.
        p.setPen(QPen(QColor(0x2A, 0x07, 0x09), 1.0));
        p.drawLine(QPointF(3.0, y), QPointF(7.0, y));
        p.setPen(QPen(QColor(0xC8, 0x6E, 0x74, 140), 1.0));
        p.drawLine(QPointF(3.0, y + 1.0), QPointF(7.0, y + 1.0));
    }
    p.end();
    return TBitmap(image);
}

TBitmap PlayMarkPicture() {
    return KeyedPicture(16, 17, kKeyRed, [](QPainter& p) {
        PaintMarkBadge(p);
        // The corners average to x 7.97 and y 8.5, so the triangle looks centred on the badge.
        p.drawPolygon(QPolygonF({QPointF(6.0, 5.0), QPointF(6.0, 12.0), QPointF(11.9, 8.5)}));
    });
}

TBitmap PauseMarkPicture() {
    return KeyedPicture(16, 17, kKeyRed, [](QPainter& p) {
        PaintMarkBadge(p);
        // The bars span x 5.2 to 7.4 and 8.6 to 10.8, mirrored about the centre at 8.
        p.drawRoundedRect(QRectF(5.2, 5.0, 2.2, 7.0), 0.6, 0.6);
        p.drawRoundedRect(QRectF(8.6, 5.0, 2.2, 7.0), 0.6, 0.6);
    });
}

TBitmap ScrollerGlyph(std::string_view name) {
    // All four triangles begin at x 1.5, so the bottom-left pixel stays in the key colour.
    if (name == "levoScroller") return Arrow(7, 9, QPolygonF({QPointF(1.5, 4.5), QPointF(5.5, 0.5), QPointF(5.5, 8.5)}));
    if (name == "desnoScroller") return Arrow(7, 9, QPolygonF({QPointF(5.5, 4.5), QPointF(1.5, 0.5), QPointF(1.5, 8.5)}));
    if (name == "goreScroller") return Arrow(11, 5, QPolygonF({QPointF(5.5, 0.5), QPointF(9.5, 4.5), QPointF(1.5, 4.5)}));
    if (name == "doleScroller") return Arrow(11, 5, QPolygonF({QPointF(5.5, 4.5), QPointF(9.5, 0.5), QPointF(1.5, 0.5)}));
    return TBitmap();
}
