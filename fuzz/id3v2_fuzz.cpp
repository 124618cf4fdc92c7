// Reads a fuzzed file's ID3v2 tag.
#include "fuzz/TagFuzz.h"
#include "tags/ID3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The tag size is compared too, so both reads must agree on the tag's extent as well as on its
    // contents.
    ReadBothWays<TID3v2>(data, size, [](const TID3v2& r) {
        return std::to_string(r.Exists()) + std::to_string(r.TagSize()) + r.Title() + "|" + r.Artist() + "|" +
               r.Album() + "|" + r.Year() + "|" + r.Genre() + "|" + std::to_string(r.Track());
    });
    return 0;
}
