// Splits fuzzed text as a song line and an artist index line; what a split gives must come back
// from its own song line unchanged.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/LibraryFiles.h"
#include "library/SongLines.h"

namespace {

bool HasLineBreakers(std::string_view text) {
    // The length 4 is needed because the set holds a NUL; without it the view would end after
    // "\r\n".
    return text.find_first_of(std::string_view("\r\n\0\x1a", 4)) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::array<std::string, kSongFieldCount> fields;
    SplitSongLineInto(text, kSongSeparators, fields);
    const std::string line = JoinSongFields(fields);
    if (!line.ends_with(" endfln ") || HasLineBreakers(line)) std::abort();
    // The joined line has no line breakers even if the text had them, so only text without them
    // can be expected to give the same fields again.
    if (!HasLineBreakers(text)) {
        std::array<std::string, kSongFieldCount> again;
        SplitSongLineInto(line, kSongSeparators, again);
        if (again != fields) std::abort();
    }

    NormalizeSongRecord(fields);
    if (fields[scArtist].empty() || fields[scAlbum].empty()) std::abort();
    // A title may be empty only when the path is empty too.
    if (fields[scTitle].empty() && !fields[scPath].empty()) std::abort();
    // An empty year passes, since all_of is true for an empty range.
    if (!std::all_of(fields[scYear].begin(), fields[scYear].end(), [](char c) { return c >= '0' && c <= '9'; }))
        std::abort();

    TArtistIndexEntry entry = SplitArtistIndexLine(text);
    if (!entry.fileName.empty() && !IsBareFileName(entry.fileName)) std::abort();
    SongArtist(text);
    return 0;
}
