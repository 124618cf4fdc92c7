/*
 * These tests run only the finder and the scanner over real files and compare the song lines with
 * what the tags and the audio data of each file should give. Scan hands in the paths, runs the job
 * and returns the split lines keyed by path, so the tests do not depend on the order of the songs.
 * The recorder kept by the run then tells how the job ended and what the counters showed last.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "library/Scaner.h"
#include "library/SongLines.h"
#include "platform/win/Conversions.h"
#include "tests/library/JobTestSupport.h"
#include "tests/library/MusicFiles.h"

namespace fs = std::filesystem;
using namespace jobtest;
using musicfiles::TTags;
using testsupport::WriteFileBytes;

namespace {

using TFields = std::array<std::string, kSongFieldCount>;

// Runs the finder and the scanner over the files handed in; answers the song lines by path.
std::map<std::string, TFields> Scan(TJobRun& run, const std::vector<fs::path>& files) {
    for (const fs::path& file : files) run.Job().AddFile(file.string());
    // Only the scanner is switched on, so no library is built and the song lines are read from the
    // job itself.
    run.Job().RunScaner = true;
    // An ASSERT cannot be used in a function that returns a value, so a failed run is noted and
    // the caller gets the songs there are.
    EXPECT_TRUE(run.Run());
    std::map<std::string, TFields> songs;
    for (size_t i = 0; i < run.Job().SongCount(); ++i) {
        TFields fields;
        SplitSongLineInto(run.Job().GetSong(i), kSongSeparators, fields);
        // Two lines with the same path would leave one entry, which the callers' size checks would
        // show.
        songs[fields[scPath]] = fields;
    }
    return songs;
}

// Artist, album, title, year, genre, track, bit rate, duration, sample rate, channel mode.
std::vector<std::string> Values(const TFields& f) { return {f.begin(), f.begin() + scPath}; }

// The texts and tracks of the two tags differ, so a result shows which tag it came from. The genre
// of kV1 is empty because ID3v1 stores a number, which is passed to Mp3 separately.
const TTags kV2 = {"Artist2", "Album2", "Title2", "2002", "Jazz", 2};
const TTags kV1 = {"Artist1", "Album1", "Title1", "1991", "", 7};

}  // namespace

TEST(Scaner, TakesEachKindOfFileFromItsReaders) {
    TJobRun run;
    const fs::path m = run.Music();
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> values;
    };
    TTags v2NoAlbumNoTrack = kV2;
    v2NoAlbumNoTrack.album.clear();
    v2NoAlbumNoTrack.track = -1;
    TTags fullDate = kV2;
    // A year must be exactly four digits, so this date is expected to come out empty in the Ogg
    // case.
    fullDate.year = "2004-05-01";
    // The values stand in the order of the song fields up to the path. The upper-case ".MP3" shows
    // that the case of the extension does not matter.
    const std::vector<Case> cases = {
        {"v1only.mp3", musicfiles::Mp3(std::nullopt, kV1, 17),
         {"Artist1", "Album1", "Title1", "1991", "Rock", "7", "128", "261", "44100", "Joint Stereo"}},
        {"both.mp3", musicfiles::Mp3(kV2, kV1, 17),
         {"Artist2", "Album2", "Title2", "2002", "Jazz", "2", "128", "261", "44100", "Joint Stereo"}},
        // An ID3v2 tag decides the track, "0" without a track frame; an empty field comes from ID3v1.
        {"v2notrack.MP3", musicfiles::Mp3(v2NoAlbumNoTrack, kV1, 17),
         {"Artist2", "Album1", "Title2", "2002", "Jazz", "0", "128", "261", "44100", "Joint Stereo"}},
        {"nostream.mp3", musicfiles::Mp3(kV2, std::nullopt, 255, 0),
         {"Artist2", "Album2", "Title2", "2002", "Jazz", "2", "0", "0", "", ""}},
        // Bit rate and play time as the readers work them out for such small files.
        {"song.ogg", musicfiles::Ogg(fullDate), {"Artist2", "Album2", "Title2", "", "Jazz", "2", "6", "2000", "44100", "Stereo"}},
        {"song.wma", musicfiles::Wma(kV2), {"Artist2", "Album2", "Title2", "2002", "Jazz", "2", "128", "154", "44100", "Stereo"}},
        {"garbage.ogg", std::string(300, 'g'), {"Unknown", "Unsorted", "", "", "", "0", "0", "0", "", ""}},
    };
    std::vector<fs::path> files;
    for (const Case& c : cases) {
        files.push_back(m / c.name);
        WriteFileBytes(files.back(), c.bytes);
    }
    const auto songs = Scan(run, files);
    // This must hold before the loop, since at() throws for a path without a song.
    ASSERT_EQ(songs.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const TFields& song = songs.at(files[i].string());
        std::vector<std::string> expected = cases[i].values;
        // An empty title in the table stands for the path, which replaces a missing title and is
        // known only once the music folder exists.
        if (expected[scTitle].empty()) expected[scTitle] = files[i].string();
        EXPECT_EQ(Values(song), expected) << cases[i].name;
        EXPECT_EQ(song[scFileSize], std::to_string(cases[i].bytes.size())) << cases[i].name;
    }
}

TEST(Scaner, OtherKindsVanishedAndUnopenableFilesDoNotEndTheJob) {
    TJobRun run;
    const fs::path m = run.Music();
    WriteFileBytes(m / "notes.txt", "text");
    WriteFileBytes(m / "real.mp3", musicfiles::Mp3(kV2));
    ASSERT_EQ(::mkfifo((m / "pipe.wma").c_str(), 0644), 0);  // exists, but is no file to read
    const std::vector<fs::path> files = {m / "notes.txt", m / "gone.mp3", m / "pipe.wma", m / "real.mp3"};
    const auto songs = Scan(run, files);
    // The job ends as Halted and not Finished because the stages after the scanner were not
    // switched on.
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Halted);
    EXPECT_EQ(run.Job().FileCount(), 4u);  // every path stays
    // The text file is not music and gone.mp3 does not exist, so only the pipe and the real file
    // give a song line.
    ASSERT_EQ(songs.size(), 2u);
    const TFields& pipe = songs.at((m / "pipe.wma").string());
    EXPECT_EQ(pipe[scArtist], "Unknown");
    EXPECT_EQ(pipe[scFileSize], "0");
    EXPECT_EQ(songs.at((m / "real.mp3").string())[scArtist], "Artist2");
}

TEST(Scaner, CountersAndTheMegabytesInTheUsersDecimalSeparator) {
    // The separator is set outside the job and would last beyond this test, so it is set back
    // right after the scan and before the checks.
    SetDecimalSeparator(',');
    TJobRun run;
    const fs::path m = run.Music();
    std::string big = musicfiles::Mp3(kV2), half = big;
    // The zero bytes go behind the tags and frames, so both files still read as MP3 and only their
    // sizes change.
    big.resize(1048576, '\0');
    half.resize(524288, '\0');
    WriteFileBytes(m / "big.mp3", big);
    WriteFileBytes(m / "half.mp3", half);
    Scan(run, {m / "big.mp3", m / "half.mp3"});
    SetDecimalSeparator('.');
    TRecorder& r = run.Recorder();
    // 1048576 + 524288 bytes are 1572864, which divided by 1048576 is 1.5, shown with two decimals
    // and the comma.
    EXPECT_EQ(r.texts[FileSizeCounter], "1,50");
    EXPECT_EQ(r.texts[SongCounter], "2");
    EXPECT_EQ(r.texts[FilesCounter], "2");
    EXPECT_EQ(r.texts[InfoFild], (m / "half.mp3").string());
    // The maximum is the number of files and is reported once; the position reaches it with the
    // second file.
    EXPECT_EQ(r.Count("maximum 13 2"), 1u);
    EXPECT_EQ(r.Count("position 13 2"), 1u);
}
