/*
 * Draws the player's skin in code and returns it as two lists of named pictures:
 * SkinFolderPictures, whose names are relative JPEG paths, and DesignPictures, whose names belong
 * to window components. Sizes and places come mostly from the window layouts, so a picture follows
 * its component when the layout changes. JPEG has no transparency, so a main-window button is
 * painted over the very slice of bar that lies behind it. The small drawing functions share no
 * state; each builds a finished image from its arguments and the layouts.
 */
#include "assets/skin/SkinCatalog.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <array>
#include <optional>

#include "assets/skin/SkinGlyphs.h"
#include "assets/skin/SkinStyle.h"
#include "windows/WindowLayouts.h"

namespace skin {

namespace {

// The bars' geometry in pixel rows. The top bar starts at window row 0, so its rows are window
// rows too; bottom-bar rows count from window row 446. The well's dark upper edge is row 5 and its
// last inner row is 49.
constexpr int kTopBarHeight = 56;
constexpr int kBottomBarTop = 446;
constexpr int kBottomBarHeight = 57;
constexpr int kWellTop = 5;
constexpr int kWellBottom = 50;  // first row below the well
constexpr int kStripeHeight = 18;

constexpr TPlace Main(std::string_view name) { return PlaceIn(kMainLayout, name); }
constexpr TPlace Mini(std::string_view name) { return PlaceIn(kMiniLayout, name); }

// ---- The bars' backdrops: what lies behind a picture at its place on the bar.

// The top bar: frame body around a recessed display well that holds every control.
void PaintTopBar(QPainter& p, const QRectF& box, int barY) {
    // barY is the bar row under the box's first row, so a picture gets just its own slice: with
    // barY 10 its first row is painted as row 10, inside the well. The tests run in order, and the
    // two shadow rows 6 and 7 must come before the wider well range, which would swallow them.
    for (int row = 0; row < box.height(); ++row) {
        const int y = barY + row;
        QColor color = kBar;
        if (y == 0) color = QColor(0x27, 0x27, 0x2C);
        else if (y == kWellTop) color = QColor(0x05, 0x05, 0x06);
        else if (y > kWellTop && y < kWellTop + 3) color = QColor(0x0B, 0x0B, 0x0D);
        else if (y > kWellTop && y < kWellBottom) color = kWell;
        else if (y == kWellBottom) color = kStripe3;
        else if (y == kTopBarHeight - 1) color = QColor(0x07, 0x07, 0x08);
        p.fillRect(QRectF(box.left(), box.top() + row, box.width(), 1), color);
    }
}

void PaintBottomBar(QPainter& p, const QRectF& box, int barY) {
    // Rows 0, 1, 55 and 56 are the bar's edge lines; the rows between them carry the gradient. As
    // in PaintTopBar, barY shifts the slice.
    for (int row = 0; row < box.height(); ++row) {
        const int y = barY + row;
        QColor color;
        if (y == 0) color = kStripe2;
        else if (y == 1) color = QColor(0x06, 0x06, 0x07);
        else if (y == kBottomBarHeight - 2) color = QColor(0x09, 0x09, 0x0B);
        else if (y == kBottomBarHeight - 1) color = QColor(0x27, 0x27, 0x2C);
        else {
            // Runs from 0 at row 2 to 52/53 at row 54, the last row before the lower edge lines,
            // so red and green fall from 0.106 to about 0.067.
            const qreal t = (y - 2) / qreal(kBottomBarHeight - 4);
            color = QColor::fromRgbF(0.106 - 0.04 * t, 0.106 - 0.04 * t, 0.122 - 0.043 * t);
        }
        p.fillRect(QRectF(box.left(), box.top() + row, box.width(), 1), color);
    }
}

// The side edges: light outside, the frame body, a shadow against the lists.
void PaintSideEdge(QPainter& p, const QRectF& box, bool left) {
    for (int col = 0; col < box.width(); ++col) {
        // Counting from the outside lets one set of tests serve both edges, mirrored: in a right
        // edge 10 wide, column 9 counts as 0 and column 0 as 9.
        const int fromOutside = left ? col : int(box.width()) - 1 - col;
        QColor color = kBar;
        if (fromOutside == 0) color = QColor(0x27, 0x27, 0x2C);
        else if (fromOutside == int(box.width()) - 1) color = QColor(0x06, 0x06, 0x07);
        else if (fromOutside == int(box.width()) - 2) color = kStripe3;
        p.fillRect(QRectF(box.left() + col, box.top(), 1, box.height()), color);
    }
}

// Rounds and closes the frame's outer corners and ends the well with a vertical edge.
void CloseFrameEnds(QPainter& p, const QRectF& box, bool left, int wellEdgeX, int firstRow, int lastRow) {
    // y is a bar row and row the matching row of the picture. Rows above and below the well are
    // skipped, since the bar looks the same there over its whole width.
    for (int y = firstRow; y <= lastRow; ++y) {
        const int row = y - firstRow;
        if (y < kWellTop || y > kWellBottom) continue;
        // On the well's lower line the edge takes that line's own colour, so the line runs on into
        // the corner without a dark dot.
        QColor edge = y == kWellBottom ? kStripe3 : QColor(0x05, 0x05, 0x06);
        p.fillRect(QRectF(wellEdgeX, box.top() + row, 1, 1), edge);
        // PaintTopBar drew the well over the full width; these columns outside the edge are turned
        // back into frame body. With the edge at column 5 on the left, columns 0 to 4 are
        // repainted, column 0 as the light outer line.
        const int bodyFrom = left ? 0 : wellEdgeX + 1;
        const int bodyTo = left ? wellEdgeX : int(box.width());
        for (int x = bodyFrom; x < bodyTo; ++x)
            p.fillRect(QRectF(x, box.top() + row, 1, 1), x == (left ? 0 : int(box.width()) - 1) ? QColor(0x27, 0x27, 0x2C) : kBar);
    }
}

// The backdrop behind a main-window component, by where it lies.
QImage OnMainBar(const TPlace& place, const std::function<void(QPainter&, const QRectF&)>& paint) {
    // The backdrop goes down first and paint draws over it, in coordinates that start at the
    // picture's own corner. A component at Top 460 gets the bottom bar from row 14 on. One between
    // the bars goes to PaintTopBar, where rows past 55 are plain kBar.
    return Picture(place.Width, place.Height, kBlack, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        if (place.Top >= kBottomBarTop) PaintBottomBar(p, box, place.Top - kBottomBarTop);
        else PaintTopBar(p, box, place.Top);
        paint(p, box);
    });
}

// The margins are taken off on both sides: a box 24 wide with dx 4 leaves 16.
QRectF Inset(const QRectF& box, qreal dx, qreal dy) { return box.adjusted(dx, dy, -dx, -dy); }

// ---- Button families.

constexpr std::array kStates = {TState::Normal, TState::Hover, TState::Pressed};
// File name suffixes, index for index with kStates; the two arrays must keep the same order and
// length.
const char* const kStateNumbers[] = {"1", "2", "3"};

// Adds the first states pictures in the order of kStates: 2 gives normal and hover, 3 also
// pressed. More than 3 would index past both arrays. The stem "play/play" with 3 becomes
// play/play1.jpg, play/play2.jpg and play/play3.jpg. draw is called before the function returns,
// so callers may capture loop variables by reference.
void AddStates(std::vector<TSkinFile>& files, const std::string& stem, int states,
               const std::function<QImage(TState)>& draw) {
    for (int i = 0; i < states; ++i) files.push_back({stem + kStateNumbers[i] + ".jpg", draw(kStates[size_t(i)])});
}

QImage RoundButton(const TPlace& place, TGlyph glyph, TState state) {
    return OnMainBar(place, [&](QPainter& p, const QRectF& box) {
        PaintRoundFace(p, box, state);
        // A share of the width, used for both axes, so the place should be square. At 40 pixels
        // the play glyph gets a box of 15.2 and the others 13.6.
        const qreal inset = box.width() * (glyph == TGlyph::Play ? 0.31 : 0.33);
        QRectF glyphBox = Inset(box, inset, inset);
        // A triangle has more of its area near its flat side; the small shift to the right makes
        // it look centred. The pressed glyph then sinks one pixel.
        if (glyph == TGlyph::Play) glyphBox.translate(box.width() * 0.03, 0);
        if (state == TState::Pressed) glyphBox.translate(0, 1);
        PaintGlyph(p, glyph, glyphBox, GlyphColor(state));
    });
}

QImage SquareButton(const TPlace& place, TGlyph glyph, TState state) {
    return OnMainBar(place, [&](QPainter& p, const QRectF& box) {
        PaintButtonFace(p, Inset(box, 0, 0), state);
        // Taken from the shorter side, so the glyph's box stays square in an oblong place: 30 by
        // 20 gives a side of 11.2.
        const qreal side = std::min(box.width(), box.height()) * 0.56;
        QRectF glyphBox(0, 0, side, side);
        glyphBox.moveCenter(box.center() + QPointF(0, state == TState::Pressed ? 1 : 0));
        PaintGlyph(p, glyph, glyphBox, GlyphColor(state));
    });
}

// A glyph straight on the bar, without a button face. Every state but normal gets the same light
// colour, so hover and pressed would look alike.
QImage BareGlyph(const TPlace& place, TGlyph glyph, TState state) {
    return OnMainBar(place, [&](QPainter& p, const QRectF& box) {
        PaintGlyph(p, glyph, Inset(box, 1, 3), state == TState::Normal ? kTextDim : kRoseLight);
    });
}

QImage TextButton(const TPlace& place, const QString& text, TState state, int pixelSize,
                  std::optional<TGlyph> glyph = std::nullopt) {
    return OnMainBar(place, [&](QPainter& p, const QRectF& box) {
        PaintButtonFace(p, box, state, 3);
        QRectF textBox = box;
        if (glyph) {
            // The glyph is 10 by 10, four pixels from the left and centred in height. Its right
            // side is at 14, so the text's box starts at 15 and cannot run under it.
            const QRectF glyphBox(4, (box.height() - 10) / 2, 10, 10);
            PaintGlyph(p, *glyph, glyphBox, state == TState::Normal ? kTextDim : kRoseLight);
            textBox.setLeft(glyphBox.right() + 1);
        }
        PaintText(p, textBox, text, GlyphColor(state), pixelSize);
    });
}

// The window buttons of the top bar (also on the mini window): the close button turns red.
QImage WindowButton(TGlyph glyph, TState state) {
    // One square size, that of the close button, for the whole family. The ground is plain kWell
    // and not a slice of the main bar, because the same pictures also lie on the mini window.
    const int size = Main("ImgClose").Width;
    return Picture(size, size, kWell, [&](QPainter& p) {
        const QRectF box(0, 0, size, size);
        if (glyph == TGlyph::Close && state != TState::Normal) {
            PaintCloseFace(p, box);
        } else {
            PaintButtonFace(p, box, state, 3);
        }
        // This test must match the one for the face above: bright glyph on the red face, the
        // state's usual colour otherwise.
        PaintGlyph(p, glyph, Inset(box, 4, 4), glyph == TGlyph::Close && state != TState::Normal ? kTextBright : GlyphColor(state));
    });
}

// The mini window's transport buttons, on its bar.
QImage MiniButton(TGlyph glyph, TState state) {
    // The play button's place sets the size of the whole row, so the other mini buttons are
    // expected to have the same size in the layout.
    const TPlace place = Mini("ImgPlayPause");
    return Picture(place.Width, place.Height, kWell, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        PaintButtonFace(p, box, state, 3);
        PaintGlyph(p, glyph, Inset(box, 5, 5), GlyphColor(state));
    });
}

// ---- Plain pictures.

// A caption on the header stripe, one row below the stripe's top.
QImage StripeCaption(int width, const QString& text, bool withMenuGlyph = false) {
    // The picture is 16 rows high and the stripe 18, so starting at stripe row 1 covers rows 1 to
    // 16 and joins the stripe's picture around it. A different start would show a step at both
    // ends of the caption.
    return Picture(width, 16, kBar, [&](QPainter& p) {
        const QRectF box(0, 0, width, 16);
        PaintStripe(p, box, kStripeHeight, 1);
        QRectF textBox = box.adjusted(2, 0, 0, 0);
        if (withMenuGlyph) {
            PaintGlyph(p, TGlyph::Menu, QRectF(3, 4, 10, 8), kRose);
            // The menu glyph ends at 13, which leaves four pixels before the text.
            textBox.setLeft(17);
        }
        p.setFont(SkinFont(10));
        p.setPen(kText);
        p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text);
    });
}

QImage EqualizerBackground() {
    const TPlace place = PlaceIn(kEqLayout, "ImgFonEq");
    return Picture(place.Width, place.Height, kBlack, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        PaintPanel(p, Inset(box, 0.5, 0.5), 5);
        p.setFont(SkinFont(10));
        p.setPen(kText);
        p.drawText(QRectF(12, 6, 150, 16), Qt::AlignLeft | Qt::AlignVCenter, "EQUALIZER");
        p.fillRect(QRectF(12, 22, 70, 1), kRose);

        // The layout gives slider places in window coordinates; taking off the background's own
        // place turns them into picture coordinates.
        const qreal sliderTop = kEqSliderTop - place.Top, sliderBottom = sliderTop + kEqSliderHeight;
        // Starts 6 pixels above the sliders and ends 20 below them, which leaves room for the band
        // labels at 3 to 13 below.
        const QRectF well(16, sliderTop - 6, box.width() - 30, kEqSliderHeight + 26);
        PaintWell(p, well, 4);
        // The 0 dB line and the scale marks every 5 dB.
        for (int db = -15; db <= 15; db += 5) {
            // The scale is shorter than the slider by 63 pixels: +15 dB lies 31 below its top and
            // -15 dB 32 above its bottom. With a height of 163 that leaves 100 pixels, so
            // neighbouring lines are about 16.7 apart and 0 dB is 81 below the top.
            const qreal y = sliderTop + 31 + (15 - db) / 30.0 * (kEqSliderHeight - 63);
            p.fillRect(QRectF(44, y, well.right() - 50, 1), db == 0 ? QColor(0x4A, 0x1E, 0x22) : QColor(0x1C, 0x1C, 0x20));
        }
        p.setFont(SkinFont(7, false));
        p.setPen(kTextDim);
        p.drawText(QRectF(2, sliderTop + 24, 20, 12), Qt::AlignRight | Qt::AlignVCenter, "+15");
        p.drawText(QRectF(2, (sliderTop + sliderBottom) / 2 - 6, 20, 12), Qt::AlignRight | Qt::AlignVCenter, "0");
        p.drawText(QRectF(2, sliderBottom - 36, 20, 12), Qt::AlignRight | Qt::AlignVCenter, "-15");
        // One label a slider for sliders 1 to 16; the loop counts from 1 and the array from 0, so
        // the two must change together.
        static const char* const kBands[] = {"80", "140", "230", "390", "560", "720", "880", "1.2k",
                                             "2k", "4k", "6k", "8k", "10k", "12k", "14k", "16k"};
        for (int k = 1; k <= 16; ++k) {
            // The label box is 20 wide around the middle of its slider, whatever the slider's
            // width.
            const qreal centre = EqSliderLeft(k) - place.Left + kEqSliderWidth / 2.0;
            p.drawText(QRectF(centre - 10, sliderBottom + 3, 20, 10), Qt::AlignCenter, kBands[k - 1]);
        }
        // Slider 17 moves but sets no gain: it gets no label.
    });
}

// These buttons have a lit and an unlit picture and no states of their own; lit borrows the hover
// face.
QImage EqualizerButton(const TPlace& place, const QString& text, bool lit) {
    return Picture(place.Width, place.Height, QColor(0x1E, 0x1E, 0x22), [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        PaintButtonFace(p, box, lit ? TState::Hover : TState::Normal, 3);
        PaintText(p, box, text, lit ? kRoseLight : kTextDim, 8);
    });
}

// Smaller counterpart of WindowButton for the equalizer's place and ground, with the same switch
// to the red face.
QImage EqualizerClose(bool hover) {
    const TPlace place = PlaceIn(kEqLayout, "ImgClose");
    return Picture(place.Width, place.Height, QColor(0x1E, 0x1E, 0x22), [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        if (hover) {
            PaintCloseFace(p, box);
        } else {
            PaintButtonFace(p, box, TState::Normal, 3);
        }
        PaintGlyph(p, TGlyph::Close, Inset(box, 5, 5), hover ? kTextBright : kText);
    });
}

QImage ListWindowBackground() {
    const TPlace place = PlaceIn(kListLayout, "ImgFon");
    const TPlace list = PlaceIn(kListLayout, "ListBox6");
    const TPlace bar = PlaceIn(kListLayout, "ZBKScrollerVr6");
    return Picture(place.Width, place.Height, kBlack, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        // The half pixels put the one-pixel outline on whole pixels, so it is not smeared over
        // two.
        PaintPanel(p, QRectF(5.5, 2.5, box.width() - 7, box.height() - 6), 5);
        // One well around the list and its scroll bar, with 3 pixels to spare on each side. A list
        // at 10 and a bar from 200 to 210 give a well from 7 to 213.
        const QRectF well(list.Left - place.Left - 3, list.Top - place.Top - 3,
                          bar.Left + bar.Width - list.Left + 6, list.Height + 6);
        PaintWell(p, well, 3, kBlack);
        p.fillRect(QRectF(well.left() + 3, well.bottom() + 3, well.width() - 6, 1), kStripe2);
    });
}

// ---- Design-time pictures.

QImage Stripe(int width) {
    // The whole stripe from its row 0; StripeCaption pictures lie on it.
    return Picture(width, kStripeHeight, kBar, [&](QPainter& p) { PaintStripe(p, QRectF(0, 0, width, kStripeHeight), kStripeHeight, 0); });
}

// Draws one piece of the main window's frame and tells by its place which: at or below the bottom
// bar's top, at window row 0, or else a side edge, left when it starts at column 0.
QImage MainChrome(std::string_view name) {
    const TPlace place = Main(name);
    return Picture(place.Width, place.Height, kBar, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        // Both bars are painted from their row 0, so a frame piece has to begin at the top of its
        // bar.
        if (place.Top >= kBottomBarTop) PaintBottomBar(p, box, 0);
        else if (place.Top == 0) PaintTopBar(p, box, 0);
        else PaintSideEdge(p, box, place.Left == 0);
        // Only the two upper corners end the well. The right one mirrors the left: at a width of
        // 30 its edge is column 24, which leaves five body columns, 25 to 29, as on the left.
        if (name == "ImgVerhLEvo") CloseFrameEnds(p, box, true, kWellTop, 0, place.Height - 1);
        if (name == "ImgVerhPravo") CloseFrameEnds(p, box, false, place.Width - 1 - kWellTop, 0, place.Height - 1);
        // Drawn last, over the bar's rows, to carry the side edges' light outer column through the
        // corners. A piece counts as rightmost when it ends at kMainWidth - 10, so this must
        // follow a change of the frame's width in the layout.
        if (place.Top == 0 || place.Top >= kBottomBarTop) {  // the outer edge of the corners
            p.setPen(QColor(0x27, 0x27, 0x2C));
            if (place.Left == 0) p.drawLine(0, 0, 0, place.Height - 1);
            if (place.Left + place.Width == kMainWidth - 10) p.drawLine(place.Width - 1, 0, place.Width - 1, place.Height - 1);
        }
    });
}

// The playlist tabs: three segments, the one of the tab lit.
QImage PlaylistTab(int active) {
    // Each tab has a picture of the whole strip, all of one size, that differs only in the lit
    // segment. active runs from 0 to 2, in the order of kNames.
    const TPlace place = Main("Img2Pl1");
    return Picture(place.Width, place.Height, kWell, [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        static const char* const kNames[] = {"PL 1", "CD", "PL 2"};
        const qreal third = box.width() / 3;
        for (int i = 0; i < 3; ++i) {
            // A pixel is kept free on both sides, so neighbours stand 2 apart: at a width of 90
            // the segments run from 1 to 29, 31 to 59 and 61 to 89.
            const QRectF segment(i * third + 1, 3, third - 2, box.height() - 6);
            if (i == active) {
                QLinearGradient lit(segment.topLeft(), segment.bottomLeft());
                lit.setColorAt(0, QColor(0x8C, 0x3A, 0x40));
                lit.setColorAt(1, QColor(0x5B, 0x1D, 0x20));
                p.setPen(QPen(kRose, 1));
                p.setBrush(lit);
            } else {
                p.setPen(QPen(kEdge, 1));
                p.setBrush(QColor(0x1A, 0x1A, 0x1E));
            }
            p.drawRoundedRect(segment.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            PaintText(p, segment, kNames[i], i == active ? kTextBright : kTextDim, 9);
        }
    });
}

// The strip behind the tabs in three pieces: each has the dark upper and light lower line, and
// only an end piece gets a dark column that closes the well on its side.
QImage TabStripPiece(int width, bool leftEnd, bool rightEnd) {
    return Picture(width, Main("ImgLeftPlist").Height, kBar, [&](QPainter& p) {
        const QRectF box(0, 0, width, Main("ImgLeftPlist").Height);
        p.fillRect(box.adjusted(0, 1, 0, -1), kWell);
        p.fillRect(QRectF(0, 0, width, 1), QColor(0x05, 0x05, 0x06));
        p.fillRect(QRectF(0, box.height() - 1, width, 1), kStripe3);
        if (leftEnd) p.fillRect(QRectF(0, 0, 1, box.height()), QColor(0x05, 0x05, 0x06));
        if (rightEnd) p.fillRect(QRectF(width - 1, 0, 1, box.height()), QColor(0x05, 0x05, 0x06));
    });
}

// The marks of the playing line on pure red, the colour the list leaves out. Drawn without
// anti-aliasing: a blended edge would not be left out and would show a red fringe.
QImage PlayingMark(bool pause) {
    QImage image(16, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 0));
    // A new painter has anti-aliasing off, and it must stay off here.
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(kTextBright);
    if (pause) {
        // Two bars of 3 by 9 pixels with a gap of 2, which leaves 4 pixels free on every side of
        // the 16 by 17 picture.
        p.drawRect(4, 4, 3, 9);
        p.drawRect(9, 4, 3, 9);
    } else {
        const QPoint triangle[] = {{4, 3}, {12, 8}, {4, 13}};
        p.drawPolygon(triangle, 3);
    }
    return image;
}

QImage ListBarTrack() {
    // Each column has one colour from top to bottom, so the picture can be repeated or stretched
    // in height without a seam.
    QImage image(4, 15, QImage::Format_ARGB32_Premultiplied);
    const QColor columns[] = {kStripe1, kStripe2, kStripe3, kStripe4};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 15; ++y) image.setPixelColor(x, y, columns[x]);
    return image;
}

QImage ListBarThumb() {
    return Picture(10, 63, QColor(0, 0, 0), [](QPainter& p) {
        // The gradient runs across the thumb, from a lighter left side to a dark right side, which
        // makes it look round.
        QLinearGradient g(0, 0, 10, 0);
        g.setColorAt(0, QColor(0x9B, 0x3A, 0x40));
        g.setColorAt(0.45, kThumb);
        g.setColorAt(1, QColor(0x45, 0x0E, 0x11));
        p.setPen(QPen(QColor(0x2A, 0x06, 0x08), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(1.5, 0.5, 7, 62), 3.5, 3.5);
        // Mostly transparent white, so the gradient shows through. The middle line is on row 31,
        // the centre of the 63 rows.
        p.setPen(QColor(255, 255, 255, 40));  // grip lines
        for (int y : {28, 31, 34}) p.drawLine(QPointF(3.5, y + 0.5), QPointF(6.5, y + 0.5));
    });
}

// The mini window's bar: dark, with the rose displays behind the title, the times and the bars.
QImage MiniBar(std::string_view name) {
    const TPlace place = Mini(name);
    return Picture(place.Width, place.Height, kBlack, [&](QPainter& p) {
        // Each piece draws the whole bar and the picture's bounds cut out its part. Lines and
        // displays that cross from one piece to the next therefore meet exactly, as long as the
        // places come from the same layout.
        p.translate(-place.Left, -place.Top);  // drawn in the window's coordinates
        const QRectF bar(3.5, 3.5, 689, 22);
        p.setPen(QPen(kEdge, 1));
        p.setBrush(kWell);
        p.drawRoundedRect(bar, 4, 4);
        const QColor rose(175, 86, 90);
        for (const QRectF& display : {QRectF(80, 6, 374, 17), QRectF(474, 6, 145, 17)}) {
            p.setPen(QPen(QColor(0x3A, 0x16, 0x19), 1));
            p.setBrush(rose);
            p.drawRoundedRect(display.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        }
    });
}

// ---- The welcome window.

constexpr TPlace Welcome(std::string_view name) { return PlaceIn(kWelcomeLayout, name); }

// A group of the welcome window: its heading, a well behind its rows and a note right of each.
void PaintWelcomeGroup(QPainter& p, const QString& heading, int top, int rows, const std::vector<QString>& notes) {
    // Everything hangs on top, the well's upper edge: the heading and its underline lie above it,
    // the notes below.
    p.setFont(SkinFont(11));
    p.setPen(kRoseLight);
    p.drawText(QRectF(34, top - 24, 300, 16), Qt::AlignLeft | Qt::AlignVCenter, heading);
    p.fillRect(QRectF(34, top - 7, 48, 1), kRose);
    // Each row takes 25 pixels plus 12 for the margins: two rows give 62, three give 87. In a
    // group of two the last note ends 55 below the top, still inside. notes should hold no more
    // entries than rows, or the rest would be drawn below the well.
    const QRectF well(26, top, 399, 12 + 25 * rows);
    PaintWell(p, well, 5);
    p.setFont(SkinFont(11, false));
    p.setPen(kText);
    for (size_t k = 0; k < notes.size(); ++k)
        p.drawText(QRectF(190, top + 8 + 25 * qreal(k), 228, 22), Qt::AlignLeft | Qt::AlignVCenter, notes[k]);
}

QImage WelcomeBackground() {
    return Picture(kWelcomeWidth, kWelcomeHeight, kBlack, [](QPainter& p) {
        PaintPanel(p, QRectF(0.5, 0.5, kWelcomeWidth - 1, kWelcomeHeight - 1), 8);
        p.setFont(SkinFont(26));
        p.setPen(kTextBright);
        p.drawText(QRectF(34, 30, 380, 40), Qt::AlignLeft | Qt::AlignVCenter, "Welcome");
        p.fillRect(QRectF(34, 74, 90, 2), kRose);
        p.setFont(SkinFont(12, false));
        p.setPen(kText);
        p.drawText(QRectF(34, 88, 383, 40), Qt::AlignLeft | Qt::TextWordWrap,
                   "Choose how the player shows your library and which language it speaks. "
                   "The options window changes both later.");
        // The groups take their height from the layout's controls, so the wells and notes move
        // with them.
        const int interfaceTop = Welcome("Panel1").Top, languageTop = Welcome("Panel2").Top;
        PaintWelcomeGroup(p, "INTERFACE", interfaceTop, 2,
                          {"Two artist panels: Russian, English", "One artist panel"});
        PaintWelcomeGroup(p, "LANGUAGE", languageTop, 2, {"English texts", "Русские тексты"});
        // PaintWelcomeGroup puts its first note 8 below top, so taking off 8 here brings that note
        // level with the control.
        PaintWelcomeGroup(p, "SHORTCUTS", Welcome("Deckt").Top - 8, 3,
                          {"On the desktop", "In the quick-launch bar", "In the start menu"});
    });
}

// The confirming button borrows the red close face and bright text to stand out from the plain
// one. Both are drawn one pixel inside the picture.
QImage WelcomeButton(std::string_view name, const QString& text, bool confirm) {
    const TPlace place = Welcome(name);
    return Picture(place.Width, place.Height, QColor(0x1E, 0x1E, 0x22), [&](QPainter& p) {
        const QRectF box(0, 0, place.Width, place.Height);
        if (confirm) PaintCloseFace(p, box.adjusted(1, 1, -1, -1));
        else PaintButtonFace(p, box.adjusted(1, 1, -1, -1), TState::Normal, 5);
        PaintText(p, box, text, confirm ? kTextBright : kText, 12);
    });
}

}  // namespace

// Every measure is a share of size, so the icon keeps its proportions at any size: at 64 the
// corner radius is 12.8 and the outline 2 pixels wide. The ground stays transparent.
QImage ProgramIcon(int size) {
    return Picture(size, size, Qt::transparent, [size](QPainter& p) {
        const QRectF box(0, 0, size, size);
        const qreal r = size * 0.2;
        QLinearGradient face(box.topLeft(), box.bottomLeft());
        face.setColorAt(0, QColor(0x2E, 0x2E, 0x35));
        face.setColorAt(1, QColor(0x10, 0x10, 0x13));
        p.setPen(QPen(kThumb, size / 32.0));
        p.setBrush(face);
        p.drawRoundedRect(box.adjusted(size * 0.04, size * 0.04, -size * 0.04, -size * 0.04), r, r);
        PaintGlyph(p, TGlyph::Play, QRectF(size * 0.22, size * 0.26, size * 0.36, size * 0.48), kRoseLight);
        p.setPen(QPen(kRose, size / 18.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        for (int k = 0; k < 2; ++k) {
            // Two sound waves with radii of 0.16 and 0.27 of the size. Their common centre, moved
            // right by 0.08, is at 0.58, the right side of the play glyph's box.
            const qreal reach = size * (0.16 + 0.11 * k);
            const QRectF arc(size * 0.5 - reach, size * 0.5 - reach, 2 * reach, 2 * reach);
            // Qt counts arc angles in sixteenths of a degree from three o'clock, so this is 100
            // degrees, evenly above and below the horizontal.
            p.drawArc(arc.translated(size * 0.08, 0), -50 * 16, 100 * 16);
        }
    });
}

std::vector<TSkinFile> SkinFolderPictures() {
    std::vector<TSkinFile> files;
    // Serves the round and the square buttons alike: file stem, component that gives the place,
    // and glyph.
    struct Round {
        const char* stem;
        const char* component;
        TGlyph glyph;
    };
    // Play and pause use the same component's place, so either picture fits when one replaces the
    // other.
    for (const Round& b : {Round{"play/play", "ImgPlayPause", TGlyph::Play}, Round{"play/Pause", "ImgPlayPause", TGlyph::Pause},
                           Round{"Stop/Stop", "ImgStop", TGlyph::Stop}, Round{"Prev/Prev", "ImgPrev", TGlyph::Previous},
                           Round{"Next/Next", "ImgNext", TGlyph::Next}})
        AddStates(files, b.stem, 3, [&](TState s) { return RoundButton(Main(b.component), b.glyph, s); });

    for (const Round& b : {Round{"Analizer/Analizer", "ImgAn", TGlyph::Analyser},
                           Round{"visualization/visualization", "ImgVis", TGlyph::Wave},
                           Round{"CmdPref/CmdPref", "ImgCmdPref", TGlyph::Search},
                           Round{"Repeat/Repeat", "ImgRepeat", TGlyph::Repeat}, Round{"Undo/Undo", "ImgUndo", TGlyph::Undo},
                           Round{"Shuffle/Shuffle", "ImgShuffle", TGlyph::Shuffle}, Round{"Help/Help", "ImgHelp", TGlyph::Help},
                           Round{"Equalizer/Equalizer", "ImgEqualizer", TGlyph::Equalizer},
                           Round{"Library/Library", "ImgLibrary", TGlyph::Library}, Round{"Pref/Pref", "ImgPref", TGlyph::Gear}})
        AddStates(files, b.stem, 3, [&](TState s) { return SquareButton(Main(b.component), b.glyph, s); });

    // From here on most families have only two pictures, normal with suffix 1 and hover with
    // suffix 2.
    AddStates(files, "strelki/vlevo", 2, [](TState s) { return BareGlyph(Main("ImgAnStr"), TGlyph::ArrowLeft, s); });
    AddStates(files, "strelki/vpravo", 2, [](TState s) { return BareGlyph(Main("ImgVisStr"), TGlyph::ArrowRight, s); });

    AddStates(files, "verhnieknopki/x", 2, [](TState s) { return WindowButton(TGlyph::Close, s); });
    AddStates(files, "verhnieknopki/vniz", 2, [](TState s) { return WindowButton(TGlyph::Minimise, s); });
    AddStates(files, "verhnieknopki/mini", 2, [](TState s) { return WindowButton(TGlyph::MiniPanel, s); });
    AddStates(files, "verhnieknopki/Tray", 2, [](TState s) { return WindowButton(TGlyph::Tray, s); });
    AddStates(files, "FullScreen/F", 2, [](TState s) { return WindowButton(TGlyph::FullScreen, s); });

    AddStates(files, "Mark/Mark", 2, [](TState s) { return TextButton(Main("ImgMark"), "A-B", s, 9); });
    AddStates(files, "sleep/s", 2, [](TState s) { return TextButton(Main("ImgSleep"), "SLEEP", s, 8, TGlyph::Moon); });
    // The three texts share one place, so the pictures can be exchanged. They have a single state
    // and are added by hand, without a number in the name.
    const TPlace selector = Main("ImgCDmp3Libr");
    files.push_back({"LB1LBCDLB2/lb1.jpg", TextButton(selector, "LIBRARY 1", TState::Normal, 9)});
    files.push_back({"LB1LBCDLB2/lbcd.jpg", TextButton(selector, "AUDIO CD", TState::Normal, 9)});
    files.push_back({"LB1LBCDLB2/lb2.jpg", TextButton(selector, "LIBRARY 2", TState::Normal, 9)});

    struct MiniGlyph {
        const char* stem;
        TGlyph glyph;
    };
    for (const MiniGlyph& b : {MiniGlyph{"mini/play", TGlyph::Play}, MiniGlyph{"mini/Pause", TGlyph::Pause},
                               MiniGlyph{"mini/Stop", TGlyph::Stop}, MiniGlyph{"mini/Prew", TGlyph::Previous},
                               MiniGlyph{"mini/Next", TGlyph::Next}, MiniGlyph{"mini/Pls", TGlyph::PlaylistLines}})
        AddStates(files, b.stem, 2, [&](TState s) { return MiniButton(b.glyph, s); });

    files.push_back({"MiniPlayList/pls_small.jpg", ListWindowBackground()});
    files.push_back({"eq/eqforma.jpg", EqualizerBackground()});
    // The suffix 2 has no fixed meaning in these pairs: Enabled2 is the unlit picture, Presets2
    // the lit one, and close2 below is the one without hover. Check each pair before reordering.
    files.push_back({"eq/Enabled.jpg", EqualizerButton(PlaceIn(kEqLayout, "ImgEnabled"), "ON", true)});
    files.push_back({"eq/Enabled2.jpg", EqualizerButton(PlaceIn(kEqLayout, "ImgEnabled"), "OFF", false)});
    files.push_back({"eq/Presets.jpg", EqualizerButton(PlaceIn(kEqLayout, "ImgPreset"), "PRESET", false)});
    files.push_back({"eq/Presets2.jpg", EqualizerButton(PlaceIn(kEqLayout, "ImgPreset"), "PRESET", true)});
    files.push_back({"Shuffle/close.jpg", EqualizerClose(true)});
    files.push_back({"Shuffle/close2.jpg", EqualizerClose(false)});

    // One width for all three captions, because they stand in for one another in the same place.
    const int caption = Main("ImgRusArt").Width;
    files.push_back({"art_alb_song_pls/art.jpg", StripeCaption(caption, "ARTISTS")});
    files.push_back({"art_alb_song_pls/rus_art.jpg", StripeCaption(caption, "ARTISTS А–Я")});
    files.push_back({"art_alb_song_pls/eng_art.jpg", StripeCaption(caption, "ARTISTS A–Z")});
    return files;
}

std::vector<TSkinFile> DesignPictures() {
    std::vector<TSkinFile> files;
    // The same string finds the place in the layout and names the entry, so a renamed component
    // has to change in both, odd spellings and capitals included.
    for (const char* name : {"ImgVerhLEvo", "ImgVerhCenter", "ImgVerhPravo", "imgLeftLine", "imgRigthLine", "ImgNizLevo",
                             "ImgNizCenter", "ImgNizPravo"})
        files.push_back({name, MainChrome(name)});
    for (const char* name : {"ImgPolosaLeftArt", "ImgPolosaAlb", "ImgPolosaSong", "ImgPolosaPlist", "ImgingCenter"})
        files.push_back({name, Stripe(Main(name).Width)});
    // Unlike the captions of the skin folder, each one here has the width of its own component.
    files.push_back({"ImgRusArt", StripeCaption(Main("ImgRusArt").Width, "ARTISTS А–Я")});
    files.push_back({"ImgEng", StripeCaption(Main("ImgEng").Width, "ARTISTS A–Z")});
    files.push_back({"ImgAlbAlboms", StripeCaption(Main("ImgAlbAlboms").Width, "ALBUMS")});
    files.push_back({"ImgSongSongs", StripeCaption(Main("ImgSongSongs").Width, "SONGS")});
    files.push_back({"ImgPlayListAZ", StripeCaption(Main("ImgPlayListAZ").Width, "PLAYLIST", true)});
    for (const char* name : {"ImgLsrtSortBy", "ImgAblSortBy", "ImgSongSortBy", "ImgPlistSortBy", "ImgEngSortBy"})
        files.push_back({name, Picture(16, 16, kBar, [](QPainter& p) {
                             // The same start at stripe row 1 as in StripeCaption, so the sort
                             // marks and the captions line up on one stripe.
                             PaintStripe(p, QRectF(0, 0, 16, 16), kStripeHeight, 1);
                             PaintGlyph(p, TGlyph::Sort, QRectF(4, 3, 8, 10), kTextDim);
                         })});
    files.push_back({"ImgLeftPlist", TabStripPiece(Main("ImgLeftPlist").Width, true, false)});
    files.push_back({"ImgCenterPlist", TabStripPiece(Main("ImgCenterPlist").Width, false, false)});
    files.push_back({"ImgRigthPlist", TabStripPiece(Main("ImgRigthPlist").Width, false, true)});
    // The argument is the index of the lit segment and has to agree with the component's tab.
    files.push_back({"Img2Pl1", PlaylistTab(0)});
    files.push_back({"Img2CD", PlaylistTab(1)});
    files.push_back({"Img2PL2", PlaylistTab(2)});
    files.push_back({"ImgOptSleep", BareGlyph(Main("ImgOptSleep"), TGlyph::ArrowDown, TState::Normal)});
    files.push_back({"imgPl", PlayingMark(false)});
    files.push_back({"ImgPz", PlayingMark(true)});
    files.push_back({"ImgPalkaForSkroll", ListBarTrack()});
    files.push_back({"ImgSkroll", ListBarThumb()});
    // The prefix goes only into the entry's name, to tell these apart from components of other
    // windows; MiniBar looks the place up without it. The Welcome entries below are prefixed
    // likewise.
    for (const char* name : {"Imgfon", "ImgLeft", "ImgRigth"}) files.push_back({std::string("Mini") + name, MiniBar(name)});
    files.push_back({"WelcomeImage1", WelcomeBackground()});
    files.push_back({"WelcomeImage2", WelcomeButton("Image2", "START", true)});
    files.push_back({"WelcomeImage3", WelcomeButton("Image3", "SKIP", false)});
    files.push_back({"Sorvek", ProgramIcon(kProgramIconSize)});
    return files;
}

}  // namespace skin
