// Reads a fuzzed file as an MPEG audio stream.
#include "fuzz/TagFuzz.h"
#include "tags/MPEGaudio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The frame position and the ID3 results are included, so a frame found at another offset
    // through the small windows fails even when bit rate and duration agree.
    ReadBothWays<TMPEGaudio>(data, size, [](const TMPEGaudio& r) {
        return std::to_string(r.GetBitRate()) + "|" + std::to_string(r.GetSampleRate()) + "|" + r.GetChannelMode() +
               "|" + std::to_string(r.GetDuration()) + "|" + std::to_string(r.GetValid()) + "|" +
               std::to_string(r.Frame().Position) + "|" + std::to_string(r.ID3v2().TagSize()) + "|" +
               std::to_string(r.ID3v1().Exists());
    });
    return 0;
}
