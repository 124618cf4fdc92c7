// An ASPI library whose host adapters and devices a test sets in TEST_ASPI_TOPOLOGY: adapters
// separated by ";", each "MASK:MAXTARGETS:DEVICES" with one letter a target in DEVICES: "c" a
// CD-ROM drive, "d" a disk, "." nothing. An adapter written "x" fails its inquiry. Every request
// is appended to the file TEST_ASPI_LOG ("adapter H", "inquiry H T"). Built without
// TEST_ASPI_SEND, the library lacks SendASPI32Command.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cdrom/Aspi.h"

namespace {

struct TAdapter {
    bool fails = false;
    uint16_t mask = 0;
    uint8_t maxTargets = 8;
    std::string devices;
};

// Reads the environment anew for each request, so a changed topology takes effect at once.
// "3:8:c.d;x" gives adapter 0 with mask 3, a CD-ROM drive at target 0 and a disk at target 2, then
// adapter 1, which fails. An unset or empty variable gives no adapters.
std::vector<TAdapter> Topology() {
    std::vector<TAdapter> adapters;
    const char* text = std::getenv("TEST_ASPI_TOPOLOGY");
    std::stringstream all(text ? text : "");
    std::string item;
    while (std::getline(all, item, ';')) {
        TAdapter adapter;
        if (item == "x") {
            adapter.fails = true;
        } else {
            unsigned mask = 0, targets = 0;
            char devices[64] = "";
            // The width 63 leaves room for the end mark in devices. Parts that do not parse stay
            // zero or empty, so "3:8:" is an adapter without devices.
            std::sscanf(item.c_str(), "%u:%u:%63s", &mask, &targets, devices);
            adapter.mask = static_cast<uint16_t>(mask);
            adapter.maxTargets = static_cast<uint8_t>(targets);
            adapter.devices = devices;
        }
        // The place in the vector is the host adapter number, so a failing adapter is added too
        // and the later ones keep their numbers.
        adapters.push_back(adapter);
    }
    return adapters;
}

#ifdef TEST_ASPI_SEND
// Opens and closes the file for each line, so the line is written out by the time the request
// returns. Does nothing without TEST_ASPI_LOG.
void Log(const std::string& line) {
    const char* file = std::getenv("TEST_ASPI_LOG");
    if (!file) return;
    if (FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

// Fills a fixed-width field that has no end mark: "VEND0" in a width of 8 gets three blanks, and
// longer text is cut.
void PutField(uint8_t* field, const std::string& text, size_t width) {
    std::memset(field, ' ', width);
    std::memcpy(field, text.data(), std::min(text.size(), width));
}

uint32_t AdapterInquiry(SRB_HAInquiry& srb, const std::vector<TAdapter>& adapters) {
    Log("adapter " + std::to_string(srb.SRB_HaId));
    // The bounds check must come before the element is used. The assignment both stores the status
    // in the request and answers it.
    if (srb.SRB_HaId >= adapters.size() || adapters[srb.SRB_HaId].fails) return srb.SRB_Status = SS_INVALID_HA;
    const TAdapter& adapter = adapters[srb.SRB_HaId];
    srb.HA_Count = static_cast<uint8_t>(adapters.size());
    // The mask goes in low byte first: 0x0103 becomes 03, 01.
    srb.HA_Unique[0] = static_cast<uint8_t>(adapter.mask);
    srb.HA_Unique[1] = static_cast<uint8_t>(adapter.mask >> 8);
    srb.HA_Unique[3] = adapter.maxTargets;
    return srb.SRB_Status = SS_COMP;
}

// Does not look at fails: an "x" adapter has an empty device list, so each of its targets answers
// SS_NO_DEVICE.
uint32_t DeviceInquiry(SRB_ExecSCSICmd& srb, const std::vector<TAdapter>& adapters) {
    Log("inquiry " + std::to_string(srb.SRB_HaId) + " " + std::to_string(srb.SRB_Target));
    if (srb.SRB_HaId >= adapters.size()) return srb.SRB_Status = SS_INVALID_HA;
    const TAdapter& adapter = adapters[srb.SRB_HaId];
    const char kind = srb.SRB_Target < adapter.devices.size() ? adapter.devices[srb.SRB_Target] : '.';
    // 0x12 is the SCSI INQUIRY command. The 36 bytes asked for here are what the code below clears
    // and fills.
    if (kind == '.' || srb.CDBByte[0] != 0x12 || srb.SRB_BufLen < 36) return srb.SRB_Status = SS_NO_DEVICE;
    // The mask has the address bits that must be clear: with mask 3, a buffer at 0x1002 is refused
    // and one at 0x1004 passes.
    if (reinterpret_cast<uintptr_t>(srb.SRB_BufPointer) & adapter.mask) return srb.SRB_Status = SS_BUFFER_ALIGN;
    uint8_t* answer = srb.SRB_BufPointer;
    std::memset(answer, 0, 36);
    // SCSI device type 5 is a CD-ROM drive and 0 a disk.
    answer[0] = kind == 'c' ? 5 : 0;
    PutField(answer + 8, "VEND" + std::to_string(srb.SRB_HaId), 8);
    PutField(answer + 16, "DRIVE " + std::to_string(srb.SRB_HaId) + "-" + std::to_string(srb.SRB_Target), 16);
    return srb.SRB_Status = SS_COMP;
}
#endif

}  // namespace

// The low byte holds the number of adapters and the byte above it the status. Failing adapters
// count as well.
extern "C" __attribute__((visibility("default"))) uint32_t GetASPI32SupportInfo() {
    const auto adapters = Topology();
    if (adapters.empty()) return static_cast<uint32_t>(SS_NO_ADAPTERS) << 8;
    return static_cast<uint32_t>(SS_COMP) << 8 | static_cast<uint32_t>(adapters.size());
}

#ifdef TEST_ASPI_SEND
// Byte 0 of the request is the command, which decides the structure behind the pointer, and byte 1
// is the status. The caller must pass the block that belongs to its command.
extern "C" __attribute__((visibility("default"))) uint32_t SendASPI32Command(void* request) {
    const auto adapters = Topology();
    auto* header = static_cast<uint8_t*>(request);
    if (header[0] == SC_HA_INQUIRY) return AdapterInquiry(*static_cast<SRB_HAInquiry*>(request), adapters);
    if (header[0] == SC_EXEC_SCSI_CMD) return DeviceInquiry(*static_cast<SRB_ExecSCSICmd*>(request), adapters);
    return header[1] = SS_INVALID_CMD;
}
#endif
