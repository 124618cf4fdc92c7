#pragma once
// The look of the default skin: its colours and the faces of its buttons and bars, drawn with
// anti-aliasing into pictures.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

namespace skin {

// Surfaces, from the window's black to the raised faces.
inline const QColor kBlack(0x0B, 0x0B, 0x0D);
inline const QColor kWell(0x0F, 0x0F, 0x12);      // the recessed display of the top bar
inline const QColor kBar(0x15, 0x15, 0x18);       // the frame and the bars
inline const QColor kFaceTop(0x2A, 0x2A, 0x30);
inline const QColor kFaceBottom(0x19, 0x19, 0x1D);
inline const QColor kEdge(0x38, 0x38, 0x3F);
inline const QColor kHighlight(0x33, 0x33, 0x3A);

// The reds: the list bars' stripes, the marquee's rose and the thumb's dark red.
inline const QColor kStripe1(0x9B, 0x59, 0x5D);
inline const QColor kStripe2(0x5B, 0x1D, 0x20);
inline const QColor kStripe3(0x50, 0x15, 0x17);
inline const QColor kStripe4(0x40, 0x0C, 0x0E);
inline const QColor kRose(0xB4, 0x5D, 0x62);
inline const QColor kRoseLight(0xE0, 0x80, 0x86);
inline const QColor kThumb(0x7A, 0x1F, 0x24);

// Text and glyphs.
inline const QColor kText(0xBE, 0xBE, 0xC4);
inline const QColor kTextDim(0x80, 0x80, 0x88);
inline const QColor kTextBright(0xF4, 0xF4, 0xF6);

// The three looks of a button; the second doubles as the switched-on look of a toggle.
enum class TState { Normal, Hover, Pressed };

QColor GlyphColor(TState state);
QFont SkinFont(int pixelSize, bool bold = true);

// A picture of the size, drawn by paint on a background of colour.
QImage Picture(int width, int height, const QColor& background, const std::function<void(QPainter&)>& paint);

// Faces: a rounded button, a round transport button, a flat pill around a text.
void PaintButtonFace(QPainter& p, const QRectF& box, TState state, qreal radius = 4);
void PaintRoundFace(QPainter& p, const QRectF& box, TState state);
// A window's raised body, a recessed well in it, and the red face of a close button.
void PaintPanel(QPainter& p, const QRectF& box, qreal radius);
void PaintWell(QPainter& p, const QRectF& box, qreal radius, const QColor& color = kWell);
void PaintCloseFace(QPainter& p, const QRectF& box);
// Text centred in box.
void PaintText(QPainter& p, const QRectF& box, const QString& text, const QColor& color, int pixelSize,
               bool bold = true);

// The header stripe of the list columns: a charcoal gradient over a dark-red base line, drawn at
// offset y of a stripe height rows high (captions lie one row into it).
void PaintStripe(QPainter& p, const QRectF& box, int stripeHeight, int y);

}  // namespace skin
