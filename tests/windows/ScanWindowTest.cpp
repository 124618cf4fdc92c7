// The scan window over real library build jobs: starting, pausing, stopping, the queued CD scan,
// dropped files and the ends of a job, with dialogs answered by script.
#include "tests/windows/PlayerWindowsFixture.h"

#include <condition_variable>
#include <mutex>

#include "library/LibraryFiles.h"
#include "platform/vcl/Dialogs.h"
#include "platform/win/Drives.h"
#include "tests/library/MusicFiles.h"
#include "windows/Configuration.h"
#include "windows/Sorvek_Tag_Finder.h"

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Holds the scanner of the next job at its start until released.
class TScanHold {
public:
    // The hook blocks whichever thread runs the scanner stage, while the test thread goes on
    // pumping and polls Reached(). It keeps a pointer to this object, so the hold must outlive the
    // job's use of the hook.
    void Attach(CTagAndLib& job) {
        job.SetStageHook([this](TTagJobStage stage, TStagePoint point, size_t) {
            // Other stages and the scanner's later points pass straight through, so files can be
            // found and counted while the scanner is held.
            if (stage != TTagJobStage::Scanner || point != TStagePoint::Begin) return;
            std::unique_lock lock(mutex_);
            reached_ = true;
            changed_.notify_all();
            // Waiting gives up the mutex, which lets Reached() and Release() in. The predicate
            // covers a Release() that came before the wait and wakeups without cause.
            changed_.wait(lock, [this] { return released_; });
        });
    }
    bool Reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    // released_ is not set back, so a second call does no harm, but one hold can stop only one
    // job; HoldNextJob() makes a new one each time.
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, released_ = false;
};

// Drives the real scan window through its click handlers and reads the outcome from three places:
// the controls, the scripted dialogs and the library files on disk. A job needs pumping to move
// on, so tests wait with PumpUntil() or WaitUntilIdle() before they look at results. StartHeld()
// freezes a job at a known point, which makes stopping, pausing and late reports repeatable.
class ScanWindowTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        PlayerWindowsTest::SetUp();
        window = SorvekTagFinder;
    }
    void TearDown() override {
        // A test that ends early on a failed ASSERT may leave the scanner blocked in the hook. It
        // has to be let go before the base class takes the windows down.
        if (hold) hold->Release();
        PlayerWindowsTest::TearDown();
    }
    // A folder of songs by "Artist k" below the start folder.
    fs::path Songs(const std::string& folder, int count, int first = 0) {
        // The number k goes into file name, artist and title, so folders given separate ranges
        // hold different songs: Songs("cd", 3, 10) writes song10.mp3 to song12.mp3 by "Artist 10"
        // to "Artist 12".
        const fs::path path = start / folder;
        fs::create_directories(path);
        for (int k = first; k < first + count; ++k) {
            musicfiles::TTags tags{"Artist " + std::to_string(k), "Album", "Song " + std::to_string(k), "2001", "Rock", 1};
            WriteFileBytes(path / ("song" + std::to_string(k) + ".mp3"), musicfiles::Mp3(tags));
        }
        return path;
    }
    // The next job is held in its scanner until hold->Release().
    void HoldNextJob() {
        // This destroys the hold of the job before, so that job must already have been released
        // and ended.
        hold = std::make_unique<TScanHold>();
        window->PrepareJob = [this](CTagAndLib& job) {
            hold->Attach(job);
            window->PrepareJob = nullptr;
        };
    }
    // On success the scanner is waiting at its start and ScanJob is set, so a test can read the
    // job's id or stop it without racing its end.
    void StartHeld(const fs::path& folder) {
        HoldNextJob();
        window->Edit1->SetText(folder.string());
        window->Button1Click(window->Button1);
        ASSERT_TRUE(PumpUntil([this] { return hold->Reached(); }));
    }
    // JobRunning() is asked rather than ScanJob, because a stopped job clears ScanJob at once
    // while its stage may still be working.
    bool WaitUntilIdle() {
        return PumpUntil([] { return !SorvekTagFinder->JobRunning(); });
    }
    fs::path Library(const char* tag) const { return start / "Library" / tag; }
    // Counts line ends, one for each song in the list; a last line without a line end would not be
    // counted.
    size_t SongsIn(const char* tag) const {
        const std::string all = ReadFileBytes(Library(tag) / kAllSongsFile);
        return size_t(std::count(all.begin(), all.end(), '\n'));
    }
    // Folder pickers are left out, so the result can be shorter than Asked(). The order is that in
    // which the boxes came up.
    std::vector<std::string> Titles(const TDialogScript& dialogs) const {
        std::vector<std::string> titles;
        for (const TDialogRequest& request : dialogs.Asked())
            if (request.kind == TDialogRequest::kMessageBox) titles.push_back(request.caption);
        return titles;
    }
    // True only when all seven controls are enabled. A false result therefore says that at least
    // one is disabled, not that all are.
    bool OptionsEnabled() const {
        for (TControl* c : std::initializer_list<TControl*>{window->mp3, window->ogg, window->wma, window->RadioButton1,
                                                            window->RadioButton2, window->Button2, window->Button3})
            if (!c->Enabled()) return false;
        return true;
    }

    // Borrowed from the global SorvekTagFinder; the fixture does not own it.
    TSorvekTagFinder* window = nullptr;
    std::unique_ptr<TScanHold> hold;
};

const char* const kFinished = "Addition of files in library is finished successfully";
const char* const kQueueOffer = "The application for scanning of CD has been put in turn.";

}  // namespace

TEST(ScanWindowFolders, TheFolderEditSplitsAtSemicolons) {
    // The cases fix two rules. Empty pieces between semicolons are kept, but a last piece of fewer
    // than two characters is dropped: "C:\Music;D" gives one folder, "C:\Music;D:" two. Length is
    // counted in characters, not bytes, as "Ж" is dropped although it takes two bytes in UTF-8.
    // Spaces are not trimmed.
    const struct {
        const char* text;
        std::vector<std::string> folders;
    } cases[] = {
        {"C:\\Music;D:\\Songs", {"C:\\Music", "D:\\Songs"}},
        {"C:\\Music;D:", {"C:\\Music", "D:"}},
        {"C:\\Music;D", {"C:\\Music"}},
        {"C:\\Music;", {"C:\\Music"}},
        {"C:\\A;;D:\\B", {"C:\\A", "", "D:\\B"}},
        {"C:\\;D:\\;", {"C:\\", "D:\\"}},
        {"C:\\Music", {"C:\\Music"}},
        {"/music;/songs", {"/music", "/songs"}},
        {"/music;x", {"/music"}},
        {"/music;Ж", {"/music"}},
        {"/music;Жж", {"/music", "Жж"}},
        {"/a;;/b", {"/a", "", "/b"}},
        {" /a ; /b", {" /a ", " /b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitMusicFolders(c.text), c.folders) << c.text;
}

TEST_F(ScanWindowTest, AnEmptyFolderEditAsksAndACancelStartsNothing) {
    TDialogScript dialogs;
    // Answers are used up in the order they are queued here. The first press takes one and stops;
    // the second takes two, because OK on the message leads on to the folder picker.
    dialogs.Cancel();                      // message 1
    dialogs.AnswerMessageBox(IDOK);        // message 1 again
    dialogs.Cancel();                      // the folder picker
    window->Button1Click(window->Button1);
    window->Button1Click(window->Button1);
    EXPECT_FALSE(ScanJob);
    EXPECT_EQ(Titles(dialogs), (std::vector<std::string>{"You did not select directory", "You did not select directory"}));
    // Three dialogs were asked but Titles() shows two, since the last one was the picker.
    EXPECT_EQ(dialogs.Asked().back().caption, "Укажите путь к вашим музыкальным файлам");
    EXPECT_EQ(window->Button1->Caption(), "Start");
    EXPECT_TRUE(OptionsEnabled());

    // A bare drive letter from the picker gets its backslash in the edit. Cancelling the picker
    // afterwards empties the edit instead of keeping the old folder.
    dialogs.AnswerFolder("D:");
    window->Button2Click(window->Button2);
    EXPECT_EQ(window->Edit1->Text(), "D:\\");
    dialogs.Cancel();
    window->Button2Click(window->Button2);
    EXPECT_EQ(window->Edit1->Text(), "");
}

TEST_F(ScanWindowTest, NoFormatCheckedShowsMessageTwoAndStaysIdle) {
    TDialogScript dialogs;
    window->Edit1->SetText(Songs("music", 1).string());
    // The folder is valid and holds a song, so only the missing format can keep the job from
    // starting.
    for (TCheckBox* format : {window->mp3, window->ogg, window->wma}) format->SetChecked(false);
    window->Button1Click(window->Button1);
    EXPECT_FALSE(ScanJob);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "You have not chosen any format ");
    EXPECT_EQ(dialogs.Asked()[0].text, "Please select and then start scaning");
    EXPECT_TRUE(OptionsEnabled());
}

TEST_F(ScanWindowTest, AutoChouseTakesTheFixedDrivesAndStartScansThem) {
    const fs::path c = Songs("diskC", 1, 0), d = Songs("diskD", 1, 1), e = Songs("cd", 1, 2);
    // The predicate accepts the two /dev/sd sources and refuses proc. The accepted mounts become
    // C: and D: in table order, while E: comes from the environment variable as the CD drive and
    // must not be chosen.
    SetMountTable(TGivenMountTable{{{"/dev/sda1", c, "ext4"}, {"/dev/sdb1", d, "xfs"}, {"proc", "/proc", "proc"}},
                                   [](const std::string& source) { return source.rfind("/dev/sd", 0) == 0; }});
    ::setenv("SORVEK_CDROM", ("E=" + e.string()).c_str(), 1);
    InstallDriveMap();  // as the player does at start
    TDialogScript dialogs;
    window->Button3Click(window->Button3);
    // The text ends in a semicolon; the empty piece after it is dropped on splitting, so the job
    // gets two folders and not three.
    EXPECT_EQ(window->Edit1->Text(), "C:\\;D:\\;");
    std::vector<std::string> folders;
    // PrepareJob sees the job before it runs, the moment to read which folders it was given.
    window->PrepareJob = [&](CTagAndLib& job) {
        for (size_t i = 0; i < job.FolderCount(); ++i) folders.push_back(job.GetFolder(i));
    };
    window->Button1Click(window->Button1);
    EXPECT_EQ(window->Button1->Caption(), "Stop");
    EXPECT_FALSE(OptionsEnabled());
    EXPECT_TRUE(WaitUntilIdle());
    // The mount table and the environment variable outlive the window, so both are put back before
    // the results are checked.
    SetMountTable(std::nullopt);
    ::unsetenv("SORVEK_CDROM");
    EXPECT_EQ(folders, (std::vector<std::string>{"C:\\", "D:\\"}));
    // One song from each fixed drive; the third, in the CD folder, must be missing.
    EXPECT_EQ(SongsIn("LB1"), 2u);
    EXPECT_EQ(Titles(dialogs), (std::vector<std::string>{kFinished}));
    EXPECT_EQ(window->Button1->Caption(), "Start");
    EXPECT_TRUE(OptionsEnabled());
    EXPECT_EQ(window->FilesCounter->Text(), "0");
}

TEST_F(ScanWindowTest, SuspendTwiceThenStopWaitsForTheStageAndDropsItsReports) {
    StartHeld(Songs("music", 2));
    // Both values are copied now because the stop below clears ScanJob, and the late report needs
    // them.
    const uint64_t stopped = ScanJob->Id();
    const TControlId counter = ScanJob->GetFilesCounter();
    window->Button4Click(window->Button4);
    EXPECT_TRUE(ScanJob->IsPaused());
    EXPECT_EQ(window->Button4->Caption(), "Continue");
    window->Button4Click(window->Button4);
    EXPECT_FALSE(ScanJob->IsPaused());
    EXPECT_EQ(window->Button4->Caption(), "Suspend");

    TDialogScript dialogs;
    window->Button1Click(window->Button1);
    EXPECT_FALSE(ScanJob);
    // The job is gone for the user, yet its scanner still sits in the hold. Start stays disabled
    // until that stage has returned, so no second job can overlap it.
    EXPECT_TRUE(window->JobRunning());
    EXPECT_FALSE(window->Button1->Enabled());
    EXPECT_EQ(window->Button1->Caption(), "Start");
    // A report of the stopped job, late: it changes nothing.
    window->ApplyJobReport({stopped, TJobReportKind::Text, counter, 0, "stale"});
    EXPECT_EQ(window->FilesCounter->Text(), "0");
    hold->Release();
    EXPECT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(window->Button1->Enabled());
    // A stopped job ends without any message, unlike one that finishes or fails.
    EXPECT_TRUE(dialogs.Asked().empty());
    for (TEdit* counter : {window->FilesCounter, window->SongCounter, window->ArtistCounter})
        EXPECT_EQ(counter->Text(), "0");
    EXPECT_FALSE(fs::exists(Library("LB1") / kAllSongsFile));
}

TEST_F(ScanWindowTest, AReportOfAReleasedJobReachesNothing) {
    StartHeld(Songs("music", 1));
    const uint64_t first = ScanJob->Id();
    const TControlId counter = ScanJob->GetFilesCounter();
    TDialogScript dialogs;
    window->Button1Click(window->Button1);
    hold->Release();
    ASSERT_TRUE(WaitUntilIdle());
    StartHeld(start / "music");
    window->ApplyJobReport({first, TJobReportKind::Text, counter, 0, "stale"});
    // An end report carrying the first job's id. If the window did not compare ids, this would end
    // the second job, which is still held.
    window->ApplyJobReport({first, TJobReportKind::Ended, kNoControl, int64_t(TJobEnd::Finished), {}});
    // Only "stale" is ruled out, as the second job may already have counted its own file and the
    // text can be 0 or 1.
    EXPECT_NE(window->FilesCounter->Text(), "stale");
    EXPECT_TRUE(ScanJob);
    hold->Release();
    EXPECT_TRUE(WaitUntilIdle());
    // One message for two jobs: the first was stopped and says nothing.
    EXPECT_EQ(Titles(dialogs), (std::vector<std::string>{kFinished}));
}

TEST_F(ScanWindowTest, AQueuedCdScanAcceptedAtTheEndWritesTheCdLibraryAndLeavesTheOtherWhole) {
    const fs::path cd = Songs("cd", 3, 10);
    TDialogScript dialogs;
    dialogs.AnswerMessageBox(IDOK);  // message 5
    // No job is running, so this only marks the scan as queued; the offer to run it comes when the
    // next job ends.
    window->QueueScan(cd.string());
    EXPECT_TRUE(QueuedScan.Queued);
    EXPECT_TRUE(window->JobRunning() == false);
    window->RadioButton2->SetChecked(true);
    window->Edit1->SetText(Songs("music", 2).string());
    dialogs.AnswerMessageBox(IDOK);  // message 3
    dialogs.AnswerMessageBox(IDOK);  // message 4
    window->Button1Click(window->Button1);
    // The window can be idle between the two jobs, so the wait also asks for four message boxes,
    // the last of which belongs to the CD job.
    ASSERT_TRUE(PumpUntil([&] { return Titles(dialogs).size() >= 4 && !window->JobRunning(); }));
    EXPECT_EQ(Titles(dialogs), (std::vector<std::string>{"At present scanning of CD cannot be executed.", kFinished,
                                                          kQueueOffer, kFinished}));
    EXPECT_FALSE(QueuedScan.Queued);
    // Accepting the offer takes over the window's settings: RadioButton2 was checked for the first
    // job and the edit held another folder.
    EXPECT_TRUE(window->RadioButton1->Checked());
    EXPECT_EQ(window->Edit1->Text(), cd.string());
    EXPECT_EQ(SongsIn("LB1"), 2u);
    EXPECT_EQ(SongsIn("LBCD"), 3u);
}

TEST_F(ScanWindowTest, AQueuedScanSurvivesAStopAndTheNextStartWritesTheCurrentLibrary) {
    TDialogScript dialogs;
    dialogs.AnswerMessageBox(IDOK);
    // This folder is not created; the offer is refused later, so nobody scans it.
    window->QueueScan((start / "cd").string());
    StartHeld(Songs("music", 2));
    window->Button1Click(window->Button1);
    hold->Release();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_TRUE(QueuedScan.Queued);
    dialogs.AnswerMessageBox(IDOK);      // message 3
    dialogs.AnswerMessageBox(IDCANCEL);  // message 4
    // The edit still holds the music folder from StartHeld(), and this job runs without a hold.
    window->Button1Click(window->Button1);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Titles(dialogs).back(), kQueueOffer);
    // Refusing the offer clears the queue as well, so it is not made again after later jobs.
    EXPECT_FALSE(QueuedScan.Queued);
    EXPECT_EQ(SongsIn("LB1"), 2u);
    EXPECT_FALSE(fs::exists(Library("LBCD") / kAllSongsFile));
}

TEST_F(ScanWindowTest, ADropDuringARunningJobStopsItAndAddsWhenItHasEnded) {
    const fs::path music = Songs("music", 2);
    TDialogScript dialogs;
    window->Edit1->SetText(music.string());
    window->Button1Click(window->Button1);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(SongsIn("LB1"), 2u);

    StartHeld(Songs("more", 1, 5));
    const fs::path dropped = Songs("dropped", 2, 7);
    // Only song7.mp3 is dropped as a file; its neighbour song8.mp3 must not come along. The folder
    // "more" is the one whose scan is being stopped.
    window->ScanDropped({(dropped / "song7.mp3").string()}, {(start / "more").string()});
    EXPECT_FALSE(ScanJob);
    EXPECT_TRUE(window->JobRunning());
    EXPECT_TRUE(window->RadioButton1->Checked());  // the drop has not started yet
    hold->Release();
    // The drop waits for the stopped stage to return and then starts its own job, so ScanJob
    // becoming set again marks that start.
    ASSERT_TRUE(PumpUntil([] { return bool(ScanJob); }));
    EXPECT_TRUE(window->RadioButton2->Checked());
    // A job started by a drop leaves the options enabled and the button at "Start", where a job
    // started by the button disables them and shows "Stop".
    EXPECT_TRUE(OptionsEnabled());
    EXPECT_EQ(window->Button1->Caption(), "Start");
    ASSERT_TRUE(WaitUntilIdle());
    // Two songs from the first scan, one dropped file and one from the dropped folder. The stopped
    // scan of "more" added nothing itself.
    EXPECT_EQ(SongsIn("LB1"), 4u);
    EXPECT_EQ(Titles(dialogs), (std::vector<std::string>{kFinished, kFinished}));
}

TEST_F(ScanWindowTest, NoFileFoundLeavesTheLibraryUntouched) {
    // Recognisable old contents, so that any rewrite of either file would show in the byte
    // comparison below.
    WriteFileBytes(Library("LB1") / kAllSongsFile, "old\r\n");
    WriteFileBytes(Library("LB1") / kPathsFile, "/old.mp3\r\n");
    fs::create_directories(start / "empty");
    TDialogScript dialogs;
    window->Edit1->SetText((start / "empty").string());
    window->Button1Click(window->Button1);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "Error");
    EXPECT_EQ(dialogs.Asked()[0].text, "No file found");
    EXPECT_EQ(ReadFileBytes(Library("LB1") / kAllSongsFile), "old\r\n");
    EXPECT_EQ(ReadFileBytes(Library("LB1") / kPathsFile), "/old.mp3\r\n");
    EXPECT_FALSE(window->CheckBox1->Checked());
    EXPECT_TRUE(OptionsEnabled());
}

TEST_F(ScanWindowTest, AJobThatFailsSaysSoAndLeavesTheLibrary) {
    WriteFileBytes(Library("LB1") / kPathsFile, "/old.mp3\r\n");
    fs::create_directories(Library("LB1") / kAllSongsFile);  // cannot be read as the song list
    TDialogScript dialogs;
    // With this button checked the job adds to the library, so it has to read the old song list,
    // and that read fails on the directory.
    window->RadioButton2->SetChecked(true);
    window->Edit1->SetText(Songs("music", 1).string());
    window->Button1Click(window->Button1);
    ASSERT_TRUE(WaitUntilIdle());
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].caption, "Addition of files in library has failed");
    EXPECT_NE(dialogs.Asked()[0].text.find(kAllSongsFile), std::string::npos) << dialogs.Asked()[0].text;
    EXPECT_EQ(ReadFileBytes(Library("LB1") / kPathsFile), "/old.mp3\r\n");
    EXPECT_TRUE(OptionsEnabled());
}

TEST_F(ScanWindowTest, ARunningScanOnScreen) {
    StartHeld(Songs("music", 3));
    window->Show();
    // The count reaches 3 while the scanner is held, so the picture shows a scan in progress with
    // steady numbers.
    PumpUntil([this] { return window->FilesCounter->Text() == "3"; });
    EXPECT_EQ(window->Width(), 455);
    EXPECT_EQ(window->Height(), 281);
    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    EXPECT_TRUE(window->grab().save(QString::fromStdString((shots / "scan-window-running.png").string()), "PNG"));
    // Must exist before the release, because the end of the job brings up a message box that needs
    // an answer.
    TDialogScript dialogs;
    hold->Release();
    EXPECT_TRUE(WaitUntilIdle());
}
