/*
 * Translates between drive statuses and SCSI sense codes, and between sense codes and their byte
 * layout. The mapping does not always round-trip: TimedOut is sent as an aborted command and comes
 * back as Aborted.
 */
#include "platform/cdrom/ScsiSense.h"

#include <cstring>

TSenseCode SenseOf(TCdStatus status) {
    switch (status) {
    case TCdStatus::Ok: return {};
    case TCdStatus::NoMedium: return {kSenseNotReady, 0x3A, 0x00};
    case TCdStatus::IoError: return {kSenseMediumError, 0x11, 0x00};
    case TCdStatus::Aborted: return {kSenseAbortedCommand, 0x00, 0x00};
    case TCdStatus::Unsupported: return kSenseInvalidCommand;
    case TCdStatus::OutOfRange: return {kSenseIllegalRequest, 0x21, 0x00};
    case TCdStatus::IllegalMode: return {kSenseIllegalRequest, 0x64, 0x00};
    case TCdStatus::TimedOut: return {kSenseAbortedCommand, 0x00, 0x00};
    }
    return {};
}

TCdStatus StatusOfSense(const TSenseCode& sense) {
    switch (sense.key) {
    // Key 1 is a recovered error: the command completed, so it counts as success.
    case 0x00: case 0x01: return TCdStatus::Ok;
    // Only 0x3A means that the medium is absent; other not-ready causes, such as a disc spinning
    // up, become read errors.
    case kSenseNotReady: return sense.asc == 0x3A ? TCdStatus::NoMedium : TCdStatus::IoError;
    case kSenseIllegalRequest:
        if (sense.asc == 0x21) return TCdStatus::OutOfRange;
        if (sense.asc == 0x64) return TCdStatus::IllegalMode;
        return TCdStatus::Unsupported;
    case kSenseAbortedCommand: return TCdStatus::Aborted;
    default: return TCdStatus::IoError;
    }
}

void FillFixedSense(const TSenseCode& sense, uint8_t* out) {
    std::memset(out, 0, kFixedSenseBytes);
    out[0] = 0x70;
    out[2] = sense.key & 0x0F;
    // Counts the bytes after byte 7: 18 - 8 = 10.
    out[7] = kFixedSenseBytes - 8;
    out[12] = sense.asc;
    out[13] = sense.ascq;
}

TSenseCode ParseSense(const uint8_t* data, uint32_t length) {
    if (length < 1) return {};
    // The top bit is a validity flag, not part of the format.
    const uint8_t format = data[0] & 0x7F;
    if ((format == 0x72 || format == 0x73) && length >= 4) return {static_cast<uint8_t>(data[1] & 0x0F), data[2], data[3]};
    // Fixed format has the key in byte 2 and the codes in bytes 12 and 13; codes cut off by a
    // short length read as 0.
    if ((format == 0x70 || format == 0x71) && length >= 3)
        return {static_cast<uint8_t>(data[2] & 0x0F), length > 12 ? data[12] : uint8_t(0), length > 13 ? data[13] : uint8_t(0)};
    return {};
}
