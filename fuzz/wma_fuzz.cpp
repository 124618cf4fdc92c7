// Reads a fuzzed file as a WMA (ASF) file.
#include "fuzz/TagFuzz.h"
#include "tags/WMAfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The summaries are compared even when both reads return false, so what a rejected file leaves
    // in the reader must agree as well.
    ReadBothWays<TWMAfile>(data, size, [](const TWMAfile& r) {
        return std::to_string(r.Valid()) + r.Title() + "|" + r.Artist() + "|" + r.Album() + "|" + r.Year() + "|" +
               r.Genre() + "|" + std::to_string(r.Track()) + "|" + std::to_string(r.BitRate()) + "|" +
               std::to_string(r.Duration()) + "|" + std::to_string(r.SampleRate()) + "|" + r.GetChannelMode();
    });
    return 0;
}
