/*
 * Draws the icons as vector shapes described in a unit square and stretched into the caller's box,
 * so one description serves every button size. PaintGlyph wraps the box in a Grid, derives a
 * stroke width from it and builds the chosen shape, using Fill for solid parts and Lines or
 * ArcArrow for strokes. The painter's pen, brush and sometimes font are left changed, so callers
 * must set their own before drawing on.
 */
#include "assets/skin/SkinGlyphs.h"

#include <QPainterPath>
#include <cmath>

#include "assets/skin/SkinStyle.h"

namespace skin {

namespace {

QPainterPath Triangle(QPointF a, QPointF b, QPointF c) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    return path;
}

// Points in a unit square mapped into the box.
struct Grid {
    QRectF box;
    // With a box from 10 to 30, an x of 0.5 gives 20. Values outside 0 to 1 are allowed and land
    // outside the box.
    QPointF At(qreal x, qreal y) const { return {box.left() + x * box.width(), box.top() + y * box.height()}; }
    QRectF Rect(qreal x, qreal y, qreal w, qreal h) const { return QRectF(At(x, y), At(x + w, y + h)); }
    // The shorter side, so that line widths and the gear's radii do not grow with an oblong box.
    qreal Unit() const { return std::min(box.width(), box.height()); }
};

void Fill(QPainter& p, const QPainterPath& path, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

QPen Stroke(const QColor& color, qreal width) {
    QPen pen(color, width);
    // Round ends let strokes drawn one by one, as in the tray and full-screen icons, close their
    // corners without a notch.
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

void Lines(QPainter& p, const Grid& g, std::initializer_list<std::pair<QPointF, QPointF>> lines, const QColor& color,
           qreal width) {
    p.setPen(Stroke(color, width));
    p.setBrush(Qt::NoBrush);
    for (const auto& [a, b] : lines) p.drawLine(g.At(a.x(), a.y()), g.At(b.x(), b.y()));
}

// A circular arrow from start degrees sweeping span degrees, with its head at the end.
void ArcArrow(QPainter& p, const QRectF& circle, qreal start, qreal span, const QColor& color, qreal width) {
    p.setPen(Stroke(color, width));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    // Moves to the arc's start first; arcTo would otherwise draw a line to it from the path's
    // origin.
    arc.arcMoveTo(circle, start);
    arc.arcTo(circle, start, span);
    p.drawPath(arc);
    // Qt counts degrees counter-clockwise from three o'clock, while y grows downwards, hence the
    // minus before the sine in the tip. A start of 20 with a span of -150 ends at -130 degrees,
    // which is to the lower left of the centre.
    const qreal end = (start + span) * M_PI / 180.0;
    const QPointF tip(circle.center().x() + circle.width() / 2 * std::cos(end),
                      circle.center().y() - circle.height() / 2 * std::sin(end));
    const qreal dir = span > 0 ? 1 : -1;  // the tangent points along the sweep
    // The derivative of the circle's point by the angle, turned round for a clockwise sweep. At
    // -130 degrees and clockwise it points left and up, the way the arrow is travelling.
    const QPointF tangent(-std::sin(end) * dir, -std::cos(end) * dir);
    const QPointF normal(tangent.y(), -tangent.x());
    // Ties the head to the stroke: a width of 2 gives a head 3.8 long and about 6.8 wide at its
    // base.
    const qreal size = width * 1.9;
    Fill(p, Triangle(tip + tangent * size, tip + normal * size * 0.9, tip - normal * size * 0.9), color);
}

void PaintGear(QPainter& p, const Grid& g, const QColor& color) {
    const QPointF c = g.At(0.5, 0.5);
    const qreal outer = g.Unit() * 0.46, inner = g.Unit() * 0.34, hole = g.Unit() * 0.14;
    QPainterPath gear;
    const int teeth = 8;
    // Sixteen steps of 22.5 degrees, even ones on the teeth and odd ones in the gaps. Each step
    // sets two points 7.2 degrees either side of its middle, so step 0 spans -7.2 to 7.2 on the
    // outer radius and step 1 spans 15.3 to 29.7 on the inner. The line between them is the
    // tooth's slanted flank.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal r = i % 2 == 0 ? outer : inner;
        for (qreal k : {-0.32, 0.32}) {
            const qreal a = (i + k) * M_PI / teeth;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (gear.elementCount() == 0) gear.moveTo(pt);
            else gear.lineTo(pt);
        }
    }
    gear.closeSubpath();
    gear.addEllipse(c, hole, hole);
    // The hole lies inside two outlines, and odd-even filling leaves such areas empty.
    gear.setFillRule(Qt::OddEvenFill);
    Fill(p, gear, color);
}

}  // namespace

void PaintGlyph(QPainter& p, TGlyph glyph, const QRectF& box, const QColor& color) {
    const Grid g{box};
    // 13 percent of the shorter side, but at least 1.3 so small icons stay visible. A box of 10
    // gives 1.3, one of 20 gives 2.6.
    const qreal pen = std::max<qreal>(1.3, g.Unit() * 0.13);
    switch (glyph) {
    case TGlyph::Play:
        Fill(p, Triangle(g.At(0.22, 0.08), g.At(0.92, 0.5), g.At(0.22, 0.92)), color);
        break;
    case TGlyph::Pause: {
        QPainterPath bars;
        bars.addRoundedRect(g.Rect(0.16, 0.1, 0.24, 0.8), 1, 1);
        bars.addRoundedRect(g.Rect(0.60, 0.1, 0.24, 0.8), 1, 1);
        Fill(p, bars, color);
        break;
    }
    case TGlyph::Stop: {
        QPainterPath square;
        square.addRoundedRect(g.Rect(0.12, 0.12, 0.76, 0.76), 1.5, 1.5);
        Fill(p, square, color);
        break;
    }
    case TGlyph::Previous:
    case TGlyph::Next: {
        QPainterPath path;
        path.addRect(g.Rect(0.04, 0.12, 0.14, 0.76));
        path.addPath(Triangle(g.At(0.18, 0.5), g.At(0.58, 0.12), g.At(0.58, 0.88)));
        path.addPath(Triangle(g.At(0.56, 0.5), g.At(0.96, 0.12), g.At(0.96, 0.88)));
        if (glyph == TGlyph::Next) {
            // Next is Previous reflected about the box's vertical centre line. The scale acts on
            // the points first, so x becomes left plus right minus x: in a box from 10 to 30, 14
            // turns into 26.
            QTransform mirror;
            mirror.translate(box.left() + box.right(), 0);
            mirror.scale(-1, 1);
            path = mirror.map(path);
        }
        Fill(p, path, color);
        break;
    }
    case TGlyph::ArrowLeft: Fill(p, Triangle(g.At(0.8, 0.2), g.At(0.2, 0.5), g.At(0.8, 0.8)), color); break;
    case TGlyph::ArrowRight: Fill(p, Triangle(g.At(0.2, 0.2), g.At(0.8, 0.5), g.At(0.2, 0.8)), color); break;
    case TGlyph::ArrowDown: Fill(p, Triangle(g.At(0.15, 0.3), g.At(0.85, 0.3), g.At(0.5, 0.75)), color); break;
    case TGlyph::Analyser: {
        QPainterPath bars;
        const qreal heights[] = {0.45, 0.8, 0.6, 0.95, 0.35};
        // The bars stand on the bottom edge, so the top is 1 minus the height. The fifth starts at
        // 0.82 and ends at 0.96, just inside the box.
        for (int i = 0; i < 5; ++i) bars.addRect(g.Rect(0.04 + i * 0.195, 1.0 - heights[i], 0.14, heights[i]));
        Fill(p, bars, color);
        break;
    }
    case TGlyph::Wave: {
        QPainterPath wave;
        for (int i = 0; i <= 40; ++i) {
            const qreal x = i / 40.0;
            // One sine period, damped towards the ends by a bell curve. At x 0.25 the sine is 1
            // and the damping about 0.83, which puts the crest at y 0.18; both ends lie on 0.5.
            const qreal y = 0.5 - 0.38 * std::sin(x * 2 * M_PI) * std::exp(-std::pow((x - 0.5) * 2.2, 2) * 0.6);
            if (i == 0) wave.moveTo(g.At(x, y));
            else wave.lineTo(g.At(x, y));
        }
        p.setPen(Stroke(color, pen));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
        break;
    }
    case TGlyph::Search:
        p.setPen(Stroke(color, pen));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(g.Rect(0.08, 0.08, 0.58, 0.58));
        Lines(p, g, {{{0.62, 0.62}, {0.92, 0.92}}}, color, pen * 1.3);
        break;
    case TGlyph::Repeat: {
        const QRectF circle = g.Rect(0.1, 0.14, 0.8, 0.72);
        // Two clockwise arcs half a turn apart, from 200 to 50 degrees and from 20 to -130. The 30
        // degrees left between them make room for the heads.
        ArcArrow(p, circle, 200, -150, color, pen);
        ArcArrow(p, circle, 20, -150, color, pen);
        break;
    }
    case TGlyph::Undo: {
        // A positive span runs counter-clockwise, from -60 to 170 degrees, so the head is at the
        // left and points down.
        ArcArrow(p, g.Rect(0.14, 0.18, 0.72, 0.72), -60, 230, color, pen);
        break;
    }
    case TGlyph::Shuffle: {
        p.setPen(Stroke(color, pen));
        p.setBrush(Qt::NoBrush);
        QPainterPath a, b;
        a.moveTo(g.At(0.04, 0.25));
        a.cubicTo(g.At(0.45, 0.25), g.At(0.45, 0.75), g.At(0.8, 0.75));
        b.moveTo(g.At(0.04, 0.75));
        b.cubicTo(g.At(0.45, 0.75), g.At(0.45, 0.25), g.At(0.8, 0.25));
        p.drawPath(a);
        p.drawPath(b);
        const qreal h = 0.16;
        // The heads start at 0.76, before the curves end at 0.8, so the round line ends vanish
        // under them.
        Fill(p, Triangle(g.At(0.98, 0.25), g.At(0.76, 0.25 - h), g.At(0.76, 0.25 + h)), color);
        Fill(p, Triangle(g.At(0.98, 0.75), g.At(0.76, 0.75 - h), g.At(0.76, 0.75 + h)), color);
        break;
    }
    case TGlyph::Help: {
        QFont font = SkinFont(static_cast<int>(box.height() * 1.05));
        p.setFont(font);
        p.setPen(color);
        p.drawText(box.adjusted(0, -1, 0, 1), Qt::AlignCenter, "?");
        break;
    }
    case TGlyph::Equalizer: {
        const qreal knobs[] = {0.35, 0.7, 0.25, 0.55};
        for (int i = 0; i < 4; ++i) {
            const qreal x = 0.14 + i * 0.24;
            // The darker track comes first, because the knob is painted over it.
            Lines(p, g, {{{x, 0.06}, {x, 0.94}}}, color.darker(150), pen * 0.7);
            QPainterPath knob;
            knob.addRoundedRect(g.Rect(x - 0.1, knobs[i] - 0.08, 0.2, 0.16), 1, 1);
            Fill(p, knob, color);
        }
        break;
    }
    case TGlyph::Library: {  // a stack of records in their sleeves
        QPainterPath books;
        books.addRoundedRect(g.Rect(0.06, 0.12, 0.16, 0.8), 1, 1);
        books.addRoundedRect(g.Rect(0.28, 0.04, 0.16, 0.88), 1, 1);
        Fill(p, books, color);
        p.save();
        // The origin moves to the middle of the leaning shape so that it turns about itself, 14
        // degrees clockwise. The rectangle is therefore centred on 0,0 and scaled by hand instead
        // of through the Grid. Save and restore keep the rotation from reaching later drawing.
        p.translate(g.At(0.7, 0.52));
        p.rotate(14);
        QPainterPath leaning;
        leaning.addRoundedRect(QRectF(-0.09 * box.width(), -0.42 * box.height(), 0.18 * box.width(), 0.84 * box.height()), 1, 1);
        Fill(p, leaning, color);
        p.restore();
        break;
    }
    case TGlyph::Gear: PaintGear(p, g, color); break;
    case TGlyph::Close: Lines(p, g, {{{0.2, 0.2}, {0.8, 0.8}}, {{0.8, 0.2}, {0.2, 0.8}}}, color, pen * 1.1); break;
    case TGlyph::Minimise: Lines(p, g, {{{0.2, 0.72}, {0.8, 0.72}}}, color, pen * 1.1); break;
    case TGlyph::MiniPanel:
        p.setPen(Stroke(color, pen * 0.8));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(g.Rect(0.12, 0.36, 0.76, 0.3), 1, 1);
        Lines(p, g, {{{0.3, 0.51}, {0.7, 0.51}}}, color, pen * 0.8);
        break;
    case TGlyph::Tray:
        Lines(p, g, {{{0.5, 0.12}, {0.5, 0.55}}, {{0.12, 0.6}, {0.12, 0.86}}, {{0.12, 0.86}, {0.88, 0.86}},
                     {{0.88, 0.86}, {0.88, 0.6}}}, color, pen);
        Fill(p, Triangle(g.At(0.28, 0.44), g.At(0.72, 0.44), g.At(0.5, 0.7)), color);
        break;
    case TGlyph::FullScreen:
        Lines(p, g, {{{0.15, 0.4}, {0.15, 0.15}}, {{0.15, 0.15}, {0.4, 0.15}}, {{0.6, 0.15}, {0.85, 0.15}},
                     {{0.85, 0.15}, {0.85, 0.4}}, {{0.85, 0.6}, {0.85, 0.85}}, {{0.85, 0.85}, {0.6, 0.85}},
                     {{0.4, 0.85}, {0.15, 0.85}}, {{0.15, 0.85}, {0.15, 0.6}}}, color, pen);
        break;
    case TGlyph::Moon: {
        QPainterPath moon;
        moon.addEllipse(g.Rect(0.1, 0.1, 0.8, 0.8));
        QPainterPath bite;
        bite.addEllipse(g.Rect(0.34, 0.0, 0.72, 0.72));
        // The bite sticks out of the box on the right, up to 1.06, but subtracting it leaves only
        // parts of the moon's own disc.
        Fill(p, moon.subtracted(bite), color);
        break;
    }
    case TGlyph::PlaylistLines: {
        QPainterPath lines;
        for (int i = 0; i < 3; ++i) {
            // Rows at 0.2, 0.45 and 0.7, each a small square followed by its line.
            lines.addRect(g.Rect(0.08, 0.2 + i * 0.25, 0.12, 0.12));
            lines.addRect(g.Rect(0.3, 0.2 + i * 0.25, 0.62, 0.12));
        }
        Fill(p, lines, color);
        break;
    }
    case TGlyph::Sort:
        Fill(p, Triangle(g.At(0.5, 0.08), g.At(0.82, 0.42), g.At(0.18, 0.42)), color);
        // The lower arrow is darker, which sets the two directions apart.
        Fill(p, Triangle(g.At(0.5, 0.92), g.At(0.82, 0.58), g.At(0.18, 0.58)), color.darker(140));
        break;
    case TGlyph::Menu: {
        QPainterPath lines;
        for (int i = 0; i < 3; ++i) lines.addRect(g.Rect(0.1, 0.18 + i * 0.28, 0.8, 0.12));
        Fill(p, lines, color);
        break;
    }
    }
}

}  // namespace skin
