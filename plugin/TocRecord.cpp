/*
 * Turns the minute, second and frame addresses of a disc's TOC into frame counts, checks a whole
 * table before it is used, and cuts out one track's span.
 */
#include "plugin/TocRecord.h"

int32_t FrameOf(const TRACK_DATA& descriptor) {
    return descriptor.Address[1] * 4500 + descriptor.Address[2] * 75 + descriptor.Address[3];
}

bool TocHoldsTogether(const CDROM_TOC& toc) {
    const int last = toc.LastTrack;
    if (toc.FirstTrack != 1 || last < 1 || last > 99) return false;
    const int length = toc.Length[0] << 8 | toc.Length[1];
    // The stated length leaves out its own two bytes: 12 tracks need 4 + 13 * 8 = 108 bytes, so at
    // least 106 must be stated.
    if (length + 2 < 4 + (last + 1) * 8) return false;
    for (int k = 0; k <= last; ++k) {
        const TRACK_DATA& descriptor = toc.TrackData[k];
        const int number = k == last ? 0xAA : k + 1;
        if (descriptor.TrackNumber != number || descriptor.Address[2] >= 60 || descriptor.Address[3] >= 75) return false;
        // Strictly rising starts keep every track's frame count above 0, and the minimum of 150
        // keeps LBAs from going negative.
        if (FrameOf(descriptor) < 150 || (k > 0 && FrameOf(descriptor) <= FrameOf(toc.TrackData[k - 1]))) return false;
    }
    return true;
}

std::optional<TTrackSpan> TrackSpanOf(const CDROM_TOC& toc, uint32_t track) {
    if (track == 0 || track > 99 || track > toc.LastTrack) return std::nullopt;
    const TRACK_DATA& descriptor = toc.TrackData[track - 1];
    TTrackSpan span;
    span.StartFrame = FrameOf(descriptor);
    span.Frames = FrameOf(toc.TrackData[track]) - span.StartFrame;
    span.Control = descriptor.Control;
    return span;
}
