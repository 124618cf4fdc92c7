#pragma once
// The files of a library folder (start folder/Library/<tag>/), all UTF-8 lines ending CR LF:
//   ArtName.san    one index line per artist run: artist " endart Artist" k ".sft endafn "
//   Artist<k>.sft  the song lines of run k, in the order of allsong.sft
//   allsong.sft    every song line, sorted
//   path.san       every music file path, sorted
// A run is a stretch of allsong.sft whose artists are equal ignoring case; it is named by the
// spelling of its first song. Artist1.sft exists after every build, empty when there are no songs.
#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TCollator;

inline constexpr std::string_view kArtistIndexFile = "ArtName.san";
inline constexpr std::string_view kAllSongsFile = "allsong.sft";
inline constexpr std::string_view kPathsFile = "path.san";
inline constexpr std::array<std::string_view, 3> kLibraryTags = {"LB1", "LB2", "LBCD"};
inline constexpr std::array<std::string_view, 2> kArtistIndexSeparators = {" endart ", " endafn "};

// "LB1", "LB2" or "LBCD"; any other text stands for "LB1".
std::string_view CheckedLibraryTag(std::string_view tag);
std::filesystem::path LibraryFolder(const std::filesystem::path& startFolder, std::string_view tag);

// "Artist" k ".sft".
std::string ArtistFileName(size_t run);
std::string ArtistIndexLine(std::string_view artist, size_t run);

struct TArtistIndexEntry {
    std::string artist;
    std::string fileName;  // empty when the line names no safe file
};
// An index line's artist and song file. The file must be a bare name inside the library folder.
TArtistIndexEntry SplitArtistIndexLine(std::string_view line);
// Whether an index line holds a field: one of the two index words.
bool HoldsArtistIndexField(std::string_view line);
// True for a plain file name: not empty, no "/", "\", NUL or "..".
bool IsBareFileName(std::string_view name);

struct TArtistRun {
    size_t first = 0;  // index of its first song line
    size_t count = 0;
    std::string artist;  // as the first song spells it
};
// The artist runs of sorted song lines (none for no songs); run k (from 1) is element k - 1.
std::vector<TArtistRun> ArtistRuns(std::span<const std::string> songLines, const TCollator& collator);
