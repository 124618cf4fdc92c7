/*
 * Builds whole libraries from small generated music files and compares what lands in the library
 * folder byte for byte with text put together here. Put writes a source file and returns the end
 * of its song line, and the tests add the tag and audio fields in front of it. Build then sets up
 * the job, starts it and checks that it finished, so sources and an older library must be in place
 * before Build is called.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/library/JobTestSupport.h"
#include "tests/library/MusicFiles.h"

namespace fs = std::filesystem;
using namespace jobtest;
using musicfiles::TTags;
using testsupport::WriteFileBytes;

namespace {

// Writes a music file and answers the tail of its song line: path and size.
std::string Put(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    WriteFileBytes(file, bytes);
    // The size comes from the bytes just written, so expected lines follow the generated file. The
    // last word keeps its trailing blank: 5 bytes at /m/a.mp3 give "/m/a.mp3 endPth 5 endfln ".
    return file.string() + " endPth " + std::to_string(bytes.size()) + " endfln ";
}

// Every line ends in CR LF, the last one too, while an empty list gives an empty string and not a
// lone line end.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The assertions here return from Build alone, so after a failed run the calling test still goes
// on to its own checks.
void Build(TJobRun& run, bool merge = true) {
    run.ChainAll();
    run.Job().MergeArtists = merge;
    run.Job().AddFolder(run.Music().string());
    for (const char* mask : {"*.mp3", "*.ogg", "*.wma"}) run.Job().AddMask(mask);
    ASSERT_TRUE(run.Run());
    // Looked at only after Run gave true. The recorder says how the job ended, and its reason is
    // printed on a mismatch.
    ASSERT_EQ(*run.Recorder().end, TJobEnd::Finished) << run.Recorder().endReason;
}

}  // namespace

TEST(LibraryBuild, WritesTheLibraryFilesByteForByte) {
    TJobRun run;
    const fs::path m = run.Music();
    const std::string kino1 = Put(m / "a" / "01.mp3", musicfiles::Mp3(TTags{"Kino", "Gruppa krovi", "Gruppa krovi", "1988", "Rock", 1}));
    const std::string kino2 = Put(m / "a" / "02.mp3", musicfiles::Mp3(TTags{"KINO", "Gruppa krovi", "Zvezda", "1988", "Rock", 2}));
    const std::string queen = Put(m / "b" / "q.ogg", musicfiles::Ogg(TTags{"Queen", "", "", "", "", -1}));
    const std::string notes = (run.Root() / "notes.txt").string();
    WriteFileBytes(notes, "not music");
    run.Job().AddFile(notes);  // a path without a song

    // An old library: files the new one lacks go, a sub-folder stays. A killed build's staging
    // goes, but a sub-folder it had taken from the library comes back.
    WriteFileBytes(run.Library() / "Artist3.sft", "old");
    // Differs from the expected path.san only in case, so on a case-sensitive file system it is
    // another file and has to go.
    WriteFileBytes(run.Library() / "Path.san", "old");
    fs::create_directories(run.Library() / "covers");
    WriteFileBytes(run.Library() / "covers" / "front.jpg", "jpeg");
    const fs::path killed = run.Library().parent_path() / ".LB1.staging";
    fs::create_directories(killed / "scans");
    WriteFileBytes(killed / "scans" / "back.jpg", "jpeg");
    WriteFileBytes(killed / "Artist9.sft", "junk");

    Build(run);
    // The duration follows from the ten frames Mp3 writes by default: 10 * 1152 samples / 44100 Hz
    // = 0.2612 s, so 261 ms.
    const std::string line1 = "Kino endart Gruppa krovi endalb Gruppa krovi endtit 1988 endyer Rock endgen 1 endtrk "
                              "128 endbit 261 enddur 44100 endsmr Joint Stereo endchm " + kino1;
    const std::string line2 = "KINO endart Gruppa krovi endalb Zvezda endtit 1988 endyer Rock endgen 2 endtrk "
                              "128 endbit 261 enddur 44100 endsmr Joint Stereo endchm " + kino2;
    // Only the artist is tagged, so defaults show: album "Unsorted", the full path as title and
    // track 0. Year and genre stay empty, which leaves two blanks between their neighbouring
    // words.
    const std::string line3 = "Queen endart Unsorted endalb " + (m / "b" / "q.ogg").string() +
                              " endtit  endyer  endgen 0 endtrk 5 endbit 2000 enddur 44100 endsmr Stereo endchm " + queen;
    // The whole map is compared, so a leftover Artist3.sft or Artist9.sft would fail the test as
    // surely as a missing file. The notes path was added to the job first but is expected last.
    const std::map<std::string, std::string> expected = {
        {"ArtName.san", Lines({"Kino endart Artist1.sft endafn ", "Queen endart Artist2.sft endafn "})},
        {"Artist1.sft", Lines({line1, line2})},
        {"Artist2.sft", Lines({line3})},
        {"allsong.sft", Lines({line1, line2, line3})},
        {"path.san", Lines({(m / "a" / "01.mp3").string(), (m / "a" / "02.mp3").string(), (m / "b" / "q.ogg").string(), notes})},
    };
    EXPECT_EQ(FolderFiles(run.Library()), expected);
    EXPECT_EQ(testsupport::ReadFileBytes(run.Library() / "covers" / "front.jpg"), "jpeg");
    EXPECT_EQ(testsupport::ReadFileBytes(run.Library() / "scans" / "back.jpg"), "jpeg");
    EXPECT_TRUE(BesideLibrary(run.Library()).empty());
    EXPECT_EQ(run.Job().ArtistCount(), 2u);  // KINO kept its spelling but is no artist of its own
}

TEST(LibraryBuild, ALibraryWithoutSongsHasEmptyFiles) {
    TJobRun run;
    const std::string notes = (run.Root() / "notes.txt").string();
    WriteFileBytes(notes, "not music");
    run.Job().AddFile(notes);
    Build(run);
    // No song still means a full set of files: even Artist1.sft is there, empty, and only path.san
    // has a line.
    EXPECT_EQ(FolderFiles(run.Library()), (std::map<std::string, std::string>{
                                              {"ArtName.san", ""}, {"Artist1.sft", ""}, {"allsong.sft", ""}, {"path.san", notes + "\r\n"}}));
}

// The library files hold one record per line, so a CR or LF in a path would break a record in two.
// All three files are properly tagged, which leaves the path as the reason for leaving two of them
// out.
TEST(LibraryBuild, AFileWithALineBreakInItsPathStaysOutOfTheLibrary) {
    TJobRun run;
    const std::string good =
        Put(run.Music() / "good.mp3", musicfiles::Mp3(TTags{"Kino", "Album", "Good", "1988", "", 1}));
    Put(run.Music() / "two\nlines.mp3", musicfiles::Mp3(TTags{"Kino", "Album", "Split", "1988", "", 2}));
    // Here the break is in the folder's name, so the whole path has to be looked at and not just
    // the file name.
    Put(run.Music() / "cr\r" / "in.ogg", musicfiles::Ogg(TTags{"Kino", "Album", "Return", "1988", "", 3}));
    Build(run);
    const std::string line = "Kino endart Album endalb Good endtit 1988 endyer  endgen 1 endtrk 128 endbit 261 enddur "
                             "44100 endsmr Joint Stereo endchm " + good;
    EXPECT_EQ(testsupport::ReadFileBytes(run.Library() / "allsong.sft"), Lines({line}));
    EXPECT_EQ(testsupport::ReadFileBytes(run.Library() / "path.san"), Lines({(run.Music() / "good.mp3").string()}));
}

TEST(LibraryBuild, MergingIsWhatJoinsSpellingsInTheIndex) {
    for (bool merge : {true, false}) {
        TJobRun run;
        Put(run.Music() / "1.mp3", musicfiles::Mp3(TTags{"The-Doors", "L.A. Woman", "Riders", "1971", "", 1}));
        Put(run.Music() / "2.wma", musicfiles::Wma(TTags{"The Doors", "L.A. Woman", "Hyacinth House", "1971", "", 2}));
        Build(run, merge);
        const std::string index = testsupport::ReadFileBytes(run.Library() / "ArtName.san");
        if (merge) {
            EXPECT_EQ(index, Lines({"The Doors endart Artist1.sft endafn "}));
            EXPECT_EQ(run.Job().ArtistCount(), 1u);
        } else {
            // The order is that of the bytes and not of the source files: the blank (0x20) comes
            // before the hyphen (0x2D).
            EXPECT_EQ(index, Lines({"The Doors endart Artist1.sft endafn ", "The-Doors endart Artist2.sft endafn "}));
            // Without merging the count stays 0, although the index lists two artists.
            EXPECT_EQ(run.Job().ArtistCount(), 0u);
        }
    }
}
