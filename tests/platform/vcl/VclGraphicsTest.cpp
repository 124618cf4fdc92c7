/*
 * Draws on small off-screen bitmaps and reads single pixels back to pin down exactly which ones
 * each drawing call touches. The CanvasTest fixture gives every drawing test a fresh white 10 x 10
 * bitmap. The other tests convert colours and fonts and load JPEG data, good, damaged or
 * oversized, built in memory by the test helpers and then cut or patched.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Jpeg.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

using testsupport::EncodeTestJpeg;

// JPEG loses some colour accuracy, so each channel may be off by up to 12: 243 still passes for
// 255, 242 does not.
bool Near(TColor a, TColor b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 12; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) && close(GetBValue(a), GetBValue(b));
}

class CanvasTest : public testing::Test {
protected:
    // The brush stays white after this; a test that fills with another colour sets it first.
    CanvasTest() : bitmap(10, 10) {
        canvas().Brush.Color = clWhite;
        canvas().FillRect(Rect(0, 0, 10, 10));
    }
    TCanvas& canvas() { return bitmap.Canvas(); }
    TColor At(int x, int y) { return canvas().Pixel(x, y); }
    TBitmap bitmap;
};

TEST_F(CanvasTest, FillRectAndRectangleLeaveOutTheRightColumnAndBottomRow) {
    canvas().Brush.Color = clRed;
    // Covers columns 1 to 3 and rows 1 to 2, so 4,2 and 3,3 are the nearest pixels that must stay
    // white.
    canvas().FillRect(Rect(1, 1, 4, 3));
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(3, 2), clRed);
    EXPECT_EQ(At(4, 2), clWhite);
    EXPECT_EQ(At(3, 3), clWhite);
    canvas().Pen.Color = clBlue;
    canvas().Brush.Color = clLime;
    // The border runs along 5 and 8, the brush fills 6 to 7, and 9 is already outside.
    canvas().Rectangle(5, 5, 9, 9);
    EXPECT_EQ(At(5, 5), clBlue);
    EXPECT_EQ(At(8, 8), clBlue);
    EXPECT_EQ(At(6, 6), clLime);
    EXPECT_EQ(At(9, 9), clWhite);
    // With a clear brush only the border is drawn, so the one inner pixel, 1,6, keeps its white.
    canvas().Brush.Style = bsClear;
    canvas().Rectangle(0, 5, 3, 8);
    EXPECT_EQ(At(1, 6), clWhite);
}

TEST_F(CanvasTest, LineToLeavesOutItsEndPointAndMovesThePen) {
    canvas().Pen.Color = clBlack;
    canvas().MoveTo(0, 0);
    // The first line colours columns 0 to 3 only. The pixel at 4,0 comes from the second line,
    // which starts there and stops at 4,3, though the pen ends up at 4,4.
    canvas().LineTo(4, 0);
    canvas().LineTo(4, 4);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(x, 0), clBlack) << x;
    EXPECT_EQ(At(4, 0), clBlack);  // start of the second line
    EXPECT_EQ(At(4, 3), clBlack);
    EXPECT_EQ(At(4, 4), clWhite);
    EXPECT_EQ(canvas().PenPos, (TPoint{4, 4}));
    canvas().SetPixel(9, 9, RGB(1, 2, 3));
    EXPECT_EQ(At(9, 9), RGB(1, 2, 3));
    // A position outside the bitmap reads as -1 and is no error.
    EXPECT_EQ(At(10, 0), -1);
}

TEST_F(CanvasTest, DrawStretchCopyAndBrushCopyWithAColourKey) {
    TBitmap glyph(2, 2);
    glyph.Canvas().Brush.Color = clRed;
    glyph.Canvas().FillRect(Rect(0, 0, 2, 2));
    // The glyph is red but for a blue top right pixel, so a wrong column, row or scale shows up in
    // the checks.
    glyph.Canvas().SetPixel(1, 0, clBlue);
    canvas().Draw(0, 0, glyph);
    EXPECT_EQ(At(0, 0), clRed);
    EXPECT_EQ(At(1, 0), clBlue);
    glyph.Transparent = true;  // the bottom-left pixel's colour (red) is left out
    canvas().Draw(4, 0, glyph);
    EXPECT_EQ(At(4, 0), clWhite);
    EXPECT_EQ(At(5, 0), clBlue);
    canvas().Brush.Color = clYellow;
    // Pixels of the key colour are replaced by the brush colour, so red turns yellow here, whereas
    // the transparent Draw above left the background showing.
    canvas().BrushCopy(Rect(0, 4, 2, 6), glyph, Rect(0, 0, 2, 2), clRed);
    EXPECT_EQ(At(0, 4), clYellow);
    EXPECT_EQ(At(1, 4), clBlue);
    // Switched off again, or the red pixels would be left out of the stretched copy. Each pixel
    // becomes a 2 x 2 block: 9,6 lies in the blue one and 6,9 in a red one.
    glyph.Transparent = false;
    canvas().StretchDraw(Rect(6, 6, 10, 10), glyph);
    EXPECT_EQ(At(9, 6), clBlue);
    EXPECT_EQ(At(6, 9), clRed);
    TBitmap copy(4, 4);
    // Reads the area that BrushCopy has just drawn, so it expects yellow and not the glyph's red.
    copy.Canvas().CopyRect(Rect(0, 0, 2, 2), canvas(), Rect(0, 4, 2, 6));
    EXPECT_EQ(copy.Canvas().Pixel(0, 0), clYellow);
}

TEST_F(CanvasTest, TextIsMeasuredAndDrawnOnTheBrush) {
    canvas().Font.SetName("Verdana");
    // A negative height gives the size of the characters in pixels, without the extra leading of
    // the text cell.
    canvas().Font.SetHeight(-9);
    int width = canvas().TextWidth("Wide text");
    EXPECT_GT(width, canvas().TextWidth("W"));
    TBitmap big(100, 20);
    big.Canvas().Brush.Color = clNavy;
    big.Canvas().Font.SetColor(clWhite);
    big.Canvas().TextOut(0, 0, "M");
    EXPECT_EQ(big.Canvas().Pixel(0, 0), clNavy);  // the brush fills the text cell
    EXPECT_EQ(big.Canvas().PenPos.X, big.Canvas().TextWidth("M"));
    TRect r = Rect(0, 0, 0, 0);
    // This flag only measures: nothing is drawn, and the empty rectangle grows to hold both lines.
    big.Canvas().DrawText("two\nlines", r, DT_CALCRECT);
    EXPECT_EQ(r.Height(), 2 * big.Canvas().TextHeight("x"));
}

TEST(VclColors, SystemAndRgbColours) {
    EXPECT_EQ(ColorToQColor(RGB(0x12, 0x34, 0x56)), QColor(0x12, 0x34, 0x56));
    // A TColor keeps red in its lowest byte, so 0x625DB4 is red B4, green 5D and blue 62.
    EXPECT_EQ(ColorToQColor(0x625DB4), QColor(0xB4, 0x5D, 0x62));
    EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
    EXPECT_EQ(ColorToRGB(clWindow), clWhite);
    EXPECT_EQ(QColorToColor(QColor(255, 0, 0)), clRed);
    EXPECT_EQ(TFont::Substitute("MS Sans Serif"), "DejaVu Sans");
    // Names are matched without regard to case, and a name with no substitute comes back
    // unchanged.
    EXPECT_EQ(TFont::Substitute("verdana"), "DejaVu Sans");
    EXPECT_EQ(TFont::Substitute("DejaVu Serif"), "DejaVu Serif");
    TFont font;
    font.SetSize(10);
    // Ten points at 96 dots per inch are 10 * 96 / 72 = 13.3, rounded to 13 and negative because
    // it is a character height.
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Size(), 10);
    EXPECT_EQ(font.ToQFont().pixelSize(), 13);
}

TEST(VclJpeg, GoodBrokenAndMissingFiles) {
    testsupport::TempDir dir;
    std::string good = EncodeTestJpeg(16, 8);
    testsupport::WriteFileBytes(dir / "good.jpg", good);
    testsupport::WriteFileBytes(dir / "broken.jpg", "GIF89a not a jpeg at all");
    // Forty bytes keep the valid start of the file but lose the image data, unlike the broken
    // file, which is no JPEG from its first byte.
    testsupport::WriteFileBytes(dir / "cut.jpg", good.substr(0, 40));
    testsupport::WriteFileBytes(dir / "picture.gif", "GIF89a");

    TPicture picture;
    picture.LoadFromFile((dir / "good.jpg").string());
    ASSERT_EQ(picture.Width(), 16);
    EXPECT_EQ(picture.Height(), 8);
    TBitmap& bitmap = picture.Bitmap();
    EXPECT_TRUE(Near(bitmap.Canvas().Pixel(1, 1), clRed));
    EXPECT_TRUE(Near(bitmap.Canvas().Pixel(14, 6), clBlue));

    EXPECT_THROW(picture.LoadFromFile((dir / "broken.jpg").string()), EJPEG);
    EXPECT_THROW(picture.LoadFromFile((dir / "cut.jpg").string()), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile((dir / "missing.jpg").string()), EFOpenError);
    EXPECT_THROW(picture.LoadFromFile((dir / "picture.gif").string()), EInvalidGraphic);
    EXPECT_EQ(picture.Width(), 16);  // a failed load keeps the picture
    try {
        TJPEGImage().LoadFromBytes("not a jpeg");
        FAIL();
    } catch (const EJPEG& e) {
        EXPECT_NE(std::string(e.what()).find("Not a JPEG file"), std::string::npos) << e.what();
    }
    EXPECT_THROW(TJPEGImage().LoadFromBytes(""), EJPEG);
    // A header promising 60000 x 60000 pixels is refused before anything is allocated.
    std::string huge = good;
    size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // After the two marker bytes come a two-byte length and one byte of precision, so height and
    // width begin at offset 5, two bytes each with the high one first. EA 60 is 60000.
    huge.replace(frame + 5, 4, "\xEA\x60\xEA\x60");
    try {
        TJPEGImage().LoadFromBytes(huge);
        FAIL();
    } catch (const EPictureTooLarge& e) {
        EXPECT_NE(std::string(e.what()).find("Picture too large (60000x60000)"), std::string::npos) << e.what();
    }
}
TEST(VclJpeg, AProgressivePictureOfMoreThan500ScansIsRefused) {
    // 500 and 501 sit on both sides of the limit. The picture is only 16 x 16, so a refusal cannot
    // come from its size.
    const struct {
        int scans;
        bool refused;
    } cases[] = {{11, false}, {500, false}, {501, true}, {631, true}};
    for (const auto& c : cases) {
        const std::string bytes = testsupport::EncodeProgressiveJpeg(16, 16, c.scans);
        try {
            const QImage image = DecodeJpeg(bytes);
            // Reached only when decoding did not throw; the handler checks the opposite, so each
            // case is judged whichever way it goes.
            EXPECT_FALSE(c.refused) << c.scans;
            EXPECT_EQ(image.size(), QSize(16, 16)) << c.scans;
        } catch (const EPictureTooLarge& e) {
            EXPECT_TRUE(c.refused) << c.scans;
            EXPECT_NE(std::string(e.what()).find("more than 500 scans"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
