#pragma once
// The ASPI manager behind wnaspi32.so: one host adapter whose targets 0, 1, ... are the CD drives
// of the drive map in letter order (at most 15), so the k-th CD drive letter is the k-th device.
// Image, synthetic and folder drives are answered by an emulated MMC drive, real drives get the
// command block through SG_IO. A request completes at once or, with a drive's delay option,
// later on a worker thread; it always completes (a time-out becomes SS_ERR with HASTAT_TIMEOUT),
// and with SRB_EVENT_NOTIFY its event is set when it has.
#include <cstdint>

#include "platform/cdrom/Aspi.h"

inline constexpr uint8_t kAspiMaxTargets = 15;
inline constexpr uint16_t kAspiAlignmentMask = 0x0003;

// Status in bits 8-15, the number of host adapters in bits 0-7.
uint32_t AspiSupportInfo();
// Answers the request's status, SS_PENDING while it has not completed. Requests still pending
// when the program ends or the library is unloaded complete at once with SS_ABORTED.
uint32_t AspiSendCommand(void* srb);
