// Parses a fuzzed cue sheet whose files have sizes made from their names, and checks the layout.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/cdrom/CueSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto fileSize = [](const std::string& name) -> int64_t {
        if (name.empty() || name[0] == '-') return -1;
        return static_cast<int64_t>(name.size()) * 1000 * kRawFrameBytes + static_cast<unsigned char>(name[0]);
    };
    std::string error;
    auto sheet = ParseCueSheet(text, fileSize, error);
    if (!sheet) return 0;
    // The segments cover the disc from 0 to the lead-out without holes.
    int32_t next = 0;
    for (const auto& segment : sheet->segments) {
        if (segment.lba != next || segment.frames <= 0) std::abort();
        next += segment.frames;
    }
    if (next != sheet->toc.leadOutLba || !IsConsistentToc(sheet->toc)) std::abort();
    TocAnswer(sheet->toc, true);
    CdVolumeSerial(sheet->toc);
    CddbQueryText(sheet->toc);
    return 0;
}
