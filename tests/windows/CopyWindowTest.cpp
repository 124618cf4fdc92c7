// The copy window over the real copier: the active playlist copied into the tag-named tree, the
// completion texts, and Start and Stop with their waits.
#include "tests/windows/PlayerWindowsFixture.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "windows/CopyringFiles.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Adds songs on disk and a destination below the start folder to the player windows. The tests
// press the buttons by calling the click handlers, then pump events until the worker's results
// reach Form2.
class CopyWindowTest : public PlayerWindowsTest {
protected:
    // count songs of Artist k as files in the start folder, in the active playlist.
    void PlaylistOf(int count, bool lastMissing = false) {
        std::vector<TSongRow> rows;
        for (int k = 1; k <= count; ++k) {
            const fs::path file = start / ("source" + std::to_string(k) + ".mp3");
            // The missing song still gets its row in the playlist, so exactly one copy fails.
            if (!(lastMissing && k == count)) WriteFileBytes(file, "song " + std::to_string(k));
            // k % 3 gives artists 1, 2, 0 and then 1 again, which spreads the songs over several
            // folders.
            TSongRow row = SongRow(k % 3, file.string());
            row[scTitle] = "Song " + std::to_string(k);
            row[scTrackNumber] = std::to_string(k);
            rows.push_back(row);
        }
        UseSongs(rows);
    }
    // A finished copy shows in three places, which must agree: the worker is let go, Start can be
    // pressed and Edit1 is empty.
    bool Completed() const { return !CopyThread && Form2->Button2->Enabled() && Form2->Edit1->Text().empty(); }

    // Only the path is made here, from the start folder the base class already holds; tests that
    // copy create the directory themselves.
    fs::path out = start / "out";
};

}  // namespace

TEST_F(CopyWindowTest, StartWithoutADestinationAsksAndACancelStartsNothing) {
    // The answers are used up in order: the first click takes the Cancel, the second the OK and
    // then the cancelled folder picker, which makes the three requests counted below.
    TDialogScript dialogs;
    dialogs.Cancel();
    dialogs.AnswerMessageBox(IDOK);
    dialogs.Cancel();  // the folder picker
    Form2->ePath_Copy->SetText("");
    Form2->Button2Click(Form2->Button2);
    Form2->Button2Click(Form2->Button2);
    EXPECT_FALSE(CopyThread);
    ASSERT_EQ(dialogs.Asked().size(), 3u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "You did not select directory");
    EXPECT_EQ(dialogs.Asked()[0].text, "Please OK to select directory or cancel to abort");
    EXPECT_EQ(dialogs.Asked()[2].kind, TDialogRequest::kFolder);
    EXPECT_EQ(Form2->Button2->Caption(), "Start");
}

TEST_F(CopyWindowTest, CopiesThePlaylistAndNamesTheFailuresInTheClosingMessage) {
    PlaylistOf(4, true);
    fs::create_directory(out);
    Form2->ePath_Copy->SetText(out.string());
    Form2->S_Copy_Artist->SetItemIndex(0);
    Form2->S_Copy_Albom->SetItemIndex(1);
    Form2->S_Copy_Title->SetItemIndex(3);
    TDialogScript dialogs;
    Form2->Button2Click(Form2->Button2);
    EXPECT_EQ(Form2->Button2->Caption(), "Stop");
    Form1->List().Count = 0;  // the worker has its own copy of the songs
    // The closing message comes through the window's events, so the test has to pump them. ASSERT
    // stops it here, as the next lines read the first request.
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Asked().empty(); }));
    EXPECT_EQ(dialogs.Asked()[0].caption, "Copyring files is finished");
    EXPECT_EQ(dialogs.Asked()[0].text, "1 of the files could not be copied. Familiarize with statistics and press OK");
    EXPECT_EQ(ReadFileBytes(out / "Artist 1" / "2001 - Album" / "01 - Artist 1 - Song 1.mp3"), "song 1");
    EXPECT_EQ(ReadFileBytes(out / "Artist 2" / "2001 - Album" / "02 - Artist 2 - Song 2.mp3"), "song 2");
    EXPECT_EQ(ReadFileBytes(out / "Artist 0" / "2001 - Album" / "03 - Artist 0 - Song 3.mp3"), "song 3");
    // The failed song leaves no file under its name either.
    EXPECT_FALSE(fs::exists(out / "Artist 1" / "2001 - Album" / "04 - Artist 1 - Song 4.mp3"));
    EXPECT_TRUE(Completed());
    EXPECT_EQ(Form2->Button2->Caption(), "Start");

    // The same first song goes to the same name as before, so this also shows that a file already
    // there does not count as a failure.
    PlaylistOf(1);
    Form2->Button2Click(Form2->Button2);
    ASSERT_TRUE(PumpUntil([&] { return dialogs.Asked().size() == 2; }));
    EXPECT_EQ(dialogs.Asked()[1].caption, "Copyring files is finished successfully");
    EXPECT_EQ(dialogs.Asked()[1].text, "Familiarize with statistics and press OK");
    EXPECT_EQ(dialogs.Asked()[1].flags, MB_OK | MB_ICONQUESTION);
}

TEST_F(CopyWindowTest, AStoppedCopyKeepsStartDisabledUntilItsWorkerHasEnded) {
    PlaylistOf(3);
    fs::create_directory(out);
    Form2->ePath_Copy->SetText(out.string());
    Form2->S_Copy_Artist->SetItemIndex(1);
    Form2->S_Copy_Albom->SetItemIndex(2);
    Form2->S_Copy_Title->SetItemIndex(4);
    // Set on the worker's thread and read on the test's, hence atomic.
    std::atomic<bool> paused{false};
    Form2->PrepareWorker = [&](TFileRenamer& worker) {
        worker.BeforeSong = [&](size_t song) {
            // Songs are counted from 0, so the pause falls before the second one.
            if (song == 1) {
                // Paused first and reported second: the other way round, the click below could
                // find the worker still running and suspend it instead of letting it continue.
                worker.SetPaused(true);
                paused = true;
            }
        };
    };
    TDialogScript dialogs;
    Form2->Button2Click(Form2->Button2);
    ASSERT_TRUE(PumpUntil([&] { return bool(paused); }));
    Form2->Button1Click(Form2->Button1);  // continue
    EXPECT_EQ(Form2->Button1->Caption(), "Suspend");
    Form2->Button1Click(Form2->Button1);  // suspend again
    EXPECT_EQ(Form2->Button1->Caption(), "Continue");
    // The worker is suspended at this point, so the stop has to wake it as well; otherwise it
    // would never end and Start would stay disabled.
    Form2->Button2Click(Form2->Button2);  // stop
    // The window lets go of the worker at once, but Start waits for its end, so a new copy cannot
    // begin beside the old one.
    EXPECT_FALSE(CopyThread);
    EXPECT_FALSE(Form2->Button2->Enabled());
    EXPECT_EQ(Form2->Button1->Caption(), "Suspend");
    ASSERT_TRUE(PumpUntil([] { return Form2->Button2->Enabled(); }));
    EXPECT_TRUE(dialogs.Asked().empty());
    EXPECT_TRUE(Form2->Edit2->Text().empty());
}

TEST_F(CopyWindowTest, AnExceptionInTheCopyStillEndsItAsTheWindowExpects) {
    PlaylistOf(3);
    fs::create_directory(out);
    Form2->ePath_Copy->SetText(out.string());
    Form2->PrepareWorker = [](TFileRenamer& worker) {
        worker.BeforeSong = [](size_t song) {
            if (song == 1) throw std::runtime_error("broken");
        };
    };
    TDialogScript dialogs;
    Form2->Button2Click(Form2->Button2);
    ASSERT_TRUE(PumpUntil([&] { return !dialogs.Asked().empty(); }));
    // The throw comes before the second song, yet all three count as failed: the first was only
    // staged, and its batch had not been put in place.
    EXPECT_EQ(dialogs.Asked()[0].text, "3 of the files could not be copied. Familiarize with statistics and press OK");
    EXPECT_TRUE(Completed());

    // Thrown after a Stop: Start comes back once the worker has ended.
    std::atomic<bool> reached{false}, stopped{false};
    Form2->PrepareWorker = [&](TFileRenamer& worker) {
        worker.BeforeSong = [&](size_t song) {
            if (song != 1) return;
            reached = true;
            // Holds the worker until Stop has been pressed, so that the throw surely comes after
            // it. The wait ends after 10000 rounds of a millisecond or more, so a failed test does
            // not hang.
            for (int i = 0; i < 10000 && !stopped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            throw std::runtime_error("broken");
        };
    };
    Form2->Button2Click(Form2->Button2);
    ASSERT_TRUE(PumpUntil([&] { return bool(reached); }));
    Form2->Button2Click(Form2->Button2);  // stop
    // Certain to be seen, because the worker is still held in its wait and cannot have ended.
    EXPECT_FALSE(Form2->Button2->Enabled());
    // Set only after the stop; the pumping that follows also keeps the captured flags alive until
    // the worker is done with them.
    stopped = true;
    ASSERT_TRUE(PumpUntil([] { return Form2->Button2->Enabled(); }));
    EXPECT_EQ(dialogs.Asked().size(), 1u);  // a stopped copy tells nothing
    EXPECT_FALSE(CopyThread);
}

TEST_F(CopyWindowTest, ACopyOnScreenMidRun) {
    // Pausing 40 songs into the second batch makes the two displays differ: the count moves by
    // batches, the bar by songs.
    const int batch = int(TFileRenamer::kBatchSongs), pauseAt = batch + 40;
    PlaylistOf(batch + 100);
    fs::create_directory(out);
    Form2->ePath_Copy->SetText(out.string());
    Form2->PrepareWorker = [&](TFileRenamer& worker) {
        // This hook runs after PrepareWorker has returned. The captured reference is to the worker
        // itself, which is still there, and pauseAt is copied in.
        worker.BeforeSong = [&worker, pauseAt](size_t song) {
            if (song == size_t(pauseAt)) worker.SetPaused(true);
        };
    };
    TDialogScript dialogs;
    Form2->Show();
    Form2->Button2Click(Form2->Button2);
    // Paused before song pauseAt: the bar shows the songs staged so far, the count the first
    // batch, which is in place.
    ASSERT_TRUE(PumpUntil([&] {
        // The pause is seen on the worker directly, while the text and the bar follow through
        // events, so all three are awaited together before the picture is taken.
        return CopyThread->IsPaused() && Form2->Edit2->Text() == std::to_string(batch) &&
               Form2->ProgressBar1->Position() == pauseAt;
    }));
    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    // Only the saving is checked; the picture is there to be looked at and is not compared.
    EXPECT_TRUE(Form2->grab().save(QString::fromStdString((shots / "copy-window-running.png").string()), "PNG"));
    // The exit stops the paused copy and waits for its worker.
    delete Form2;
    // The worker has ended by now, so the files counted next can no longer change.
    EXPECT_FALSE(CopyThread);
    int copied = 0;
    // The walk also meets the artist and album folders, which are left out. A staged file left
    // behind would raise the count.
    for (const auto& entry : fs::recursive_directory_iterator(out)) copied += entry.is_regular_file();
    // A stop still puts the 40 songs staged in the second batch in place, unlike the exception
    // above, which loses its batch.
    EXPECT_EQ(copied, pauseAt);  // the songs before the pause, none after
}
