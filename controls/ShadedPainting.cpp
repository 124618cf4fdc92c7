/*
 * Paints bars as rounded rectangles with a vertical three-stop gradient, its light and dark ends
 * derived from one base colour by Shade. ReleasedTarget runs inside the base-class initialiser, so
 * the canvas is released before QPainter opens its picture.
 */
#include "controls/ShadedPainting.h"

#include <QLinearGradient>
#include <algorithm>

namespace {

QImage* ReleasedTarget(TCanvas& canvas) {
    canvas.Release();
    return canvas.Target();
}

}  // namespace

// Each channel moves by |amount| towards 255 or 0 and is rounded; alpha is kept. Channel 100 at
// 0.28 gives 72 + 71.4, so 143.
QColor Shade(const QColor& color, double amount) {
    amount = std::clamp(amount, -1.0, 1.0);
    int target = amount > 0 ? 255 : 0;
    double keep = 1.0 - std::abs(amount);
    auto mix = [&](int channel) { return int(channel * keep + target * (1.0 - keep) + 0.5); };
    return QColor(mix(color.red()), mix(color.green()), mix(color.blue()), color.alpha());
}

TShadedPainter::TShadedPainter(TCanvas& canvas) : QPainter(ReleasedTarget(canvas)) {
    setRenderHint(QPainter::Antialiasing);
    setRenderHint(QPainter::TextAntialiasing);
}

void TShadedPainter::Bar(const QRectF& rect, double radius, const QColor& color, bool raised) {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0.0, Shade(color, raised ? 0.28 : -0.38));
    fill.setColorAt(0.55, color);
    fill.setColorAt(1.0, Shade(color, raised ? -0.3 : 0.12));
    setBrush(fill);
    setPen(QPen(Shade(color, -0.5), 1.0));
    drawRoundedRect(rect, radius, radius);
    if (!raised || rect.height() < 5) return;
    // A thin light line under the top edge.
    setPen(QPen(QColor(255, 255, 255, 70), 1.0));
    // Capped at half the width, so on a narrow bar the line shrinks to a point instead of crossing
    // over.
    double inset = std::min(radius, rect.width() / 2);
    drawLine(QPointF(rect.left() + inset, rect.top() + 1.0), QPointF(rect.right() - inset, rect.top() + 1.0));
}
