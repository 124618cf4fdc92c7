// wnaspi32.so: the ASPI for Win32 entry points over the CD drives of the drive map. Requests still
// pending when the library is unloaded complete with SS_ABORTED.
#include <cstdint>

#include "platform/cdrom/AspiAdapter.h"

extern "C" __attribute__((visibility("default"))) uint32_t GetASPI32SupportInfo() { return AspiSupportInfo(); }

extern "C" __attribute__((visibility("default"))) uint32_t SendASPI32Command(void* srb) { return AspiSendCommand(srb); }
