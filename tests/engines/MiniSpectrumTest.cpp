/*
 * Tests the spectrum control TMiniSpectrum by itself, then as the analyser that TFmod places on a
 * panel. Draw takes 512 magnitudes from SpectrumSource, turns them into 128 levels and paints
 * these into the back buffer, from which the tests read pixels. Column writes a pixel column as
 * text and GradientFrom writes the text expected, so a bar's height and colours are compared in
 * one step. The last test draws real music and saves pictures of the result.
 */
#include "engines/spectrum.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engines/FmodEngine.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "tests/engines/EngineFixture.h"

using namespace std::chrono_literals;

namespace {

// Row 0 is RGB(255, 16, 0) and green grows by 16 a row. Row 15 would reach 256, which a byte would
// turn into 0, hence the limit of 255. The 17 colours all differ, so a colour identifies its row.
TColor GradientRow(int row) { return row == 16 ? RGB(239, 255, 0) : RGB(255, uint8_t(std::min(16 * (row + 1), 255)), 0); }

// Reads from a copy, because the canvas is not asked of the constant bitmap itself.
TColor PixelOf(const TBitmap& bitmap, int x, int y) {
    TBitmap copy(bitmap);
    return copy.Canvas().Pixel(x, y);
}

// The colours of column x from the top, with the gradient's rows as their numbers and black as '.'.
std::string Column(const TBitmap& bitmap, int x) {
    std::string text;
    for (int y = 0; y < bitmap.Height(); ++y) {
        TColor c = PixelOf(bitmap, x, y);
        if (c == clBlack) {
            text += '.';
            continue;
        }
        int row = 0;
        while (row < 17 && GradientRow(row) != c) ++row;
        // A question mark stands for a colour that is neither black nor in the gradient, so a
        // wrong colour fails the comparison instead of passing for a row.
        text += row < 17 ? char('a' + row) : '?';
    }
    return text;
}

// Rows y.. of the gradient as Column shows them, on a control of the gradient's height.
std::string GradientFrom(int y) {
    // GradientFrom(9) is nine dots followed by the letters j to q.
    std::string text(size_t(y), '.');
    for (int row = y; row < 17; ++row) text += char('a' + row);
    return text;
}

bool AnyWindowShown() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return true;
    return false;
}

class MiniSpectrumTest : public testing::Test {
protected:
    void SetUp() override {
        spectrum.SpectrumSource = [this] { return magnitudes.data(); };
        spectrum.SetEnabled(true);
    }
    // Sets the first bin of level `level`.
    void SetLevelBin(int level, float magnitude, int bin = 0) { magnitudes[size_t(4 * level + bin)] = magnitude; }

    // Four bins to a level: level 127 with bin 3 is index 511, the last one.
    std::vector<float> magnitudes = std::vector<float>(512, 0.0f);
    // Declared after the magnitudes, so it is destroyed before the data its source reads.
    TMiniSpectrum spectrum{nullptr};
};

TEST(MiniSpectrum, IsMadeBlackSmallDisabledAndNeverAWindowOfItsOwn) {
    TMiniSpectrum spectrum(nullptr);
    EXPECT_EQ(spectrum.Width(), 248);
    EXPECT_EQ(spectrum.Height(), 17);
    EXPECT_EQ(spectrum.Color(), clBlack);
    EXPECT_FALSE(spectrum.Enabled());
    EXPECT_EQ(spectrum.Style(), ssSmooth);
    EXPECT_FLOAT_EQ(spectrum.Scale, 10.0f);
    // Disabled, the FFT unit rests; enabled, it works.
    EXPECT_EQ(FSOUND_DSP_GetSpectrum(), nullptr);
    spectrum.SetEnabled(true);
    EXPECT_NE(FSOUND_DSP_GetSpectrum(), nullptr);
    // Neither drawing nor repainting may make a control without a parent appear; the events are
    // processed so that a window on its way would show up.
    spectrum.Draw();
    spectrum.Repaint();
    QApplication::processEvents();
    EXPECT_FALSE(spectrum.isVisible());
    EXPECT_FALSE(AnyWindowShown());
    spectrum.SetEnabled(false);
    EXPECT_EQ(FSOUND_DSP_GetSpectrum(), nullptr);
    // The gradient: red growing greener downwards, yellow at the bottom, a black fourth column.
    for (int row = 0; row < 17; ++row) {
        // Three coloured columns and a black one: block style relies on the fourth as the gap
        // between its bars.
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(spectrum.GradientBitmap(), x, row), GradientRow(row)) << row;
        EXPECT_EQ(PixelOf(spectrum.GradientBitmap(), 3, row), clBlack) << row;
    }
}

TEST_F(MiniSpectrumTest, LevelsAreTheLargestOfFourBinsScaledAndAtMostOne) {
    // With the scale of 10, 0.05 gives 0.5. Level 1 takes the larger of 0.02 and 0.03, so 0.3, and
    // level 2 would be 2 but stops at 1. A negative magnitude and one that is not a number both
    // count as 0.
    SetLevelBin(0, 0.05f);
    SetLevelBin(1, 0.02f, 1);
    SetLevelBin(1, 0.03f, 3);
    SetLevelBin(2, 0.2f);
    SetLevelBin(3, -0.1f);
    SetLevelBin(4, std::numeric_limits<float>::quiet_NaN());
    SetLevelBin(127, 0.07f, 3);
    spectrum.Draw();
    const auto& levels = spectrum.Levels();
    EXPECT_FLOAT_EQ(levels[0], 0.5f);
    EXPECT_FLOAT_EQ(levels[1], 0.3f);
    EXPECT_FLOAT_EQ(levels[2], 1.0f);
    EXPECT_FLOAT_EQ(levels[3], 0.0f);
    EXPECT_FLOAT_EQ(levels[4], 0.0f);
    EXPECT_FLOAT_EQ(levels[127], 0.7f);
    // The scale is read at each Draw: the same 0.05 now gives 1.
    spectrum.Scale = 20.0f;
    spectrum.Draw();
    EXPECT_FLOAT_EQ(spectrum.Levels()[0], 1.0f);
    // No spectrum to be had: nothing shows.
    spectrum.SpectrumSource = [] { return nullptr; };
    spectrum.Draw();
    EXPECT_FLOAT_EQ(spectrum.Levels()[0], 0.0f);
}

TEST_F(MiniSpectrumTest, SmoothColumnsShowTheGradientFromTheirTopRowDown) {
    SetLevelBin(10, 0.05f);  // level 0.5: 17 - 8 = row 9
    SetLevelBin(20, 0.2f);   // limited to 1.0: the whole height
    SetLevelBin(30, 0.006f); // 0.06 x 17 is 1 pixel
    spectrum.Draw();
    const TBitmap& buffer = spectrum.BackBuffer();
    EXPECT_EQ(Column(buffer, 10), GradientFrom(9));
    EXPECT_EQ(Column(buffer, 20), GradientFrom(0));
    EXPECT_EQ(Column(buffer, 30), GradientFrom(16));
    // A level has one column, at its own number. There are 128 levels for 248 columns, so those
    // from 128 on stay black.
    for (int x : {0, 9, 11, 19, 21, 127, 128, 247}) EXPECT_EQ(Column(buffer, x), std::string(17, '.')) << x;
}

TEST_F(MiniSpectrumTest, BlocksShowTheLargestOfFourLevelsFromTheGroupsLastColumnOn) {
    spectrum.SetStyle(ssBlock);
    // Levels 5 and 6 belong to the group 4 to 7; the larger, 0.5, sets the height of 17 - 8 = 9
    // rows down.
    SetLevelBin(5, 0.05f);
    SetLevelBin(6, 0.03f);
    SetLevelBin(127, 0.2f);
    spectrum.Draw();
    const TBitmap& buffer = spectrum.BackBuffer();
    // Levels 4..7 end at 7: columns 7 to 9 coloured, column 10 the gradient's black one.
    for (int x = 0; x < 7; ++x) EXPECT_EQ(Column(buffer, x), std::string(17, '.')) << x;
    for (int x = 7; x < 10; ++x) EXPECT_EQ(Column(buffer, x), GradientFrom(9)) << x;
    EXPECT_EQ(Column(buffer, 10), std::string(17, '.'));
    EXPECT_EQ(Column(buffer, 11), std::string(17, '.'));
    // The last group, 124 to 127, starts at its own last column as well and so reaches past the
    // number of levels. Its 0.2 is limited to 1 and fills the height.
    for (int x = 127; x < 130; ++x) EXPECT_EQ(Column(buffer, x), GradientFrom(0)) << x;
    EXPECT_EQ(Column(buffer, 130), std::string(17, '.'));
}

TEST_F(MiniSpectrumTest, ChangingTheStyleClearsTheLevels) {
    SetLevelBin(3, 0.05f);
    spectrum.Draw();
    ASSERT_FLOAT_EQ(spectrum.Levels()[3], 0.5f);
    spectrum.SetStyle(ssSmooth);  // no change
    EXPECT_FLOAT_EQ(spectrum.Levels()[3], 0.5f);
    // The levels are cleared by the change itself, without a Draw in between; setting the style it
    // already has leaves them alone.
    spectrum.SetStyle(ssBlock);
    EXPECT_FLOAT_EQ(spectrum.Levels()[3], 0.0f);
}

TEST_F(MiniSpectrumTest, DisabledItShowsTheInvitationCentredAndKeepsItsLevels) {
    SetLevelBin(10, 0.05f);
    spectrum.Draw();
    spectrum.SetEnabled(false);
    // A magnitude that would give level 1 if it were read. The level stays 0.5, so a disabled Draw
    // does not go to the source.
    SetLevelBin(10, 0.2f);
    spectrum.Draw();
    EXPECT_FLOAT_EQ(spectrum.Levels()[10], 0.5f);
    const TBitmap& buffer = spectrum.BackBuffer();
    // The bounds start crossed over: with no text found, right - left is -249 and the assertion
    // below fails.
    int left = buffer.Width(), right = -1, top = buffer.Height(), bottom = -1;
    for (int y = 0; y < buffer.Height(); ++y)
        for (int x = 0; x < buffer.Width(); ++x) {
            TColor c = PixelOf(buffer, x, y);
            if (c == clBlack) continue;
            // White text, its edges smoothed into grey.
            EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(right - left, 60) << "no text";
    // Columns 0 to 247 have their middle at 123.5, rows 0 to 16 theirs at 8. The margin allows for
    // the shape of the letters.
    EXPECT_NEAR((left + right) / 2.0, 123.5, 2.5);
    EXPECT_NEAR((top + bottom) / 2.0, 8.0, 2.5);
    EXPECT_EQ(PixelOf(buffer, 20, 10), clBlack);  // the column is not drawn
}

TEST_F(MiniSpectrumTest, TheBackBufferFollowsTheSizeAndTheGradientSpansTheHeight) {
    TForm form("TSpectrumForm", false);
    form.SetBounds(0, 0, 400, 100);
    form.Show();
    spectrum.SetParent(&form);
    spectrum.Show();
    spectrum.SetBounds(0, 0, 300, 34);
    QApplication::processEvents();
    EXPECT_EQ(spectrum.BackBuffer().Width(), 300);
    EXPECT_EQ(spectrum.BackBuffer().Height(), 34);
    SetLevelBin(2, 0.05f);  // 34 - 17 = row 17, the gradient's row 8
    spectrum.Draw();
    std::string column = Column(spectrum.BackBuffer(), 2);
    EXPECT_EQ(column.substr(0, 17), std::string(17, '.'));
    // The 17 gradient rows are stretched over 34, two pixels each: pixel 17 shows row 8, letter i,
    // and pixel 33 row 16, letter q.
    EXPECT_EQ(column[17], 'i');
    EXPECT_EQ(column[33], 'q');
    // The form would take its child controls with it when it goes, but this one belongs to the
    // fixture, so it is detached first.
    spectrum.SetParent(nullptr);
}

TEST(FmodAnalyser, GoesOntoThePanelFillingItEnabledInBlocks) {
    // There is no engine fixture here, so the test opens a silent output itself and closes it
    // after the engine is gone.
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    auto fmod = std::make_unique<TFmod>(kNoWindow);
    // Held by pointer so that the form can be destroyed in the middle of the test, while the
    // engine lives on.
    auto form = std::make_unique<TForm>("TAnalyserForm", false);
    form->SetBounds(0, 0, 400, 100);
    TPanel* panel = new TPanel(form.get());
    panel->SetBounds(10, 10, 248, 17);
    form->Show();
    fmod->SetSpectrumParent(panel);
    QApplication::processEvents();
    TMiniSpectrum* analyser = fmod->Analyser();
    EXPECT_EQ(analyser->Parent(), panel);
    EXPECT_EQ(analyser->BoundsRect(), panel->ClientRect());
    EXPECT_TRUE(analyser->isVisible());
    EXPECT_TRUE(analyser->Enabled());
    // The control starts out disabled and smooth; giving it a panel enables it and turns it to
    // blocks.
    EXPECT_EQ(analyser->Style(), ssBlock);
    fmod->SpectrumOff();
    EXPECT_FALSE(analyser->Enabled());
    fmod->SpectrumOn();
    EXPECT_TRUE(analyser->Enabled());
    // Without a panel it goes back into hiding, not onto the desktop.
    fmod->SetSpectrumParent(nullptr);
    EXPECT_FALSE(analyser->isVisible());
    // The panel may go first and take the control with it.
    fmod->SetSpectrumParent(panel);
    // The form destroys the panel and the control on it, so `analyser` must not be used from here
    // on. The engine has to notice: it reports no analyser, and drawing does nothing harmful.
    form.reset();
    EXPECT_EQ(fmod->Analyser(), nullptr);
    fmod->DrawSpectrum();
    fmod.reset();
    audio::CloseOutput();
}

class FmodAnalyserScreenshot : public EngineTest {};

TEST_F(FmodAnalyserScreenshot, DrawsMusicPlayingThroughTheEngine) {
    // Declared before the form, so the form goes first at the end and takes the analyser along,
    // the order tried in the test above.
    TFmod fmod(kNoWindow);
    TForm form("TAnalyserForm", false);
    form.SetBounds(0, 0, 248, 17);
    TPanel* panel = new TPanel(&form);
    panel->SetAlign(alClient);
    form.Show();
    fmod.SetSpectrumParent(panel);
    fmod.Play(testsupport::AudioFixture("chords.mp3").string(), 0, false);
    Advance(1550ms);  // the F chord has just begun
    fmod.DrawSpectrum();
    QApplication::processEvents();
    const auto& levels = fmod.Analyser()->Levels();
    // The first 8 levels cover the lowest 32 bins, where the music is strong; the topmost level
    // stays nearly empty.
    EXPECT_GT(*std::max_element(levels.begin(), levels.begin() + 8), 0.5f);  // the bass and the chord
    EXPECT_LT(levels[127], 0.1f);
    // Grabs the panel with what lies on it, so the picture shows the control as placed, not just
    // its back buffer.
    QImage shot = panel->grab().toImage();
    // As it is, and four times as large for looking at.
    const std::string file = (testsupport::BinaryDir() / "spectrum-fmod").string();
    EXPECT_TRUE(shot.save(QString::fromStdString(file + ".png")));
    EXPECT_TRUE(shot.scaled(shot.size() * 4).save(QString::fromStdString(file + "-x4.png")));
}

}  // namespace
