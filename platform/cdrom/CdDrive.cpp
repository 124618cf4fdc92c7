/*
 * Holds what the drive kinds share: status names, a default volume serial computed from the table
 * of contents, and the range check for frame reads.
 */
#include "platform/cdrom/CdDrive.h"

const char* CdStatusName(TCdStatus status) {
    switch (status) {
    case TCdStatus::Ok: return "ok";
    case TCdStatus::NoMedium: return "no medium";
    case TCdStatus::IoError: return "I/O error";
    case TCdStatus::Aborted: return "aborted";
    case TCdStatus::Unsupported: return "raw reading unsupported";
    case TCdStatus::OutOfRange: return "out of range";
    case TCdStatus::IllegalMode: return "illegal mode for this track";
    case TCdStatus::TimedOut: return "timed out";
    }
    return "?";
}

TCdStatus CdDrive::ReadVolumeSerial(uint32_t& serial) {
    TCdToc toc;
    TCdStatus status = ReadToc(toc);
    // On failure the caller's serial is left as it was.
    if (status == TCdStatus::Ok) serial = CdVolumeSerial(toc);
    return status;
}

TCdStatus CheckFrameRange(const TCdToc& toc, int32_t lba, uint32_t count, bool audioOnly) {
    // The sum is made in 64 bits so that a large count cannot overflow past the check.
    if (lba < 0 || static_cast<int64_t>(lba) + count > toc.leadOutLba) return TCdStatus::OutOfRange;
    if (!audioOnly) return TCdStatus::Ok;
    const int64_t end = static_cast<int64_t>(lba) + count;
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        const int64_t start = toc.tracks[i].lba;
        const int64_t next = i + 1 < toc.tracks.size() ? toc.tracks[i + 1].lba : toc.leadOutLba;
        // Tests for overlap of half-open ranges. With a data track at 0 to 1000, two frames from
        // 999 are refused, while a read from 1000 on passes.
        if (toc.tracks[i].IsData() && start < end && lba < next) return TCdStatus::IllegalMode;
    }
    return TCdStatus::Ok;
}
