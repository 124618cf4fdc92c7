#pragma once
// SCSI sense data for the drive statuses: what an emulated drive answers for a failure, and what
// a real drive's answer means.
#include <cstdint>

#include "platform/cdrom/CdDrive.h"

struct TSenseCode {
    uint8_t key = 0, asc = 0, ascq = 0;
    bool operator==(const TSenseCode&) const = default;
};

inline constexpr uint8_t kSenseNotReady = 0x02;
inline constexpr uint8_t kSenseMediumError = 0x03;
inline constexpr uint8_t kSenseIllegalRequest = 0x05;
inline constexpr uint8_t kSenseAbortedCommand = 0x0B;

inline constexpr TSenseCode kSenseInvalidCommand{kSenseIllegalRequest, 0x20, 0x00};
inline constexpr TSenseCode kSenseInvalidField{kSenseIllegalRequest, 0x24, 0x00};

// The sense of a failed read; Ok has none (all zero).
TSenseCode SenseOf(TCdStatus status);
TCdStatus StatusOfSense(const TSenseCode& sense);

// Fixed-format sense data (response code 0x70), 18 bytes.
inline constexpr uint32_t kFixedSenseBytes = 18;
void FillFixedSense(const TSenseCode& sense, uint8_t* out);
// The code of fixed- or descriptor-format sense data of the given length.
TSenseCode ParseSense(const uint8_t* data, uint32_t length);
