#pragma once
// One CD drive: the medium's table of contents and raw 2352-byte frames, the drive's inquiry
// strings. Kinds: disc images, synthetic test discs, folders standing in for data discs and real
// drives; the fault layer for tests wraps any of them.
#include <cstdint>
#include <string>

#include "platform/cdrom/CdToc.h"

enum class TCdStatus {
    Ok,
    NoMedium,
    IoError,      // an unrecoverable read error
    Aborted,      // the drive aborted the command; trying again may work
    Unsupported,  // the drive cannot read raw frames
    OutOfRange,   // frames outside the disc
    IllegalMode,  // audio frames asked of a data track
    TimedOut,
};

const char* CdStatusName(TCdStatus status);

struct TCdInquiry {
    std::string vendor;    // at most 8 characters
    std::string product;   // at most 16
    std::string revision;  // at most 4
};

class CdDrive {
public:
    virtual ~CdDrive() = default;

    virtual bool MediaPresent() = 0;
    virtual TCdStatus ReadToc(TCdToc& toc) = 0;
    // Reads count frames from lba on into out (count x 2352 bytes). With audioOnly, frames of a
    // data track are refused (IllegalMode); otherwise they come as they are on the disc.
    virtual TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly = true) = 0;
    virtual TCdInquiry Inquiry() = 0;
    // The volume serial of the medium: the cdplayer.ini identity for discs; a folder's own.
    virtual TCdStatus ReadVolumeSerial(uint32_t& serial);
    // Why the drive has no medium, when it knows more than that ("disc.cue: line 3: ...").
    virtual std::string MediumError() { return {}; }

    CdDrive() = default;
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;
};

// Checks a read against the table of contents: OutOfRange past the lead-out, IllegalMode for
// data frames when audio is asked for.
TCdStatus CheckFrameRange(const TCdToc& toc, int32_t lba, uint32_t count, bool audioOnly);
