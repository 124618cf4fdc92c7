#pragma once
// Anti-aliased shading for the skinned controls' parts, on a control's canvas.
#include <QColor>
#include <QPainter>
#include <QRectF>

#include "platform/vcl/Canvas.h"

// The colour mixed towards white (amount > 0) or black (amount < 0), amount in -1..1.
QColor Shade(const QColor& color, double amount);

// A painter over the canvas's picture, anti-aliased; the canvas is released first.
class TShadedPainter : public QPainter {
public:
    explicit TShadedPainter(TCanvas& canvas);
    // A rounded bar in `color`, lit from above (raised) or shaded from above (lowered).
    void Bar(const QRectF& rect, double radius, const QColor& color, bool raised);
};
