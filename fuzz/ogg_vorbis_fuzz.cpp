// Reads a fuzzed file as Ogg Vorbis.
#include "fuzz/TagFuzz.h"
#include "tags/OggVorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Valid is part of the string, so both readers must agree on it as well as on the values;
    // ReadBothWays compares the return values of the reads separately.
    ReadBothWays<TOggVorbis>(data, size, [](const TOggVorbis& r) {
        return std::to_string(r.Valid()) + r.Title() + "|" + r.Artist() + "|" + r.Album() + "|" + r.Date() + "|" +
               r.Genre() + "|" + std::to_string(r.Track()) + "|" + std::to_string(r.GetBitRate()) + "|" +
               std::to_string(r.GetDuration()) + "|" + std::to_string(r.SampleRate()) + "|" + r.GetChannelMode() +
               "|" + std::to_string(r.Samples());
    });
    return 0;
}
