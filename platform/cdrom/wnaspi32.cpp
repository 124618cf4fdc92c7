// wnaspi32.so: the ASPI for Win32 entry points over the CD drives of the drive map.
#include <cstdint>

#include "platform/cdrom/AspiAdapter.h"
#include "platform/cdrom/CdDrives.h"

extern "C" __attribute__((visibility("default"))) uint32_t GetASPI32SupportInfo() { return AspiSupportInfo(); }

extern "C" __attribute__((visibility("default"))) uint32_t SendASPI32Command(void* srb) { return AspiSendCommand(srb); }

namespace {

// Pending requests complete before the library goes away.
struct TUnload {
    ~TUnload() { AspiShutdown(); }
} unload;

}  // namespace
