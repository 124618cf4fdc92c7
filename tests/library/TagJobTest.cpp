/*
 * Runs whole library-building jobs over small generated music folders and compares the recorded
 * window updates, the job's own lists and the library files on disk. A run is prepared by
 * StartOver, then driven to its end either in one call or through gates that hold a stage at a
 * chosen point. While a stage is held, a test can pause, continue, stop or release the job at a
 * known moment instead of racing it. The stages go from finder through scanner, artists and sort
 * to writer, and the tests for stopped and failed jobs require that existing files stay as they
 * were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/SongLines.h"
#include "library/TegAndLib.h"
#include "platform/vcl/Thread.h"
#include "tests/library/JobTestSupport.h"
#include "tests/library/MusicFiles.h"

namespace fs = std::filesystem;
using namespace jobtest;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// count songs by two artists in the music folder.
void MakeSongs(TJobRun& run, int count, int first = 0) {
    // Even numbers get Kino and odd ones Queen, so a count of 3 gives Kino, Queen, Kino: three
    // songs by two artists. A first above 0 adds files after those of an earlier call, as
    // MakeSongs(run, 1, 2) adds only song2.mp3.
    for (int i = first; i < first + count; ++i) {
        musicfiles::TTags tags{i % 2 ? "Queen" : "Kino", "Album", "Song " + std::to_string(i), "1990", "Rock", i};
        WriteFileBytes(run.Music() / ("song" + std::to_string(i) + ".mp3"), musicfiles::Mp3(tags));
    }
}

// Enables the chain of stages and names the folder and the mask. These settings belong to the job,
// so a test that calls Renew for a second run has to call this again.
void StartOver(TJobRun& run) {
    run.ChainAll();
    run.Job().AddFolder(run.Music().string());
    run.Job().AddMask("*.mp3");
}

// A library folder that must survive a job that does not finish.
std::map<std::string, std::string> WriteOldLibrary(TJobRun& run) {
    const std::string song = SongLine("Old", "Song", "/old.mp3");
    WriteFileBytes(run.Library() / "ArtName.san", "Old endart Artist1.sft endafn \r\n");
    WriteFileBytes(run.Library() / "Artist1.sft", song + "\r\n");
    WriteFileBytes(run.Library() / "allsong.sft", song + "\r\n");
    WriteFileBytes(run.Library() / "path.san", "/old.mp3\r\n");
    fs::create_directory(run.Library() / "covers");
    // The returned snapshot is compared with a second FolderFiles call after the job; the covers
    // folder is checked on its own with is_directory.
    return FolderFiles(run.Library());
}

}  // namespace

TEST(TagJob, ListsAndAFreshJob) {
    // Two jobs alive together must differ in Id, as the recorder tells by it which job an update
    // came from.
    CTagAndLib job, other;
    EXPECT_NE(job.Id(), other.Id());
    EXPECT_FALSE(job.RunScaner || job.RunArtistCreater || job.RunQsort || job.RunTagWriter || job.MergeArtists ||
                 job.AddMode);
    EXPECT_EQ(job.GetFindPriority(), TThreadPriority::tpIdle);
    EXPECT_EQ(job.GetWritePriority(), TThreadPriority::tpIdle);
    job.AddFile("a");
    EXPECT_EQ(job.GetFile(0), "a");
    // Reading a list at its count is no error: it gives the text "-1", and so does an empty list
    // at 0.
    EXPECT_EQ(job.GetFile(job.FileCount()), "-1");
    EXPECT_EQ(job.GetArtist(0), "-1");
    job.SetSong(job.SongCount(), "first");  // at the count: appends
    job.SetSong(job.SongCount(), "second");
    job.SetSong(0, "replaced");
    EXPECT_EQ(job.SongCount(), 2u);
    EXPECT_EQ(job.GetSong(0), "replaced");
    EXPECT_EQ(job.GetSong(1), "second");
}

TEST(TagJob, StagesRunInOrderWithOneBoxEnabledAtATime) {
    TJobRun run;
    MakeSongs(run, 3);
    StartOver(run);
    run.Job().SetFindPriority(TThreadPriority::tpHigher);
    ASSERT_TRUE(run.Run());
    // Each stage's box is disabled before the next one is enabled. Box 6 ticks and is disabled
    // without a line that enables it, and the end report comes last.
    EXPECT_EQ(run.Recorder().BoxLines(),
              (std::vector<std::string>{"enable 1", "tick 1", "disable 1", "enable 2", "tick 2", "disable 2",
                                        "enable 3", "tick 3", "disable 3", "enable 4", "tick 4", "disable 4",
                                        "enable 5", "tick 5", "disable 5", "tick 6", "disable 6", "end Finished"}));
    for (uint64_t job : run.Recorder().jobs) EXPECT_EQ(job, run.Job().Id());
    EXPECT_EQ(run.Job().CurrentStage(), TTagJobStage::Writer);
    // Three songs, but Kino sings two of them, so two artists are counted.
    EXPECT_EQ(run.Recorder().texts[ArtistCounter], "2");
    EXPECT_EQ(run.Job().ArtistCount(), 2u);
    EXPECT_EQ(run.Job().GetArtist(0), "Kino");
    EXPECT_TRUE(BesideLibrary(run.Library()).empty());
}

TEST(TagJob, PauseAndContinueSkipNoFileAndScanNoneTwice) {
    TJobRun run;
    MakeSongs(run, 6);
    StartOver(run);
    // The scanner is held as it reaches item 2, with items 0 and 1 done. That is why the counter
    // shows "2" while the list of reached items already has three entries.
    TGate& held = run.StartPausedAt(TTagJobStage::Scanner, TStagePoint::Item, 2);
    EXPECT_TRUE(run.Job().IsPaused());
    // Updates from the stage threads wait in a queue until this thread calls CheckSynchronize, so
    // the recorder has to be read after it.
    CheckSynchronize();
    EXPECT_EQ(run.Recorder().texts[SongCounter], "2");
    EXPECT_EQ(run.Items(TTagJobStage::Scanner), (std::vector<size_t>{0, 1, 2}));
    // The pause is lifted while the gate still holds the scanner, so it goes on from item 2
    // without waiting again.
    run.Job().SetPaused(false);
    held.Release();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Finished);
    EXPECT_EQ(run.Items(TTagJobStage::Scanner), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));  // 6 files, then the next stage
    std::set<std::string> paths;
    for (size_t i = 0; i < run.Job().SongCount(); ++i) {
        std::array<std::string, kSongFieldCount> fields;
        SplitSongLineInto(run.Job().GetSong(i), kSongSeparators, fields);
        // A set drops duplicates: 6 different paths together with 6 songs prove that no file was
        // skipped and none was scanned twice.
        paths.insert(fields[scPath]);
    }
    EXPECT_EQ(paths.size(), 6u);
    EXPECT_EQ(run.Job().SongCount(), 6u);
}

TEST(TagJob, APauseRightAfterTheStartHoldsTheFinder) {
    TJobRun run;
    MakeSongs(run, 1);
    StartOver(run);
    TGate& held = run.StartPausedAt(TTagJobStage::Finder, TStagePoint::Begin, 0);
    CheckSynchronize();
    // The box is enabled before the finder begins its work, so this one line is all that may be
    // seen while it is held.
    EXPECT_EQ(run.Recorder().lines, (std::vector<std::string>{"enable 1"}));
    // Here the gate opens before the pause is lifted, the reverse of the previous test, so the
    // finder can run into the pause itself.
    held.Release();
    run.Job().SetPaused(false);
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Finished);
}

// Stopped at an item of each stage, the job ends there: no later stage starts, nothing but the
// end report reaches the window after the stop, and the old library stays whole.
class StopDuringStage : public testing::TestWithParam<std::pair<TTagJobStage, size_t>> {};

TEST_P(StopDuringStage, LeavesTheOldLibraryWhole) {
    const auto [stage, item] = GetParam();
    TJobRun run;
    MakeSongs(run, 4);
    const auto old = WriteOldLibrary(run);
    StartOver(run);
    TGate& gate = run.GateAt(stage, TStagePoint::Item, item);
    run.Start();
    gate.WaitUntilReached();
    // The stop is requested while the stage stands at the gate, so the stage meets it at exactly
    // this item once released.
    run.Job().SuspendCurrent();
    gate.Release();
    ASSERT_TRUE(run.WaitForEnd());
    // Updates made by earlier stages, before the stop, are missing as well: the end report is the
    // only line the recorder ever gets.
    EXPECT_EQ(run.Recorder().lines, (std::vector<std::string>{"end Stopped"}));
    EXPECT_EQ(FolderFiles(run.Library()), old);
    EXPECT_TRUE(fs::is_directory(run.Library() / "covers"));
    EXPECT_TRUE(BesideLibrary(run.Library()).empty());
    // For the writer this loop has no turns, as no stage follows it.
    for (int later = static_cast<int>(stage) + 1; later <= static_cast<int>(TTagJobStage::Writer); ++later)
        EXPECT_TRUE(run.Items(static_cast<TTagJobStage>(later)).empty()) << later;
}

// Each item is above 0, so the stage has already passed at least one item when the stop arrives.
INSTANTIATE_TEST_SUITE_P(EachStage, StopDuringStage,
                         testing::Values(std::pair{TTagJobStage::Finder, size_t{1}}, std::pair{TTagJobStage::Scanner, size_t{2}},
                                         std::pair{TTagJobStage::Artists, size_t{1}}, std::pair{TTagJobStage::Sort, size_t{3}},
                                         std::pair{TTagJobStage::Writer, size_t{5}}));

TEST(TagJob, AStopWakesAPausedStage) {
    TJobRun run;
    MakeSongs(run, 3);
    const auto old = WriteOldLibrary(run);
    StartOver(run);
    // The gate opens at once and the job stays paused, so only the stop can bring it to its end.
    // If a stop did not wake a paused stage, WaitForEnd would fail.
    run.StartPausedAt(TTagJobStage::Scanner, TStagePoint::Item, 1).Release();
    run.Job().SuspendCurrent();
    ASSERT_TRUE(run.WaitForEnd());
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Stopped);
    EXPECT_EQ(FolderFiles(run.Library()), old);
}

TEST(TagJob, ALibraryPathThatIsAFileEndsTheJobWithAnError) {
    TJobRun run;
    MakeSongs(run, 2);
    StartOver(run);
    const fs::path file = run.Root() / "not-a-folder";
    WriteFileBytes(file, "keep");
    run.Job().SetLibraryPath(file.string() + "/");
    // Run tells only that the job came to an end; whether it finished, stopped or failed is in the
    // recorder's end.
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Failed);
    EXPECT_NE(run.Recorder().endReason.find(file.string()), std::string::npos) << run.Recorder().endReason;
    const auto boxes = run.Recorder().BoxLines();
    // The path goes wrong only once box 5 is enabled. A failed stage neither ticks nor disables
    // its box, so the end report follows directly.
    EXPECT_EQ(std::vector<std::string>(boxes.end() - 2, boxes.end()), (std::vector<std::string>{"enable 5", "end Failed"}));
    EXPECT_EQ(ReadFileBytes(file), "keep");
}

TEST(TagJob, AReleasedJobStopsAndNothingMoreReachesTheWindow) {
    TJobRun run;
    MakeSongs(run, 3);
    StartOver(run);
    TGate& gate = run.GateAt(TTagJobStage::Scanner, TStagePoint::Item, 1);
    run.Start();
    gate.WaitUntilReached();
    // Delivers what is already queued, so that the count taken next includes every update made
    // before the release.
    CheckSynchronize();
    const size_t seen = run.Recorder().lines.size();
    // The gate has to open before the release, which waits for the scanner: a scanner still held
    // there could never end.
    gate.Release();
    run.Release();  // waits for the scanner to end
    CheckSynchronize();
    EXPECT_EQ(run.Recorder().lines.size(), seen);
    // A released job sends no end report either, so code that waits for one must not release the
    // job first.
    EXPECT_FALSE(run.Recorder().end.has_value());
}

TEST(TagJob, AddModeScansOnlyTheNewFilesAndKeepsTheOldSongs) {
    TJobRun run;
    MakeSongs(run, 2);
    StartOver(run);
    ASSERT_TRUE(run.Run());
    ASSERT_EQ(*run.Recorder().end, TJobEnd::Finished);

    // Adds song2.mp3 beside song0.mp3 and song1.mp3, which are in the library by now.
    MakeSongs(run, 1, 2);
    run.Renew();
    StartOver(run);
    run.Job().AddMode = true;
    ASSERT_TRUE(run.Run());
    ASSERT_EQ(*run.Recorder().end, TJobEnd::Finished);
    EXPECT_EQ(run.Items(TTagJobStage::Scanner), (std::vector<size_t>{0, 1}));  // one file, then the next stage
    EXPECT_EQ(run.Recorder().texts[FilesCounter], "1");
    EXPECT_EQ(run.Recorder().texts[SongCounter], "1");
    // The two paths read from the old library are counted apart from the one new file in the files
    // counter.
    EXPECT_EQ(run.Job().GetPrevFileCount(), 2);
    EXPECT_EQ(run.Job().SongCount(), 3u);
    const std::string paths = ReadFileBytes(run.Library() / "path.san");
    // One line for each song: two old and one new.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), '\n'), 3);

    // The same folder again: nothing new, the library is written from its old lines.
    const std::string songs = ReadFileBytes(run.Library() / "allsong.sft");
    run.Renew();
    StartOver(run);
    run.Job().AddMode = true;
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.Recorder().texts[FilesCounter], "0");
    // With nothing to add, writing the library again must give the same bytes, in the same order.
    EXPECT_EQ(ReadFileBytes(run.Library() / "allsong.sft"), songs);
}

TEST(TagJob, AddModeReadsOnlyTheLibraryLinesThatHoldAField) {
    TJobRun run;
    MakeSongs(run, 1);
    const std::string old = SongLine("Old", "Song", "/old.mp3");
    // Three empty lines, two ending in CR LF and one in a bare LF, so both line ends have to be
    // recognised.
    const std::string nothing = "\r\n\n\r\n";
    WriteFileBytes(run.Library() / "ArtName.san", nothing + "Old endart Artist1.sft endafn \r\n" + nothing);
    WriteFileBytes(run.Library() / "Artist1.sft", old + "\r\n");
    WriteFileBytes(run.Library() / "allsong.sft", nothing + old + "\r\n" + nothing + "no words\r\n");
    WriteFileBytes(run.Library() / "path.san", nothing + "/old.mp3\r\n" + nothing);
    StartOver(run);
    run.Job().AddMode = true;
    ASSERT_TRUE(run.Run());
    ASSERT_EQ(*run.Recorder().end, TJobEnd::Finished);
    // Only "/old.mp3" counts; if empty lines were taken as paths, this number would be higher.
    EXPECT_EQ(run.Job().GetPrevFileCount(), 1);
    EXPECT_EQ(run.Recorder().texts[ArtistCounter], "1");  // Kino is new, Old was there
    const std::string song = ReadFileBytes(run.Library() / "allsong.sft");
    EXPECT_EQ(ReadFileBytes(run.Library() / "path.san"),
              "/old.mp3\r\n" + (run.Music() / "song0.mp3").string() + "\r\n");
    // The old song and the new one are left: neither the empty lines nor "no words", which holds
    // no field, are written back.
    EXPECT_EQ(std::count(song.begin(), song.end(), '\n'), 2) << song;
    EXPECT_NE(song.find(old + "\r\n"), std::string::npos) << song;
}

TEST(TagJob, AddModeOverAFloodOfEmptyLinesTakesLittleMemory) {
    TJobRun run;
    MakeSongs(run, 2);
    StartOver(run);
    ASSERT_TRUE(run.Run());
    const auto peakKibAdding = [&] {
        run.Renew();  // the last job's threads end here: a forked child would wait for them for ever
        // The build runs in a child process, so its peak is measured apart from the memory this
        // process has used before. The library files are on disk, though, and the child's changes
        // to them stay.
        return testsupport::PeakKibOfChild([&] {
            StartOver(run);
            run.Job().AddMode = true;
            if (!run.Run() || *run.Recorder().end != TJobEnd::Finished) throw std::runtime_error("no add-mode build");
        });
    };
    const long baseline = peakKibAdding();
    // Two bytes times 2^20 is 2 MiB for each file, a million lines that hold nothing.
    for (const char* file : {"path.san", "allsong.sft"})
        testsupport::AppendRepeated(run.Library() / file, "\r\n", size_t(1) << 20);
    const long peak = peakKibAdding();
    // A peak of 0 or less is no measurement, and the difference below would mean nothing.
    ASSERT_GT(baseline, 0);
    ASSERT_GT(peak, 0);
    // 4 MiB is the size of the two floods together. A string object for every empty line, at 32
    // bytes each, would take 32 MiB for one file alone, so such lines may not be stored.
    EXPECT_LT(peak - baseline, 4 * 1024) << "KiB for 2 MiB of empty lines in each file";
}

TEST(TagJob, AddModeWithPathsButNoSongListEndsWithAnError) {
    TJobRun run;
    MakeSongs(run, 1);
    WriteFileBytes(run.Library() / "path.san", "/old.mp3\r\n");
    StartOver(run);
    run.Job().AddMode = true;
    ASSERT_TRUE(run.Run());
    // The library names a path but has no allsong.sft, so the old song cannot be carried over. The
    // job fails rather than write a library without it, and path.san keeps its bytes.
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Failed);
    EXPECT_EQ(ReadFileBytes(run.Library() / "path.san"), "/old.mp3\r\n");
}
