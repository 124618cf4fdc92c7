// The skin folder of an installed start folder: every picture the windows load is there and
// decodes.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/vcl/Jpeg.h"
#include "tests/support/TestSupport.h"

namespace {

// The files the main, mini, list and equalizer windows load, and the artist-panel headers.
const char* const kSkinFiles[] = {
    "play/play1.jpg", "play/play2.jpg", "play/play3.jpg", "play/Pause1.jpg", "play/Pause2.jpg", "play/Pause3.jpg",
    "Stop/Stop1.jpg", "Stop/Stop2.jpg", "Stop/Stop3.jpg", "Prev/Prev1.jpg", "Prev/Prev2.jpg", "Prev/Prev3.jpg",
    "Next/Next1.jpg", "Next/Next2.jpg", "Next/Next3.jpg", "strelki/vlevo1.jpg", "strelki/vlevo2.jpg",
    "strelki/vpravo1.jpg", "strelki/vpravo2.jpg", "Analizer/Analizer1.jpg", "Analizer/Analizer2.jpg",
    "Analizer/Analizer3.jpg", "visualization/visualization1.jpg", "visualization/visualization2.jpg",
    "visualization/visualization3.jpg", "CmdPref/CmdPref1.jpg", "CmdPref/CmdPref2.jpg", "CmdPref/CmdPref3.jpg",
    "Repeat/Repeat1.jpg", "Repeat/Repeat2.jpg", "Repeat/Repeat3.jpg", "Undo/Undo1.jpg", "Undo/Undo2.jpg",
    "Undo/Undo3.jpg", "Shuffle/Shuffle1.jpg", "Shuffle/Shuffle2.jpg", "Shuffle/Shuffle3.jpg", "Help/Help1.jpg",
    "Help/Help2.jpg", "Help/Help3.jpg", "Equalizer/Equalizer1.jpg", "Equalizer/Equalizer2.jpg",
    "Equalizer/Equalizer3.jpg", "Library/Library1.jpg", "Library/Library2.jpg", "Library/Library3.jpg",
    "Pref/Pref1.jpg", "Pref/Pref2.jpg", "Pref/Pref3.jpg", "verhnieknopki/x1.jpg", "verhnieknopki/x2.jpg",
    "verhnieknopki/vniz1.jpg", "verhnieknopki/vniz2.jpg", "verhnieknopki/mini1.jpg", "verhnieknopki/mini2.jpg",
    "verhnieknopki/Tray1.jpg", "verhnieknopki/Tray2.jpg", "Mark/Mark1.jpg", "Mark/Mark2.jpg", "LB1LBCDLB2/lb1.jpg",
    "LB1LBCDLB2/lbcd.jpg", "LB1LBCDLB2/lb2.jpg", "sleep/s1.jpg", "sleep/s2.jpg", "FullScreen/F1.jpg",
    "FullScreen/F2.jpg",
    "mini/play1.jpg", "mini/play2.jpg", "mini/Pause1.jpg", "mini/Pause2.jpg", "mini/Stop1.jpg", "mini/Stop2.jpg",
    "mini/Prew1.jpg", "mini/Prew2.jpg", "mini/Next1.jpg", "mini/Next2.jpg", "mini/Pls1.jpg", "mini/Pls2.jpg",
    "MiniPlayList/pls_small.jpg",
    "eq/eqforma.jpg", "eq/Enabled.jpg", "eq/Enabled2.jpg", "eq/Presets.jpg", "eq/Presets2.jpg",
    "Shuffle/close.jpg", "Shuffle/close2.jpg",
    "art_alb_song_pls/art.jpg", "art_alb_song_pls/rus_art.jpg", "art_alb_song_pls/eng_art.jpg",
};

}  // namespace

// Runs the real install step for the skin component into a temporary folder and loads each listed
// picture from there, so a file missing from the installed folder fails just as a damaged one
// does.
TEST(InstalledSkin, EveryPictureIsThereAndDecodes) {
    testsupport::TempDir start;
    // Both paths are quoted because the command goes through a shell, where a blank in a path
    // would split it. Only standard output is discarded, so cmake's error text is still shown.
    const std::string install = "cmake --install " + testsupport::ShellQuote(testsupport::BinaryDir().string()) +
                                " --prefix " + testsupport::ShellQuote(start.path().string()) + " --component skin >/dev/null";
    ASSERT_EQ(testsupport::RunCommand(install), 0);
    for (const char* file : kSkinFiles) {
        SCOPED_TRACE(file);
        // A new object per file, so a size left from the previous picture can't satisfy the width
        // check when a load fails.
        TJPEGImage picture;
        // An expectation, not an assertion, so one bad picture doesn't hide the ones after it.
        EXPECT_NO_THROW(picture.LoadFromFile((start / "Pictures" / file).string()));
        EXPECT_GT(picture.Width(), 0);
    }
    TJPEGImage background;
    background.LoadFromFile((start / "Pictures/eq/eqforma.jpg").string());
    EXPECT_EQ(background.Width(), 351);
    EXPECT_EQ(background.Height(), 158);
}

TEST(InstalledStartFolder, HoldsTheProgramIconAndTheHelpPageInBothLanguages) {
    testsupport::TempDir start;
    const std::string install = "cmake --install " + testsupport::ShellQuote(testsupport::BinaryDir().string()) +
                                " --prefix " + testsupport::ShellQuote(start.path().string());
    // Both components go into the same prefix, one cmake run each. An assertion in the loop leaves
    // the whole test, and the streamed name tells which component failed.
    for (const char* component : {"skin", "help"})
        ASSERT_EQ(testsupport::RunCommand(install + " --component " + component + " >/dev/null"), 0) << component;
    const QImage icon(QString::fromStdString((start / "Sorvek.png").string()));
    // QImage reports a failed load as a null image of size 0 x 0 rather than by throwing, so this
    // line also catches a missing or unreadable icon.
    EXPECT_EQ(icon.size(), QSize(256, 256));
    // Asks whether the pixel format carries alpha, not whether a pixel is transparent.
    EXPECT_TRUE(icon.hasAlphaChannel());
    const std::string help = testsupport::ReadFileBytes(start / "help" / "help.htm");
    // Matches exact bytes, so changing the order, quoting or spacing of the attributes in the page
    // breaks the test.
    EXPECT_NE(help.find("<section id=\"english\">"), std::string::npos);
    EXPECT_NE(help.find("<section id=\"russian\" class=\"language\" lang=\"ru\">"), std::string::npos);
}
