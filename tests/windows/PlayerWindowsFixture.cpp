/*
 * Builds a complete player inside the test process, in a temporary start folder, on silent sound
 * and a clock moved by hand. SetUp makes the folders and services before the windows, and TearDown
 * takes them down again along with the process-wide state they touched. In between, tests fill the
 * playlist with UseSongs and move time with Advance, or use PumpUntil when another thread has to
 * get its work done.
 */
#include "tests/windows/PlayerWindowsFixture.h"

#include <algorithm>
#include <thread>

#include "platform/audio/Output.h"
#include "tests/support/AudioFixtures.h"
#include "windows/DataFolders.h"
#include "windows/PlayerStart.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Vintar.h"

namespace fs = std::filesystem;

void PlayerWindowsTest::SetUp() {
    ASSERT_TRUE(CreateDataFolders(start.path()));
    // The new Pictures and Lang folders make way for links to the built skin and the source
    // language files; remove takes an empty folder only, remove_all also a filled one.
    fs::remove(start / "Pictures");
    fs::create_directory_symlink(testsupport::BinaryDir() / "assets" / "skin" / "Pictures", start / "Pictures");
    fs::remove_all(start / "Lang");
    fs::create_directory_symlink(testsupport::SourceDir() / "assets" / "Lang", start / "Lang");
    // Kept before the change of folder, so TearDown can restore it.
    previousFolder = fs::current_path();
    fs::current_path(start.path());
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""}, sound);
    timers = std::make_unique<TManualClock>();
    SetPowerService(power);
    PrepareStartFolder();
    StartReadingSlotFiles(start.path());
    CreatePlayerWindows();
    StartPlayer();
    Form1->Show();
}

void PlayerWindowsTest::TearDown() {
    // Works on a copy of the list, from the last form to the first, so deleting forms does not
    // disturb the loop.
    std::vector<TForm*> forms = Application.Forms();
    for (auto form = forms.rbegin(); form != forms.rend(); ++form) delete *form;
    timers.reset();
    audio::CloseOutput();
    SetPowerService(nullptr);
    // Clears the end request a test may have left, which would otherwise carry over into the next
    // test.
    Application.CancelTerminate();
    fs::current_path(previousFolder);
}

TSongRow PlayerWindowsTest::SongRow(int k, const std::string& path, int32_t durationMs) {
    TSongRow row{};
    row.Set(scArtist, "Artist " + std::to_string(k));
    row.Set(scAlbum, "Album");
    row.Set(scTitle, "Song " + std::to_string(k));
    row.Set(scYear, "2001");
    row.Set(scBitRate, "128");
    row.Set(scDuration, std::to_string(durationMs));
    row.Set(scChannelMode, "Stereo");
    row.Set(scPath, path);
    row.Set(scFileSize, "1048576");
    return row;
}

void PlayerWindowsTest::UseSongs(const std::vector<TSongRow>& rows) {
    TMasPLayList& list = Form1->List();
    // Songs belong at 1 to Count with a blank row at each end: two songs give four rows.
    list.Rows.assign(1, TSongRow{});
    list.Rows.insert(list.Rows.end(), rows.begin(), rows.end());
    list.Rows.resize(rows.size() + 2);
    list.Count = int32_t(rows.size());
    Form1->ClearPlaylistBoxes();
    Form1->FillPlaylistBox(0, 1, list.Count);
    Form1->Model.UpdateTotalTime();
}

std::string PlayerWindowsTest::Fixture(const std::string& name, const std::string& as) {
    const fs::path target = start / as;
    fs::copy_file(testsupport::AudioFixture(name), target, fs::copy_options::overwrite_existing);
    return target.string();
}

bool PlayerWindowsTest::PumpUntil(const std::function<bool()>& done) {
    // Gives up after 20000 rounds of at least 1 ms, some 20 seconds; done is asked once more
    // afterwards, so it must bear repeated calls.
    for (int i = 0; i < 20000 && !done(); ++i) {
        Application.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void PlayerWindowsTest::Advance(std::chrono::milliseconds step) {
    // The sound moves before the timers, so a timer that fires finds it at its new position.
    sound->Advance(step);
    timers->Advance(uint64_t(step.count()));
}

std::vector<std::string> PlayerWindowsTest::MainLines() { return Form1->ListBox5->Items().ToVector(); }
std::vector<std::string> PlayerWindowsTest::ListLines() { return Vantir->ListBox6->Items().ToVector(); }

void PlayerWindowsTest::SetLineOptions(bool numbering, bool titleOnly) {
    SorvekPreferences->PlayList_Indexin->SetChecked(numbering);
    (titleOnly ? SorvekPreferences->Name_PlayList_T : SorvekPreferences->Name_PlayList_A_T)->SetChecked(true);
}
