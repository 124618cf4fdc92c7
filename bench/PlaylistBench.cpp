/*
 * Builds song tables from arithmetic on the row number, so equal arguments give equal rows and
 * runs stay comparable. FillPlaylist puts such a table from MakeSongRows into a list and sets the
 * fields of a list in mid-play.
 */
#include "bench/PlaylistBench.h"

#include <string>

namespace playlistbench {

namespace {

const char* const kGenres[] = {"Rock", "Pop", "Jazz", "Classical", "Electronic", "Metal", "Folk", ""};
const char* const kModes[] = {"Joint Stereo", "Stereo", "Mono", "Dual Channel"};

std::string Artist(int32_t i) {
    return i % 7 == 0 ? "Группа крови " + std::to_string(i % 1500) : "The Artist Number " + std::to_string(i % 2000);
}

}  // namespace

// Songs stand in rows 1 to count. The seed shifts the numbering: 100 rows with seed 0 and 100 with
// seed 100 share no title. Row number plus seed must not be negative, as it indexes the tables
// above.
masTag MakeSongRows(int32_t count, int32_t seed) {
    masTag rows(static_cast<size_t>(count) + 1);
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t n = i + seed;
        TSongFields row{};
        row[scArtist] = Artist(n);
        row[scAlbum] = "Greatest Album Title " + std::to_string(n % 5000);
        row[scTitle] = "Song title number " + std::to_string(n) + " (Remastered)";
        row[scYear] = std::to_string(1960 + n % 60);
        row[scGenre] = kGenres[n % 8];
        row[scTrackNumber] = std::to_string(n % 14 + 1);
        row[scBitRate] = std::to_string(128 + 32 * (n % 6));
        row[scDuration] = std::to_string(120000 + n * 37 % 360000);
        row[scSampleRate] = "44100";
        row[scChannelMode] = kModes[n % 4];
        row[scPath] = "/home/listener/Music/" + row[scArtist] + "/" + row[scAlbum] + "/" + row[scTrackNumber] + " - " +
                      row[scTitle] + ".mp3";
        // The product is 32-bit, so n may go up to 271181.
        row[scFileSize] = std::to_string(3000000 + n * 7919 % 9000000);
        rows[static_cast<size_t>(i)] = TSongRow(row);
    }
    return rows;
}

void FillPlaylist(TPlist& list, int32_t count, int32_t seed) {
    list.Rows = MakeSongRows(count, seed);
    // Adds two empty rows after the last song.
    list.Rows.resize(static_cast<size_t>(count) + 3);
    list.Count = count;
    list.Current = count / 3;
    list.State = kStatePlaying;
    list.Position = 83500;
}

}  // namespace playlistbench
