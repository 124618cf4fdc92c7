// The equalizer window: band sliders into the stored gains and the engine, on/off and preset,
// with a band heard on the sound written to a WAV file.
#include "tests/windows/PlayerWindowsFixture.h"

#include "platform/audio/Output.h"
#include "platform/vcl/Input.h"
#include "tests/support/AudioFixtures.h"
#include "windows/Configuration.h"
#include "windows/Eq.h"

using namespace std::chrono_literals;

namespace {

class EqualizerWindowTest : public PlayerWindowsTest {
protected:
    TZBKScrollerVr& Slider(int k) { return *Equalizer->Sliders[size_t(k - 1)]; }
    // The user drags slider k's thumb as far up as it goes.
    void DragToTop(int k) {
        auto& thumb = Slider(k).Scroller().Thumb();
        SendMouseDown(&thumb, mbLeft, {2, 2});
        SendMouseMove(&thumb, {2, -300}, ssLeft);
        SendMouseUp(&thumb, mbLeft, {2, -300});
    }
    void ClickTrack(int k) { SendClick(&Slider(k).Scroller().Track(), {2, 100}); }
};

}  // namespace

TEST_F(EqualizerWindowTest, BandSlidersStoreTheirGainAndTheIdleSliderNone) {
    for (int k = 1; k <= 17; ++k) EXPECT_EQ(Slider(k).LargeChange(), k >= 16 ? 0 : 1) << k;
    DragToTop(16);
    EXPECT_EQ(Slider(16).Position(), 0);
    EXPECT_EQ(EqValues[15], 15);
    ClickTrack(3);
    EXPECT_EQ(EqValues[2], -1);  // one step down is -1 dB

    const TEqValues before = EqValues;
    DragToTop(17);
    ClickTrack(17);
    EXPECT_EQ(Slider(17).Position(), 0);
    EXPECT_EQ(EqValues, before);

    // A track click on slider 16 steps by 0 and still stores its gain again.
    EqValues[15] = 4;
    ClickTrack(16);
    EXPECT_EQ(Slider(16).Position(), 0);
    EXPECT_EQ(EqValues[15], 15);

    // Positions set from code fire nothing.
    EqValues = before;
    for (int k = 1; k <= 16; ++k) Slider(k).SetPosition(30);
    EXPECT_EQ(EqValues, before);
}

TEST_F(EqualizerWindowTest, PresetCentresTheSlidersAndZeroesTheGains) {
    DragToTop(1);
    ClickTrack(9);
    EqValues[16] = 5;  // the file's entries past the bands are not the button's
    Equalizer->ImgPresetClick(Equalizer->ImgPreset);
    for (int k = 1; k <= 16; ++k) {
        EXPECT_EQ(Slider(k).Position(), 15) << k;
        EXPECT_EQ(EqValues[size_t(k - 1)], 0) << k;
    }
    EXPECT_EQ(EqValues[16], 5);
}

TEST_F(EqualizerWindowTest, OnOffTwiceComesBackToTheFirstPictureAndState) {
    const bool first = Engine->EQEnabled();
    const int firstSlot = Equalizer->ImgEnabled->NomPicRealVid;
    EXPECT_EQ(firstSlot, first ? 1 : 2);
    for (bool expected : {!first, first}) {
        SendClick(Equalizer->ImgEnabled, {5, 5});
        EXPECT_EQ(Engine->EQEnabled(), expected);
        EXPECT_EQ(Equalizer->ImgEnabled->NomPicRealVid, expected ? 1 : 2);
        EXPECT_EQ(Equalizer->ImgEnabled->Picture().Graphic()->Image(),
                  Equalizer->ImgEnabled->Pictures(expected ? 1 : 2)->Graphic()->Image());
    }
}

TEST_F(EqualizerWindowTest, CloseHidesTheWindow) {
    Equalizer->Show();
    SendClick(Equalizer->ImgClose, {5, 5});
    EXPECT_FALSE(Equalizer->Visible());
    EXPECT_NE(Equalizer, nullptr);
}

// A 16 kHz tone is raised by 15 dB when band 16 goes to the top, and back when the equalizer
// is switched off. A band moved while another engine is chosen is heard once BASS plays again.
TEST_F(EqualizerWindowTest, ABandIsHeardOnTheOutput) {
    testsupport::TempDir out;
    const auto wavFile = out / "eq.wav";
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Wave, wavFile.string()}, sound);
    if (!Engine->EQEnabled()) SendClick(Equalizer->ImgEnabled, {5, 5});
    Form1->ApplyVolume(250);
    UseSongs({SongRow(1, Fixture("tone16k.wav", "tone.mp3"), 3000)});
    Form1->PlayItem(1);
    Advance(500ms);
    DragToTop(16);
    Advance(500ms);
    SendClick(Equalizer->ImgEnabled, {5, 5});
    Advance(500ms);
    auto wav = testsupport::ReadWav16(wavFile);
    const size_t window = 8820;  // 200 ms
    const double flat = testsupport::ToneLevelDb(wav, 16000, 4410, window);
    EXPECT_NEAR(flat, -24.08, 0.3);  // a quarter of full scale at a quarter volume
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 16000, 26460, window) - flat, 15.0, 0.5);
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 16000, 48510, window), flat, 0.3);

    Form1->StopPlayback(0);
    SendClick(Equalizer->ImgEnabled, {5, 5});
    Equalizer->ImgPresetClick(Equalizer->ImgPreset);
    Engine->SetEngine("FMOD");
    DragToTop(16);
    Engine->SetEngine("BASS");
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Wave, wavFile.string()}, sound);
    Form1->PlayItem(1);
    Advance(500ms);
    wav = testsupport::ReadWav16(wavFile);
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 16000, 4410, window) - flat, 15.0, 0.5);
}

TEST_F(EqualizerWindowTest, TakesItsSizeShapeAndSlidersAtCreation) {
    EXPECT_EQ(Equalizer->ClassName(), "TEqualizer");
    EXPECT_EQ(Equalizer->Width(), 367);
    EXPECT_EQ(Equalizer->Height(), 187);
    EXPECT_FALSE(Equalizer->Visible());
    const QRegion shape = Equalizer->mask();
    EXPECT_TRUE(shape.contains(QPoint(180, 80)));
    EXPECT_FALSE(shape.contains(QPoint(8, 4)));  // the rounded corner
    EXPECT_FALSE(shape.contains(QPoint(180, 170)));
    for (int k = 1; k <= 17; ++k) {
        EXPECT_EQ(Slider(k).BoundsRect(), Bounds(k == 17 ? 30 : 60 + 18 * (k - 1), 34, 10, 108)) << k;
        EXPECT_EQ(Slider(k).Max(), 30);
    }
}

// A press on the background hands the mouse to the system's move (the capture let go); on a
// button or a slider the control keeps it.
TEST_F(EqualizerWindowTest, OnlyTheBackgroundMovesTheWindow) {
    Equalizer->Show();
    SendMouseDown(Equalizer->ImgFonEq, mbLeft, {150, 140});
    EXPECT_FALSE(Equalizer->ImgFonEq->MouseCapture());
    SendMouseUp(Equalizer->ImgFonEq, mbLeft, {150, 140});
    for (TControl* control : {static_cast<TControl*>(Equalizer->ImgPreset), static_cast<TControl*>(Equalizer->ImgClose),
                              static_cast<TControl*>(&Slider(4).Scroller().Track())}) {
        SendMouseDown(control, mbLeft, {2, 2});
        EXPECT_TRUE(control->MouseCapture()) << control->Name();
        SendMouseUp(control, mbLeft, {2, 2});
    }
}
