// Sends fuzzed ASPI requests (the request block's fields and its command block) to the emulated
// drives of the ASPI layer: a synthetic disc and a drive with no disc.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cdrom/AspiAdapter.h"

namespace {

constexpr size_t kFields = 12;  // command, adapter, flags, target, lun, 4 length bytes, sense, cdb length, spare

uint32_t Length(const uint8_t* bytes) {
    return (uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16) % (256 * 1024);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool mapped = ::setenv("SORVEK_CDROM", "D=synthetic:300,d150,75;E=synthetic:75?nomedia=1", 1) == 0;
    if (!mapped || size < kFields) return 0;
    if (data[0] % 4 == 0) {
        SRB_HAInquiry inquiry{};
        inquiry.SRB_Cmd = SC_HA_INQUIRY;
        inquiry.SRB_HaId = data[1];
        AspiSendCommand(&inquiry);
        return 0;
    }
    // The buffer holds exactly the length the request gives, so a write past it is caught.
    const uint32_t length = Length(data + 5);
    std::vector<uint8_t> buffer(length);
    SRB_ExecSCSICmd srb{};
    srb.SRB_Cmd = data[0] % 4 == 1 ? SC_EXEC_SCSI_CMD : data[0];
    srb.SRB_HaId = data[1];
    srb.SRB_Flags = data[2] & ~(SRB_POSTING | SRB_EVENT_NOTIFY);  // no call-back or event to give
    srb.SRB_Target = data[3];
    srb.SRB_Lun = data[4];
    srb.SRB_BufLen = length;
    srb.SRB_BufPointer = buffer.empty() ? nullptr : buffer.data();
    srb.SRB_SenseLen = data[9];
    srb.SRB_CDBLen = data[10];
    std::memcpy(srb.CDBByte, data + kFields, std::min(size - kFields, sizeof srb.CDBByte));
    if (AspiSendCommand(&srb) == SS_PENDING) std::abort();  // no drive here completes later
    return 0;
}
