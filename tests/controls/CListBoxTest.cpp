#include <gtest/gtest.h>

#include <QScrollBar>
#include <optional>

#include "controls/CListBox.h"
#include "platform/vcl/Input.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using namespace controls_test;

constexpr TColor kMarkGreen = RGB(0x20, 0xE0, 0x40);

// What is drawn on one 16-pixel line, from x `from` to x 200.
struct LineInk {
    std::optional<int> firstInk;    // leftmost pixel that is not the background
    std::optional<int> firstGreen;  // leftmost pixel of the mark colour's hue
    std::optional<int> firstWhite;
};

LineInk InkOf(const QImage& image, int line, TColor background, int from = 0) {
    LineInk ink;
    auto keep = [](std::optional<int>& slot, int x) {
        if (!slot || x < *slot) slot = x;
    };
    for (int y = line * 16; y < line * 16 + 16; ++y)
        for (int x = from; x < 200; ++x) {
            QColor c = image.pixelColor(x, y);
            if (QColorToColor(c) == background) continue;
            keep(ink.firstInk, x);
            if (c.green() > c.red() + 60 && c.green() > c.blue() + 60) keep(ink.firstGreen, x);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) keep(ink.firstWhite, x);
        }
    return ink;
}

// A black list of 16-pixel lines in white, six lines high, with more lines than fit.
class CListBoxTest : public testing::Test {
protected:
    CListBoxTest() : list(&form) {
        list.SetBounds(0, 0, 240, 96);
        list.SetItemHeight(16);
        list.SetColor(clBlack);
        list.Font().SetColor(clWhite);
        for (int i = 0; i < 100; ++i) list.Items().Add("Track number " + std::to_string(i));
    }
    TestPictures pictures;
    TestForm form;
    TCListBox list;
};

TEST_F(CListBoxTest, MarkedLineShowsItsGlyphOnTheListColourAndShiftsItsText) {
    EXPECT_EQ(list.MarkIndex(), -2);
    EXPECT_EQ(list.MarkColor(), clRed);
    list.SetItemFont(3, kMarkGreen, clWhite, "Play");
    QImage image = Grab(list);  // no repaint asked for: marking repaints by itself
    EXPECT_EQ(PixelAt(image, 2, 48), clBlack);      // the glyph's red shows the background
    EXPECT_EQ(PixelAt(image, 7, 53), kPlaySquare);  // glyph at (Left + 2, Top)
    EXPECT_EQ(PixelAt(image, 1, 53), clBlack);
    LineInk marked = InkOf(image, 3, clBlack);
    ASSERT_TRUE(marked.firstGreen);
    EXPECT_GE(*marked.firstGreen, 21);  // Left + 5 + glyph width
    EXPECT_LE(*marked.firstGreen, 24);
    for (int line : {2, 4}) {
        LineInk plain = InkOf(image, line, clBlack);
        EXPECT_FALSE(plain.firstGreen) << line;
        ASSERT_TRUE(plain.firstWhite) << line;
        EXPECT_LE(*plain.firstWhite, 3) << line;  // text at Left, no glyph
    }

    list.SetItemFont(3, kMarkGreen, clWhite, "Pause");
    EXPECT_EQ(PixelAt(Grab(list), 7, 53), kPauseSquare);
}

TEST_F(CListBoxTest, SelectedMarkedLineIsWhiteOnTheSelectionColour) {
    list.SetItemFont(1, kMarkGreen, clWhite, "Play");
    SendClick(&list, {100, 20});
    ASSERT_EQ(list.ItemIndex(), 1);
    QImage image = Grab(list);
    TColor selection = ColorToRGB(clHighlight);
    EXPECT_EQ(PixelAt(image, 2, 16), selection);  // the glyph's key takes the selection's brush
    EXPECT_EQ(PixelAt(image, 7, 21), kPlaySquare);
    LineInk marked = InkOf(image, 1, selection, 18);  // right of the glyph
    EXPECT_FALSE(marked.firstGreen);
    ASSERT_TRUE(marked.firstWhite);
    EXPECT_GE(*marked.firstWhite, 21);
}

TEST_F(CListBoxTest, UnmarkingAndMarksWithoutGlyph) {
    list.SetItemFont(2, kMarkGreen, clWhite, "Play");
    list.SetItemFont(-2, kMarkGreen, clWhite, "");
    QImage image = Grab(list);
    for (int line = 0; line < 6; ++line) EXPECT_FALSE(InkOf(image, line, clBlack).firstGreen) << line;
    EXPECT_NE(PixelAt(image, 7, 37), kPlaySquare);

    // An empty state draws the text as a plain list does, two pixels in.
    list.SetItemFont(2, kMarkGreen, clWhite, "");
    LineInk plain = InkOf(Grab(list), 2, clBlack);
    ASSERT_TRUE(plain.firstGreen);
    EXPECT_GE(*plain.firstGreen, 2);
    EXPECT_LE(*plain.firstGreen, 5);

    // Without a picture the marked line falls back to its plain text at Left.
    list.SetItemFont(2, kMarkGreen, clWhite, "Play");
    RegisterPictureSource(nullptr);
    list.Invalidate();
    LineInk fallback = InkOf(Grab(list), 2, clBlack);
    ASSERT_TRUE(fallback.firstGreen);
    EXPECT_LE(*fallback.firstGreen, 3);

    // A mark beyond the lines marks nothing, and clearing the lines keeps the mark.
    list.SetItemFont(500, kMarkGreen, clWhite, "Play");
    list.Items().Clear();
    EXPECT_EQ(list.MarkIndex(), 500);
}

TEST_F(CListBoxTest, NoNativeScrollBarHoweverManyLines) {
    for (int i = 0; i < 2000; ++i) list.Items().Add("More");
    list.SetTopIndex(1000);
    EXPECT_TRUE(list.findChildren<QScrollBar*>().isEmpty());
    QImage image = Grab(list);
    for (int y = 0; y < list.Height(); ++y) ASSERT_EQ(PixelAt(image, 239, y), clBlack) << y;
}

TEST_F(CListBoxTest, KeysAndPressesStillReachTheHandlers) {
    std::vector<int> seen;
    list.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { seen.push_back(list.ItemIndex()); };
    list.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { seen.push_back(list.ItemIndex()); };
    SendClick(&list, {10, 40});
    SendKey(&list, VK_DOWN);
    EXPECT_EQ(seen, (std::vector<int>{2, 2}));
    EXPECT_EQ(list.ItemIndex(), 3);
}

}  // namespace
