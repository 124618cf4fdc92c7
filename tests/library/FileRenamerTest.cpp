// The song copier: the names it builds from the tags, its folder tree, and the copies it makes.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "library/FileRenamer.h"
#include "platform/win/Collation.h"
#include "platform/win/Conversions.h"
#include "platform/win/StagedCopy.h"
#include "tests/library/JobTestSupport.h"

namespace fs = std::filesystem;
using jobtest::TGuiThread;
using jobtest::TRecorder;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// The ids count up from 1, so Progress is 6 and Done is 7. The recorder writes those numbers into
// its lines, which is why the tests look for "position 6 4" and "tick 7"; a new id put in the
// middle would change those strings.
enum TCopyControl : TControlId { TotalCount = 1, CopiedCount, TotalSize, CopiedSize, CurrentFile, Progress, Done };

// Built on first use and kept until the program ends, so the collator outlives the worker of every
// test that is handed it.
const TCollator& Root() {
    static const TCollator collator("root");
    return collator;
}

struct TSong {
    std::string artist, album, title, year, track, path, size;
};

// Sets up modes and songs only, with no reporter, control or destination. That is enough for the
// tests that call BuildTree themselves; TCopyRun::Make adds the rest for a real copy. Songs go in
// by list order, which decides whose spelling and year win and which song claims a target first.
std::unique_ptr<TFileRenamer> Worker(int artistMode, int albumMode, int nameMode, const std::vector<TSong>& songs) {
    auto worker = std::make_unique<TFileRenamer>();
    worker->SetCollator(Root());
    worker->SetArtistMode(artistMode);
    worker->SetAlbumMode(albumMode);
    worker->SetNameMode(nameMode);
    for (const TSong& s : songs) worker->AddFile(s.artist, s.album, s.title, s.year, s.track, s.path, s.size);
    return worker;
}

// The worker's copy from start to its last report, with the test's thread as the GUI thread.
struct TCopyRun {
    TGuiThread gui;
    testsupport::TempDir temp;
    TRecorder recorder;
    std::unique_ptr<TFileRenamer> worker;

    TCopyRun() { fs::create_directories(temp / "music"); }
    // A source file of the music folder.
    std::string Source(const std::string& name, const std::string& bytes) {
        WriteFileBytes(temp / "music" / name, bytes);
        return (temp / "music" / name).string();
    }
    // Prepares the worker without starting it, so a test can still set BeforeSong between Make and
    // the start.
    void Make(int artistMode, int albumMode, int nameMode, const std::vector<TSong>& songs,
              const fs::path& destination) {
        worker = Worker(artistMode, albumMode, nameMode, songs);
        worker->SetReporter(&recorder);
        worker->SetTotalCountEdit(TotalCount);
        worker->SetCopiedCountEdit(CopiedCount);
        worker->SetTotalSizeEdit(TotalSize);
        worker->SetCopiedSizeEdit(CopiedSize);
        worker->SetCurrentFileEdit(CurrentFile);
        worker->SetProgressBar(Progress);
        worker->SetDoneBox(Done);
        worker->SetDestination(destination.string());
    }
    // The end report is applied on this thread while it pumps, so the condition needs no lock.
    // False means that no end came within PumpUntil's default limit of 60 seconds.
    bool Run() {
        worker->Start();
        return gui.PumpUntil([this] { return recorder.end.has_value(); });
    }
};

}  // namespace

// Songs are stored from index 1 and slot 0 stays empty, so the list needs one slot more than it
// has songs.
TEST(FileRenamer, SongListGrowsByAFifthPlusFive) {
    TTagArray list;
    std::vector<size_t> sizes;
    for (int i = 0; i < 12; ++i) {
        list.Add({"a", "b", "t" + std::to_string(i + 1), "", "", "/p", ""});
        sizes.push_back(list.Items.size());
    }
    // The sizes fit count + count / 5 + 5, taken when the new count reaches the last slot: 1 + 0 +
    // 5 = 6 at the first song, 5 + 1 + 5 = 11 at the fifth and 10 + 2 + 5 = 17 at the tenth.
    EXPECT_EQ(sizes, (std::vector<size_t>{6, 6, 6, 6, 11, 11, 11, 11, 11, 17, 17, 17}));
    EXPECT_EQ(list.Count, 12);
    EXPECT_EQ(list.Items[1].Title, "t1");
    EXPECT_TRUE(list.Items[0].Title.empty());
}

// Each replaced character gives one comma, so runs are not merged. Only blanks at the ends are
// trimmed: a tab beside them is a control character and stays as a comma, as in ",Tab,Bell,".
// Letters outside ASCII pass unchanged, and a name of blanks alone becomes empty.
TEST(FileRenamer, CleanNameReplacesTheTwentyThreeCharactersAndControlsAndTrims) {
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the B and e of "Bell" are hex digits.
    const struct {
        std::string in, out;
    } cases[] = {
        {"\"#$%&*./:;<>?@[\\]^`{|}~", std::string(23, ',')},
        {"Mr. Big", "Mr, Big"},
        {"AC/DC: Live?", "AC,DC, Live,"},
        {"  \tTab\x01" "Bell\x1F  ", ",Tab,Bell,"},
        {"Кино - Группа крови!", "Кино - Группа крови!"},
        {"   ", ""},
        {"(a) 'b' +c=d, e_f-g", "(a) 'b' +c=d, e_f-g"},
    };
    for (const auto& c : cases) EXPECT_EQ(TFileRenamer::CleanName(c.in), c.out) << c.in;
}

// A track that reads as a number below ten gets a "0" in front of its text as it stands: "7" gives
// "07", but "07" gives "007" and an empty track gives "0". "12" and "A1" stay as they are. An
// empty year, or one with a zero byte inside, becomes "0000". Name mode 4 and a blank title both
// leave the file name empty.
TEST(FileRenamer, NamesFollowTheModes) {
    const struct {
        int albumMode, nameMode;
        TSong song;
        std::string artistFolder, albumFolder, fileName;
    } cases[] = {
        {0, 0, {"Mr. Big", "Lean Into It", "Green-Tinted", "1991", "1", "/m/a.mp3", "1"}, "Mr, Big", "Lean Into It",
         "Green-Tinted"},
        {1, 1, {"Queen", "Jazz", "Mustapha", "1978", "7", "/m/a.mp3", ""}, "Queen", "1978 - Jazz", "07 - Mustapha"},
        {1, 1, {"Queen", "Jazz", "Mustapha", "", "07", "/m/a.mp3", ""}, "Queen", "0000 - Jazz", "007 - Mustapha"},
        {1, 1, {"Queen", "Jazz", "Fun", std::string("19\0" "8", 4), "0", "/m/a.mp3", ""}, "Queen", "0000 - Jazz",
         "00 - Fun"},
        {1, 1, {"Queen", "Jazz", "Fun", "1978", "", "/m/a.mp3", ""}, "Queen", "1978 - Jazz", "0 - Fun"},
        {1, 1, {"Queen", "Jazz", "Fun", "1978", "12", "/m/a.mp3", ""}, "Queen", "1978 - Jazz", "12 - Fun"},
        {1, 1, {"Queen", "Jazz", "Fun", "1978", "A1", "/m/a.mp3", ""}, "Queen", "1978 - Jazz", "A1 - Fun"},
        {2, 2, {"Kino", "Gruppa", "Kukushka", "1988", "3", "/m/a.mp3", ""}, "Kino", "1988 - Gruppa", "Kino - Kukushka"},
        {0, 3, {"Kino", "Gruppa", "Kukushka", "1988", "3", "/m/a.mp3", ""}, "Kino", "Gruppa", "03 - Kino - Kukushka"},
        {0, 4, {"Kino", "Gruppa", "Kukushka", "1988", "3", "/m/a.mp3", ""}, "Kino", "Gruppa", ""},
        {0, 0, {"Kino", "Gruppa", "   ", "1988", "3", "/m/a.mp3", ""}, "Kino", "Gruppa", ""},
    };
    // The artist mode is 0 throughout, as only the album and name modes vary here. The size checks
    // are ASSERTs because the lines after them index element 0, which would be out of bounds in an
    // empty tree.
    for (const auto& c : cases) {
        auto worker = Worker(0, c.albumMode, c.nameMode, {c.song});
        worker->BuildTree();
        worker->CleanNames();
        ASSERT_EQ(worker->Tree().Artists.size(), 1u);
        const TArtist& artist = worker->Tree().Artists[0];
        ASSERT_EQ(artist.Alboms.size(), 1u);
        EXPECT_EQ(artist.Name, c.artistFolder) << c.song.title;
        EXPECT_EQ(artist.Alboms[0].FolderName, c.albumFolder) << c.song.title;
        EXPECT_EQ(artist.Alboms[0].FileNames[0], c.fileName) << c.song.title << " mode " << c.nameMode;
    }
}

// Artists and albums that differ only in case are one entry under the root collator. "ABBA" /
// "GOLD" of 1999 therefore joins "abba" / "Gold", and the folder keeps the first song's spelling
// and year, "1992 - Gold". Entries stand in order of first appearance, so Gold comes before
// Arrival. The song with an empty path adds no artist at all.
TEST(FileRenamer, TheFirstSpellingNamesTheArtistAndAlbumAndItsYearTheFolder) {
    auto worker = Worker(0, 1, 0,
                         {{"abba", "Gold", "One", "1992", "1", "/m/1.mp3", ""},
                          {"Kino", "Zvezda", "Two", "1989", "1", "/m/2.mp3", ""},
                          {"ABBA", "GOLD", "Three", "1999", "2", "/m/3.mp3", ""},
                          {"ABBA", "Arrival", "Four", "1976", "1", "/m/4.mp3", ""},
                          {"Nobody", "None", "Lost", "2000", "1", "", ""}});
    worker->BuildTree();
    const auto& artists = worker->Tree().Artists;
    ASSERT_EQ(artists.size(), 2u);
    EXPECT_EQ(artists[0].Name, "abba");
    ASSERT_EQ(artists[0].Alboms.size(), 2u);
    EXPECT_EQ(artists[0].Alboms[0].FolderName, "1992 - Gold");
    EXPECT_EQ(artists[0].Alboms[0].Paths, (std::vector<std::string>{"/m/1.mp3", "/m/3.mp3"}));
    EXPECT_EQ(artists[0].Alboms[1].FolderName, "1976 - Arrival");
    EXPECT_EQ(artists[1].Name, "Kino");
}

// 1048576 bytes are 1 megabyte and 3221225472 are 3072, a size too large for a signed 32-bit
// integer. Text, an empty size and a number beyond 64 bits count as zero. The last song has a
// valid size but no path, so it is left out of the sum.
TEST(FileRenamer, SizesThatAreNotNumbersAddNothingAndLargeOnesCount) {
    auto worker = Worker(0, 0, 0,
                         {{"a", "b", "1", "", "", "/m/1", "1048576"},
                          {"a", "b", "2", "", "", "/m/2", "3221225472"},
                          {"a", "b", "3", "", "", "/m/3", "abc"},
                          {"a", "b", "4", "", "", "/m/4", ""},
                          {"a", "b", "5", "", "", "/m/5", "99999999999999999999999"},
                          {"a", "b", "6", "", "", "", "1048576"}});
    worker->BuildTree();
    EXPECT_DOUBLE_EQ(worker->TotalMegabytes(), 1 + 3072);
}

TEST(FileRenamer, AnEmptyPlaylistCompletesAtOnceWithZeroTotals) {
    // The separator is not tied to one worker, so it is set back to '.' after the run; other tests
    // here expect texts such as "5.00".
    SetDecimalSeparator(',');
    TCopyRun run;
    run.Make(0, 1, 2, {}, run.temp.path());
    ASSERT_TRUE(run.Run());
    SetDecimalSeparator('.');
    EXPECT_EQ(run.recorder.end, TJobEnd::Finished);
    EXPECT_EQ(run.recorder.texts[TotalCount], "0");
    EXPECT_EQ(run.recorder.texts[TotalSize], "0,00");
    // The end report has to be the very last line, after the totals and the single tick of the
    // done box.
    EXPECT_EQ(run.recorder.lines.back(), "end Finished");
    EXPECT_EQ(run.recorder.Count("tick 7"), 1u);
}

// "queen" / "jazz" falls into the folder of the first song, 1978 included, so both songs titled
// "Same" aim at Same.mp3. The first one keeps the target and the second fails instead of
// overwriting it. With the missing source that makes two failures and two copies.
TEST(FileRenamer, CopiesIntoTheTreeAndASecondSongForOneTargetFails) {
    TCopyRun run;
    const std::string first = run.Source("a.mp3", "first"), second = run.Source("b.mp3", "second");
    const std::string third = run.Source("c.ogg", "third");
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    run.Make(0, 1, 0,
             {{"Queen", "Jazz", "Same", "1978", "1", first, "5"},
              {"queen", "jazz", "Same", "1980", "2", second, "6"},
              {"Queen", "Jazz", "Other", "1978", "3", third, "5"},
              {"Queen", "Jazz", "Gone", "1978", "4", (run.temp / "missing.mp3").string(), "9"}},
             out);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.recorder.end, TJobEnd::Finished);
    const fs::path album = out / "Queen" / "1978 - Jazz";
    EXPECT_EQ(ReadFileBytes(album / "Same.mp3"), "first");
    EXPECT_EQ(ReadFileBytes(album / "Other.ogg"), "third");
    // Exactly two entries also shows that no temporary copy stayed behind in the album folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(album), fs::directory_iterator()), 2);
    EXPECT_EQ(run.worker->FailedCount(), 2);
    EXPECT_EQ(run.recorder.texts[CopiedCount], "2");
    // The two copied songs count 5 + 5 = 10 bytes, which shows as 0.00 megabytes.
    EXPECT_EQ(run.recorder.texts[CopiedSize], "0.00");
    EXPECT_EQ(run.recorder.texts[TotalCount], "4");
    // The bar reaches 4 although only two songs were copied, because failed songs move it too.
    EXPECT_EQ(run.recorder.Count("position 6 4"), 1u);
}

// A library copied into its own folder by title, so that song "b.mp3" titled "a" goes onto the
// source of the song in "a.mp3". That song is copied as itself, or before or after a full batch.
TEST(FileRenamer, NoSongIsWrittenOntoTheSourceOfAnotherSongOfTheRun) {
    enum TOrder { InPlaceFirst, InPlaceLast, CopiedABatchEarlier, CopiedABatchLater };
    const size_t batch = TFileRenamer::kBatchSongs;
    const struct {
        TOrder order;
        const char* name;
        size_t copied;
    } cases[] = {
        {InPlaceFirst, "skipped as in place before", 0},
        {InPlaceLast, "skipped as in place after", 0},
        {CopiedABatchEarlier, "copied a batch earlier", batch + 1},
        {CopiedABatchLater, "copied a batch later", batch + 1},
    };
    for (const auto& c : cases) {
        TCopyRun run;
        const fs::path music = run.temp / "music";
        // When the keeper is titled "a" its target is its own source, so it is skipped and counts
        // neither as copied nor as failed. Titled "kept", it is read from a.mp3 and written to
        // kept.mp3, whose content then tells whether a.mp3 was still whole when it was read.
        const TSong keeper{"x", "y", c.order == InPlaceFirst || c.order == InPlaceLast ? "a" : "kept", "", "",
                           run.Source("a.mp3", "A"), "1"};
        const TSong writer{"x", "y", "a", "", "", run.Source("b.mp3", "B"), "1"};
        std::vector<TSong> fillers;
        if (c.order == CopiedABatchEarlier || c.order == CopiedABatchLater)
            for (size_t k = 0; k < batch; ++k)
                fillers.push_back({"x", "y", "f" + std::to_string(k), "", "", run.Source("s" + std::to_string(k), "s"), "1"});
        std::vector<TSong> songs;
        if (c.order == InPlaceFirst || c.order == CopiedABatchEarlier) songs.push_back(keeper);
        songs.push_back(writer);
        songs.insert(songs.end(), fillers.begin(), fillers.end());
        // For CopiedABatchLater the writer is song 0 and the keeper song batch + 1, so the
        // writer's turn is long over when a.mp3 is read. A check against the current batch alone
        // would miss that a.mp3 is still needed as a source.
        if (c.order == InPlaceLast || c.order == CopiedABatchLater) songs.push_back(keeper);
        // Artist mode 1 with album mode 2 puts the files straight into the destination without
        // sub-folders, which is what lets a title hit a source name in the music folder.
        run.Make(1, 2, 0, songs, music);
        ASSERT_TRUE(run.Run()) << c.name;
        EXPECT_EQ(ReadFileBytes(music / "a.mp3"), "A") << c.name;
        EXPECT_EQ(ReadFileBytes(music / "b.mp3"), "B") << c.name;
        // The single failure is the writer, in each of the four orders.
        EXPECT_EQ(run.worker->FailedCount(), 1) << c.name;
        if (!fillers.empty()) {
            EXPECT_EQ(ReadFileBytes(music / "kept.mp3"), "A") << c.name;
        }
        EXPECT_EQ(run.recorder.texts[CopiedCount], std::to_string(c.copied)) << c.name;
    }
}

// With a limit of 255 bytes and ".mp3" taking 4, the stem has 251. 252 times "y" loses one letter.
// The Cyrillic letter takes two bytes, so 125 of them (250 bytes) fit and the name ends at 254
// bytes rather than with half a letter.
TEST(FileRenamer, ANameTooLongForTheFolderLosesTheEndOfItsStemNotItsExtension) {
    TCopyRun run;
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    if (::pathconf(out.c_str(), _PC_NAME_MAX) != 255) GTEST_SKIP() << "the temporary folder's names are not 255 bytes";
    auto repeat = [](const std::string& piece, size_t times) {
        std::string text;
        for (size_t i = 0; i < times; ++i) text += piece;
        return text;
    };
    const struct {
        std::string title, file;
    } cases[] = {
        {repeat("x", 251), repeat("x", 251) + ".mp3"},  // exactly the limit
        {repeat("y", 252), repeat("y", 251) + ".mp3"},
        {repeat("я", 150), repeat("я", 125) + ".mp3"},  // two bytes a letter: 251 bytes would split one
    };
    std::vector<TSong> songs;
    // Sources are named by their index because a long title plus extension could not itself be a
    // file name. Each file holds its own title, so the final check also proves that the right song
    // went to each name.
    for (const auto& c : cases)
        songs.push_back({"a", "b", c.title, "", "", run.Source(std::to_string(songs.size()) + ".mp3", c.title), "1"});
    run.Make(1, 2, 0, songs, out);
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.worker->FailedCount(), 0);
    for (const auto& c : cases) EXPECT_EQ(ReadFileBytes(out / c.file), c.title) << c.file.size();
}

TEST(FileRenamer, TheBarAndTheCurrentFileMoveAsEachSongIsStagedAndTheCountsWithItsBatch) {
    TCopyRun run;
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    std::vector<TSong> songs;
    for (int i = 0; i < 5; ++i)
        songs.push_back({"a", "b", "Song " + std::to_string(i), "", "", run.Source(std::to_string(i), "s"), "1048576"});
    run.Make(1, 2, 0, songs, out);
    // The hook runs on the copying thread with the zero-based index of the song about to be
    // copied. Pausing at index 3 leaves songs 0 to 2 staged, so the bar stands at 3 and the
    // current file is songs[2].
    run.worker->BeforeSong = [&](size_t song) {
        if (song == 3) run.worker->SetPaused(true);
    };
    run.worker->Start();
    ASSERT_TRUE(run.gui.PumpUntil(
        [&] { return run.recorder.Count("position 6 3") == 1 && run.recorder.texts[CurrentFile] == songs[2].path; }, 10));
    // Asked with count() because operator[] would add the missing entry and hide that no report
    // came.
    EXPECT_EQ(run.recorder.texts.count(CopiedCount), 0u);
    EXPECT_EQ(run.recorder.texts.count(CopiedSize), 0u);
    EXPECT_FALSE(fs::exists(out / "Song 0"));  // staged, not yet in place
    run.worker->SetPaused(false);
    ASSERT_TRUE(run.gui.PumpUntil([&] { return run.recorder.end.has_value(); }));
    EXPECT_EQ(run.recorder.texts[CopiedCount], "5");
    // The megabytes come from the size given with each song, 5 times 1048576, and not from the
    // files, which hold one byte each.
    EXPECT_EQ(run.recorder.texts[CopiedSize], "5.00");
    EXPECT_EQ(run.recorder.texts[CurrentFile], songs[4].path);
    EXPECT_EQ(run.recorder.Count("position 6 5"), 1u);
}

// Songs 0 to batch - 1 are in place when the hook throws before song batch + 1. Song batch is
// staged but not in place, and songs batch + 1 and batch + 2 are not copied, which makes three
// failures. The run still ticks the done box and ends as Finished.
TEST(FileRenamer, AnExceptionInTheCopyEndsItWithWhatItDidNotFinishFailed) {
    TCopyRun run;
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    const size_t batch = TFileRenamer::kBatchSongs;
    std::vector<TSong> songs;
    for (size_t i = 0; i < batch + 3; ++i)
        songs.push_back({"a", "b", "Song " + std::to_string(i), "", "", run.Source(std::to_string(i), "s"), "1"});
    run.Make(1, 2, 0, songs, out);
    run.worker->BeforeSong = [&](size_t song) {
        // An int slips past a handler for std::exception, and an exception that leaves a thread's
        // function ends the whole program.
        if (song == batch + 1) throw 7;  // not even a std::exception
    };
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.recorder.end, TJobEnd::Finished);
    EXPECT_EQ(run.recorder.Count("tick 7"), 1u);
    EXPECT_EQ(run.worker->FailedCount(), 3);  // one staged and two not reached
    EXPECT_EQ(run.recorder.texts[CopiedCount], std::to_string(batch));
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(out), fs::directory_iterator())), batch);  // no temporary copy left
}

// The missing folders are not created, and no copy lands beside the source either: the music
// folder still holds its one file.
TEST(FileRenamer, AMissingDestinationFailsEverySongAndFallsBackSilently) {
    TCopyRun run;
    const std::string song = run.Source("a.mp3", "x");
    run.Make(0, 0, 0, {{"Queen", "Jazz", "One", "", "1", song, "1"}, {"Kino", "Gruppa", "Two", "", "1", song, "1"}},
             run.temp / "nowhere" / "deeper");
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.worker->FailedCount(), 2);
    EXPECT_EQ(run.recorder.texts[CopiedCount], "0");
    EXPECT_FALSE(fs::exists(run.temp / "nowhere"));
    EXPECT_EQ(std::distance(fs::directory_iterator(run.temp / "music"), fs::directory_iterator()), 1);
}

TEST(FileRenamer, AStopBetweenSongsCopiesNoFurtherSongAndShowsNothingMore) {
    TCopyRun run;
    std::vector<TSong> songs;
    for (int i = 0; i < 4; ++i)
        songs.push_back({"Kino", "Gruppa", "Song " + std::to_string(i), "", "", run.Source(std::to_string(i), "s"), "1"});
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    run.Make(1, 2, 0, songs, out);
    run.worker->BeforeSong = [&](size_t song) {
        // The stop is asked for from the copying thread itself, so a StopCopying that waited for
        // that thread would never return. Songs 0 and 1 were handled before it and are still put
        // in place.
        if (song == 2) run.worker->StopCopying();
    };
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(run.recorder.end, TJobEnd::Stopped);
    EXPECT_TRUE(fs::exists(out / "Song 0"));
    EXPECT_TRUE(fs::exists(out / "Song 1"));
    EXPECT_FALSE(fs::exists(out / "Song 2"));
    EXPECT_EQ(run.recorder.Count("tick 7"), 0u);
    EXPECT_EQ(run.recorder.texts.count(CopiedCount), 0u);  // the reports of the stopped worker were dropped
}

TEST(FileRenamer, APausedWorkerContinuesWhenToldAndEndsWhenStopped) {
    TCopyRun run;
    const fs::path out = run.temp / "out";
    fs::create_directory(out);
    // Both songs are titled "t", but name mode 4 keeps the source names, so they do not fight over
    // one target.
    run.Make(1, 2, 4, {{"a", "b", "t", "", "", run.Source("one.mp3", "1"), "1"},
                       {"a", "b", "t", "", "", run.Source("two.mp3", "2"), "1"}}, out);
    // Starts at -1 so that 0 can mean the hook was reached for the first song; it is atomic
    // because the hook writes it on another thread.
    std::atomic<int> pausedBefore{-1};
    run.worker->BeforeSong = [&](size_t song) {
        // The pause has to be set before the index is published. The other way round, the test
        // could lift the pause before the hook had set it, and the worker would then wait for
        // good.
        run.worker->SetPaused(true);
        pausedBefore = int(song);
    };
    run.worker->Start();
    while (pausedBefore != 0) std::this_thread::yield();
    EXPECT_TRUE(run.worker->IsPaused());
    run.worker->SetPaused(false);
    while (pausedBefore != 1) std::this_thread::yield();
    // The worker is paused before the second song at this point, so the stop also has to wake it
    // from the pause.
    run.worker->StopCopying();
    ASSERT_TRUE(run.gui.PumpUntil([&] { return run.recorder.end.has_value(); }));
    EXPECT_EQ(run.recorder.end, TJobEnd::Stopped);
    EXPECT_EQ(ReadFileBytes(out / "one.mp3"), "1");
    EXPECT_FALSE(fs::exists(out / "two.mp3"));
}

TEST(FileRenamer, ASongCopiedOntoItselfStaysWhole) {
    TCopyRun run;
    const std::string song = run.Source("keep.mp3", "precious");
    // Without sub-folders and with the source name kept, the target is the source itself. Opening
    // it for writing would empty it before it was read.
    run.Make(1, 2, 4, {{"a", "b", "t", "", "", song, "8"}}, run.temp / "music");
    ASSERT_TRUE(run.Run());
    EXPECT_EQ(ReadFileBytes(song), "precious");
    EXPECT_EQ(run.worker->FailedCount(), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(run.temp / "music"), fs::directory_iterator()), 1);
}

TEST(FileRenamer, ACopyKilledMidSongLeavesNoCutFileUnderTheTargetName) {
    testsupport::TempDir temp;
    // A pipe as the source lets the test hold the copy halfway: the reader gets what was written
    // and then waits for more.
    const fs::path source = temp / "song.fifo", target = temp / "Song.mp3";
    WriteFileBytes(target, "the old song");
    ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
    // The copier needs a process of its own, because SIGKILL must end it without any clean-up
    // running. The child leaves through _exit, so it runs none of the parent's destructors, such
    // as the one of the temporary folder.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TStagedCopies copies;
        std::error_code ec;
        copies.Stage(source, target, ec);  // reads the pipe until it is killed
        ::_exit(0);
    }
    // Opening a pipe for writing blocks until the child has opened it for reading, so the two meet
    // here without a sleep.
    const int pipe = ::open(source.c_str(), O_WRONLY);
    ASSERT_GE(pipe, 0);
    const std::string half(65536, 'x');
    ASSERT_EQ(::write(pipe, half.data(), half.size()), ssize_t(half.size()));
    // Wait until the child has copied some of it, then kill it mid-song.
    auto copiedSoFar = [&] {
        for (const auto& entry : fs::directory_iterator(temp.path()))
            if (entry.path().filename().string().rfind(".sorvek-copy-", 0) == 0 && fs::file_size(entry.path()) > 0)
                return true;
        return false;
    };
    // Waits up to about five seconds for a temporary copy with bytes in it; a kill before that
    // would prove nothing about a half-written song.
    for (int i = 0; i < 5000 && !copiedSoFar(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(copiedSoFar());
    ::kill(child, SIGKILL);
    // The pipe stays open until the child has been reaped. Closed earlier, it would give the
    // reader an end of file, and the child could finish its copy as if the song were whole.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe);
    EXPECT_EQ(ReadFileBytes(target), "the old song");

    // The next copy into the folder takes the killed copier's leftover away.
    WriteFileBytes(temp / "other.mp3", "other");
    TStagedCopies copies;
    std::error_code ec;
    ASSERT_TRUE(copies.Stage(temp / "other.mp3", temp / "Other.mp3", ec));
    // Stage only writes the temporary copy and Commit puts it under its target name. No temporary
    // file is left after it, neither this copy's nor the killed child's.
    copies.Commit([](size_t, bool) {});
    EXPECT_FALSE(copiedSoFar());
    EXPECT_EQ(ReadFileBytes(temp / "Other.mp3"), "other");
}
