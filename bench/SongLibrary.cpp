/*
 * Invents artists, albums and songs from a fixed random seed and writes them as library text
 * files. WriteLibrary draws names and numbers from one TNames, so each value depends on all draws
 * before it; an added, dropped or moved draw changes everything after it. Each artist's lines go
 * to their own file at once and are also gathered for the all-songs file, which is written last.
 */
#include "bench/SongLibrary.h"

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "library/LibraryFiles.h"
#include "library/SongLines.h"
#include "platform/win/CodePage.h"

namespace songlibrary {

namespace {

const char* const kLatin[] = {"ka", "lo", "mi", "ra", "ne", "to", "su", "vi", "da", "re", "an", "el", "or", "in", "us", "be"};
const char* const kCyrillic[] = {"ла", "ми", "ро", "ка", "не", "ту", "се", "во", "да", "ри", "ан", "ел", "ор", "ин", "ус", "бе"};

// The standard fixes the output of mt19937 for a given seed, and taking remainders instead of
// using a library distribution keeps the names equal on every platform.
class TNames {
public:
    // words words of two or three syllables, capitalised.
    std::string Name(int words, bool cyrillic) {
        std::string name;
        const char* const* syllableSet = cyrillic ? kCyrillic : kLatin;
        for (int w = 0; w < words; ++w) {
            std::string word;
            const int syllables = 2 + int(Next() % 2);
            for (int s = 0; s < syllables; ++s) word += syllableSet[Next() % 16];
            // Utf8Next moves first past one character, which is two bytes in Cyrillic, so the
            // upper-casing never cuts a letter in half.
            size_t first = 0;
            Utf8Next(word, first);
            if (!name.empty()) name += ' ';
            name += Utf8UpperCase(word.substr(0, first)) + word.substr(first);
        }
        return name;
    }
    uint32_t Next() { return random_(); }

private:
    std::mt19937 random_{2027};
};

void WriteLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    // Binary mode keeps the line ends exactly as written.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
}

}  // namespace

void WriteLibrary(const std::filesystem::path& folder, int32_t artists) {
    constexpr int kSongsPerArtist = kSongs / kArtists;
    std::filesystem::create_directories(folder);
    TNames names;
    std::vector<std::string> index, all;
    for (int32_t a = 1; a <= artists; ++a) {
        const bool cyrillic = a % 4 == 0;
        const std::string artist = names.Name(1 + a % 2, cyrillic);
        // Three artists in five get two albums, so 5000 artists have 3000 * 2 + 2000 = 8000, the
        // value of kAlbums.
        const int albums = a % 5 < 3 ? 2 : 1;
        std::vector<std::string> albumNames, songs;
        for (int k = 0; k < albums; ++k) albumNames.push_back(names.Name(2 + k, cyrillic));
        for (int s = 0; s < kSongsPerArtist; ++s) {
            std::vector<std::string> fields(kSongFieldCount);
            fields[scArtist] = artist;
            // With two albums songs 0 to 4 fall on the first and 5 to 9 on the second; track
            // numbers run on from 1 to 10 across both.
            fields[scAlbum] = albumNames[size_t(s * albums / kSongsPerArtist)];
            // Cyrillic artists keep a Latin title on songs 0, 3, 6 and 9, so both scripts meet
            // within one artist.
            fields[scTitle] = names.Name(2 + s % 3, cyrillic && s % 3 != 0);
            fields[scYear] = std::to_string(1965 + a % 55);
            fields[scGenre] = "Rock";
            fields[scTrackNumber] = std::to_string(s + 1);
            fields[scBitRate] = "192";
            fields[scDuration] = std::to_string(180000 + int(names.Next() % 120000));
            fields[scSampleRate] = "44100";
            fields[scChannelMode] = "Joint Stereo";
            fields[scPath] = "/home/listener/Music/" + artist + "/" + fields[scAlbum] + "/" + fields[scTitle] + ".mp3";
            fields[scFileSize] = std::to_string(4000000 + int(names.Next() % 3000000));
            songs.push_back(JoinSongFields(fields));
        }
        // The index line and the file name take the same number, which ties an artist to its song
        // file.
        index.push_back(ArtistIndexLine(artist, size_t(a)));
        WriteLines(folder / ArtistFileName(size_t(a)), songs);
        all.insert(all.end(), songs.begin(), songs.end());
    }
    WriteLines(folder / kArtistIndexFile, index);
    WriteLines(folder / kAllSongsFile, all);
}

}  // namespace songlibrary
