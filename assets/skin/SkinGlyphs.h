#pragma once
// The symbols of the skin's buttons, drawn as anti-aliased shapes filling a box.
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace skin {

enum class TGlyph {
    Play, Pause, Stop, Previous, Next,
    ArrowLeft, ArrowRight, ArrowDown,
    Analyser, Wave, Search, Repeat, Undo, Shuffle, Help, Equalizer, Library, Gear,
    Close, Minimise, MiniPanel, Tray, FullScreen, Moon, PlaylistLines, Sort, Menu,
};

void PaintGlyph(QPainter& p, TGlyph glyph, const QRectF& box, const QColor& color);

}  // namespace skin
