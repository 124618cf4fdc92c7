// Reads a fuzzed file's ID3v1 block.
#include "fuzz/TagFuzz.h"
#include "tags/ID3v1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Numbers are turned into text so that the summary is one string, and a difference in one
    // listed value is enough to abort.
    ReadBothWays<TID3v1>(data, size, [](const TID3v1& r) {
        return std::to_string(r.Exists()) + r.Title() + "|" + r.Artist() + "|" + r.Album() + "|" + r.Year() + "|" +
               r.Genre() + "|" + std::to_string(r.Track()) + "|" + std::to_string(r.GenreID());
    });
    return 0;
}
