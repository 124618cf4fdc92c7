#pragma once
// Reading the table of contents in the CDROM_TOC layout: descriptor k describes track k + 1 and
// the one after the last track is the lead-out.
#include <cstdint>
#include <optional>

#include "platform/cdrom/DeviceControl.h"

// M x 4500 + S x 75 + F of a descriptor's start address.
int32_t FrameOf(const TRACK_DATA& descriptor);

// Tracks numbered 1 to the last (at most 99), descriptors in their places with rising starts and
// the lead-out after them, all within the stated data length.
bool TocHoldsTogether(const CDROM_TOC& toc);

struct TTrackSpan {
    int32_t StartFrame = 0;  // the TOC frame number; the LBA is 150 less
    int32_t Frames = 0;
    uint8_t Control = 0;
    bool IsData() const { return Control & 0x4; }
    int32_t FirstLba() const { return StartFrame - 150; }
};

// Track n of the TOC; none for 0, above 99 or past the last track.
std::optional<TTrackSpan> TrackSpanOf(const CDROM_TOC& toc, uint32_t track);
