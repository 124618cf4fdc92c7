/*
 * Turns tags and run numbers into the paths, names and index lines of a library folder, and reads
 * such lines back. A run's file name goes into its index line after the artist; splitting takes
 * both out again and blanks a file name that is not bare.
 */
#include "library/LibraryFiles.h"

#include <algorithm>

#include "library/SongLines.h"
#include "platform/win/Collation.h"

std::string_view CheckedLibraryTag(std::string_view tag) {
    bool known = std::find(kLibraryTags.begin(), kLibraryTags.end(), tag) != kLibraryTags.end();
    return known ? tag : kLibraryTags[0];
}

std::filesystem::path LibraryFolder(const std::filesystem::path& startFolder, std::string_view tag) {
    // An unknown tag such as "../x" cannot lead elsewhere: it gives Library/LB1.
    return startFolder / "Library" / CheckedLibraryTag(tag);
}

std::string ArtistFileName(size_t run) { return "Artist" + std::to_string(run) + ".sft"; }

std::string ArtistIndexLine(std::string_view artist, size_t run) {
    std::string line(artist);
    line += kArtistIndexSeparators[0];
    line += ArtistFileName(run);
    line += kArtistIndexSeparators[1];
    return line;
}

bool IsBareFileName(std::string_view name) {
    // The length 3 keeps the NUL in the set; without it the literal would end there.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

TArtistIndexEntry SplitArtistIndexLine(std::string_view line) {
    std::array<std::string, 2> fields;
    SplitSongLineInto(line, kArtistIndexSeparators, fields);
    TArtistIndexEntry entry{std::move(fields[0]), std::move(fields[1])};
    if (!IsBareFileName(entry.fileName)) entry.fileName.clear();
    return entry;
}

bool HoldsArtistIndexField(std::string_view line) { return HoldsField(line, kArtistIndexSeparators); }

std::vector<TArtistRun> ArtistRuns(std::span<const std::string> songLines, const TCollator& collator) {
    std::vector<TArtistRun> runs;
    for (size_t i = 0; i < songLines.size(); ++i) {
        std::string_view artist = SongArtist(songLines[i]);
        // Only the last run is compared, so equal artists must be adjacent: Abba, ABBA, Cher give
        // runs {0, 2} and {2, 1}.
        if (runs.empty() || !collator.Equal(artist, runs.back().artist))
            runs.push_back({i, 0, std::string(artist)});
        ++runs.back().count;
    }
    return runs;
}
