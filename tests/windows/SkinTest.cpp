// The windows drawn from the default skin: the loaders' slots, a missing file, the design pictures.
#include "tests/windows/PlayerWindowsFixture.h"

#include "windows/Eq.h"
#include "windows/MiniForm.h"
#include "windows/SkinLoader.h"
#include "windows/Vintar.h"
#include "windows/WindowLayouts.h"

namespace fs = std::filesystem;

namespace {

using SkinTest = PlayerWindowsTest;

bool SameImage(const TPicture& a, const TPicture& b) {
    return !a.Empty() && !b.Empty() && a.Graphic()->Image() == b.Graphic()->Image();
}

}  // namespace

TEST_F(SkinTest, EveryWindowLoadsItsWholeSkin) {
    const fs::path skin = start / "Pictures";
    EXPECT_TRUE(LoadMainSkin(*Form1, skin).empty());
    EXPECT_TRUE(LoadMiniSkin(*MinFrm, skin).empty());
    EXPECT_TRUE(LoadListSkin(*Vantir, skin).empty());
    EXPECT_TRUE(LoadEqSkin(*Equalizer, skin).empty());

    TMegaImage& play = *Form1->ImgPlayPause;
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(play.Pictures(k)->Empty()) << k;
    EXPECT_TRUE(SameImage(play.Picture(), *play.Pictures(1)));
    EXPECT_TRUE(Form1->ImgClose->Pictures(3)->Empty());  // two files: no pressed picture
    EXPECT_TRUE(SameImage(*Form1->ImgMark->Pictures(2), *Form1->ImgMark->Pictures(3)));
    // The library selector shows the first library; its slots are the three libraries.
    EXPECT_TRUE(SameImage(Form1->ImgCDmp3Libr->Picture(), *Form1->ImgCDmp3Libr->Pictures(1)));
    EXPECT_FALSE(SameImage(*Form1->ImgCDmp3Libr->Pictures(2), *Form1->ImgCDmp3Libr->Pictures(3)));
    // The equalizer's close button: the file without a number is the hover picture.
    EXPECT_TRUE(SameImage(Equalizer->ImgClose->Picture(), *Equalizer->ImgClose->Pictures(1)));
    EXPECT_EQ(Vantir->ImgFon->Picture().Width(), 198);
}

TEST_F(SkinTest, AMissingFileKeepsItsPictureAndLoadingGoesOn) {
    const fs::path skin = start / "broken";
    fs::copy(fs::canonical(start / "Pictures"), skin, fs::copy_options::recursive);
    fs::remove(skin / "play" / "play2.jpg");
    testsupport::WriteFileBytes(skin / "Stop" / "Stop1.jpg", "not a picture");
    TMegaImage& play = *Form1->ImgPlayPause;
    TPicture before = *play.Pictures(2);
    TPicture stopBefore = Form1->ImgStop->Picture();
    EXPECT_EQ(LoadMainSkin(*Form1, skin), (std::vector<std::string>{"play/play2.jpg", "Stop/Stop1.jpg"}));
    EXPECT_TRUE(SameImage(*play.Pictures(2), before));
    EXPECT_FALSE(play.Pictures(3)->Empty());
    EXPECT_TRUE(SameImage(Form1->ImgStop->Picture(), stopBefore));
    EXPECT_FALSE(Form1->ImgPref->Pictures(3)->Empty());  // the last row still loads
}

TEST_F(SkinTest, TheDesignPicturesOfTheListsAreExact) {
    const QImage track = Form1->ImgPalkaForSkroll->Picture().Graphic()->Image();
    ASSERT_EQ(track.size(), QSize(4, 15));
    const QRgb stripes[] = {qRgb(0x9B, 0x59, 0x5D), qRgb(0x5B, 0x1D, 0x20), qRgb(0x50, 0x15, 0x17), qRgb(0x40, 0x0C, 0x0E)};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(track.pixel(x, y), stripes[x]) << x << "," << y;
    EXPECT_EQ(Form1->ImgSkroll->Picture().Graphic()->Image().size(), QSize(10, 63));
    for (TImage* mark : {Form1->imgPl, Form1->ImgPz}) {
        const QImage image = mark->Picture().Graphic()->Image();
        ASSERT_EQ(image.size(), QSize(16, 17));
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(0, 16), qRgb(255, 0, 0));
        EXPECT_NE(image.pixel(5, 8), qRgb(255, 0, 0));  // the mark itself
    }
}

TEST_F(SkinTest, TheMainWindowTakesItsStartSizeAndShape) {
    EXPECT_EQ(Form1->Width(), kMainWidth);
    EXPECT_EQ(Form1->Height(), kMainHeight);
    EXPECT_EQ(Form1->BorderStyle(), bsNone);
    const QRegion shape = Form1->mask();
    EXPECT_TRUE(shape.contains(QPoint(300, 300)));
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));  // the rounded corner
    EXPECT_FALSE(shape.contains(QPoint(685, 300)));
    // The list bars stand at the left of the playlist and of the right artist panel.
    EXPECT_EQ(Form1->ZBKScrollerVr5->Left() + Form1->ZBKScrollerVr5->Width() + 1, Form1->ListBox5->Left());
    EXPECT_EQ(Form1->ZBKScrollerVr2->Left() + Form1->ZBKScrollerVr2->Width() + 1, Form1->ListBox2->Left());
}
