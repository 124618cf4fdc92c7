#pragma once
// Cue sheets of raw disc images: FILE ... BINARY, TRACK nn AUDIO | MODE1/2352 | MODE2/2352,
// INDEX 00 / 01, PREGAP and POSTGAP (silence that is not in the file), FLAGS; other commands are
// passed over. The result maps every frame of the disc to a file frame or to silence.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cdrom/CdToc.h"

struct TDiscSegment {
    int32_t lba = 0;         // first frame on the disc
    int32_t frames = 0;
    int file = -1;           // index into the sheet's files; -1 for silence
    int64_t fileFrame = 0;   // first frame in that file
};

struct TCueSheet {
    std::vector<std::string> files;     // as the sheet names them
    TCdToc toc;
    std::vector<TDiscSegment> segments; // in disc order, covering 0 up to the lead-out
};

// The size in bytes of a file the sheet names, or -1 when it cannot be found.
using TCueFileSize = std::function<int64_t(const std::string& name)>;

// Parses a sheet; nullopt with a reason in error when it cannot describe a disc.
std::optional<TCueSheet> ParseCueSheet(std::string_view text, const TCueFileSize& fileSize, std::string& error);
