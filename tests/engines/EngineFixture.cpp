/*
 * Prepares the audio output, the CD drive setting and the sound files for each engine test, all
 * tied to one manual clock and one temporary folder.
 */
#include "tests/engines/EngineFixture.h"

#include <cstdlib>

#include "tests/support/CdImage.h"

void EngineTest::SetUp() {
    ::setenv("SORVEK_CDROM", "D=synthetic:1500,75", 1);
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""}, clock);
    audio::SetMasterVolume(1.0f);  // an earlier test in the same process may have turned it down
}

void EngineTest::InsertDisc() {
    std::filesystem::path disc = dir / "disc.cue";
    // On failure this leaves only InsertDisc, with the drive setting unchanged; the calling test
    // goes on.
    ASSERT_TRUE(testsupport::MakeCdImage(disc, "20 1 1 1 1 1 1 1 1 1"));
    ::setenv("SORVEK_CDROM", ("D=" + disc.string()).c_str(), 1);
}

void EngineTest::TearDown() { audio::CloseOutput(); }

std::filesystem::path EngineTest::RecordToWav() {
    std::filesystem::path file = dir / "out.wav";
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Wave, file.string()}, clock);
    return file;
}

std::string EngineTest::CopyAs(const std::string& fixture, const std::string& name) {
    std::filesystem::path target = dir / name;
    // Overwriting lets a test reuse a name, as a loop does with before.mp3.
    std::filesystem::copy_file(testsupport::AudioFixture(fixture), target, std::filesystem::copy_options::overwrite_existing);
    return target.string();
}
