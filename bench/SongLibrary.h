#pragma once
// A generated library folder for the search and fill benchmarks: the artist index, one song
// file per artist and the all-songs file, as a library build writes them. Artists have ten
// songs on one or two albums; about a quarter of the names are Cyrillic.
#include <cstdint>
#include <filesystem>

namespace songlibrary {

inline constexpr int32_t kSongs = 50000;
inline constexpr int32_t kArtists = 5000;
inline constexpr int32_t kAlbums = 8000;

// Writes the library into folder (created when missing).
void WriteLibrary(const std::filesystem::path& folder, int32_t artists = kArtists);

}  // namespace songlibrary
