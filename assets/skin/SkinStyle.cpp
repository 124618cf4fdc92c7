/*
 * Draws the surfaces, faces, stripes and captions of the skin with QPainter, picking colours by
 * button state through GlyphColor, BorderColor and FaceGradient. Picture supplies the canvas: it
 * fills an image, opens an antialiasing painter on it and passes that painter to a callback,
 * inside which the Paint functions can be combined. They draw in call order, so a face has to come
 * before the text on top of it. They do not restore the pen, brush or font they set, so a caller
 * that draws on must choose its own.
 */
#include "assets/skin/SkinStyle.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

QColor GlyphColor(TState state) {
    switch (state) {
    case TState::Hover: return kTextBright;
    case TState::Pressed: return kRoseLight;
    case TState::Normal: break;
    }
    return kText;
}

QFont SkinFont(int pixelSize, bool bold) {
    QFont font("DejaVu Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A new QImage holds uninitialised pixels, so the fill has to come before paint, which may leave
// parts untouched. The painter is ended by hand because the return value is formed before p would
// be destroyed.
QImage Picture(int width, int height, const QColor& background, const std::function<void(QPainter&)>& paint) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p);
    p.end();
    return image;
}

namespace {

QLinearGradient FaceGradient(const QRectF& box, TState state) {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    if (state == TState::Pressed) {
        g.setColorAt(0, QColor(0x10, 0x10, 0x12));
        g.setColorAt(1, QColor(0x22, 0x1A, 0x1C));
    } else if (state == TState::Hover) {
        g.setColorAt(0, QColor(0x34, 0x2A, 0x2D));
        g.setColorAt(1, QColor(0x1E, 0x18, 0x1A));
    } else {
        g.setColorAt(0, kFaceTop);
        g.setColorAt(1, kFaceBottom);
    }
    return g;
}

QColor BorderColor(TState state) {
    switch (state) {
    case TState::Hover: return kStripe1;
    case TState::Pressed: return kRose;
    case TState::Normal: break;
    }
    return kEdge;
}

}  // namespace

void PaintButtonFace(QPainter& p, const QRectF& box, TState state, qreal radius) {
    // A pen one pixel wide straddles its path. Moving the edges in by half a pixel, for example 0
    // to 20 becoming 0.5 to 19.5, makes the border cover whole pixels and keeps it inside the box.
    const QRectF face = box.adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(BorderColor(state), 1));
    p.setBrush(FaceGradient(face, state));
    p.drawRoundedRect(face, radius, radius);
    if (state != TState::Pressed) {  // a thin light along the top edge
        p.setPen(QPen(QColor(255, 255, 255, state == TState::Hover ? 34 : 22), 1));
        // The line stops a radius short of each side so that it does not cross the rounded
        // corners, and lies one pixel below the border's centre.
        p.drawLine(QPointF(face.left() + radius, face.top() + 1), QPointF(face.right() - radius, face.top() + 1));
    }
}

void PaintRoundFace(QPainter& p, const QRectF& box, TState state) {
    const QRectF face = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (state == TState::Hover) {  // a soft red glow around the ring
        // The colour stays constant up to 0.80 of the radius and fades out at the rim. The opaque
        // ring drawn afterwards covers all but the outermost part, so the glow must come first.
        QRadialGradient glow(face.center(), face.width() / 2);
        glow.setColorAt(0.80, QColor(kRose.red(), kRose.green(), kRose.blue(), 90));
        glow.setColorAt(1.0, QColor(kRose.red(), kRose.green(), kRose.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(face);
    }
    const QRectF ring = face.adjusted(1, 1, -1, -1);
    p.setPen(QPen(BorderColor(state), state == TState::Normal ? 1 : 1.5));
    p.setBrush(FaceGradient(ring, state));
    p.drawEllipse(ring);
}

void PaintPanel(QPainter& p, const QRectF& box, qreal radius) {
    QLinearGradient body(box.topLeft(), box.bottomLeft());
    body.setColorAt(0, QColor(0x1E, 0x1E, 0x22));
    body.setColorAt(1, QColor(0x12, 0x12, 0x15));
    p.setPen(QPen(kEdge, 1));
    p.setBrush(body);
    p.drawRoundedRect(box, radius, radius);
}

void PaintWell(QPainter& p, const QRectF& box, qreal radius, const QColor& color) {
    p.setPen(QPen(QColor(0x05, 0x05, 0x06), 1));
    p.setBrush(color);
    p.drawRoundedRect(box, radius, radius);
}

void PaintCloseFace(QPainter& p, const QRectF& box) {
    p.setPen(QPen(kRose, 1));
    p.setBrush(QColor(0x8E, 0x26, 0x2D));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}

void PaintText(QPainter& p, const QRectF& box, const QString& text, const QColor& color, int pixelSize, bool bold) {
    p.setFont(SkinFont(pixelSize, bold));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, text);
}

void PaintStripe(QPainter& p, const QRectF& box, int stripeHeight, int y) {
    // The gradient belongs to the whole stripe, not to the box, so it starts y above the box. With
    // top 0, stripeHeight 20 and y 1 it runs from -1 to 19, the base line lands on row 18, and the
    // highlight at -1 is left out.
    QLinearGradient g(0, box.top() - y, 0, box.top() - y + stripeHeight);
    g.setColorAt(0, QColor(0x25, 0x25, 0x2A));
    g.setColorAt(0.9, QColor(0x17, 0x17, 0x1A));
    g.setColorAt(1, QColor(0x17, 0x17, 0x1A));
    p.fillRect(box, g);
    p.setPen(Qt::NoPen);
    const qreal base = box.top() - y + stripeHeight - 1;  // the dark-red base line
    if (base >= box.top() && base < box.bottom()) p.fillRect(QRectF(box.left(), base, box.width(), 1), kStripe2);
    const qreal top = box.top() - y;
    if (top >= box.top()) p.fillRect(QRectF(box.left(), top, box.width(), 1), kHighlight);
}

}  // namespace skin
