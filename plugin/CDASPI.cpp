/*
 * Talks to the ASPI library and turns its answers into text. GetASPI32SupportInfo loads the
 * library on first use, and SendASPI32Command then uses the entry found there, so a support query
 * has to come before the first request. Requests are built by ScsiCommand from one of the command
 * blocks below and run through ExecuteSRB or SendAndWait. All of them share one TAspiLibrary,
 * which UnloadASPI empties and a later query fills again.
 */
#include "plugin/CDASPI.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/win/Handles.h"
#include "platform/win/Library.h"

namespace {

struct TSenseDescription {
    uint8_t asc;
    uint8_t ascq;
    const char* text;
};

// Searched from the top by SenseDescriptionOf, so the first row wins if a code pair occurs twice.
constexpr TSenseDescription kSenseDescriptions[] = {
#include "plugin/SenseDescriptions.inc"
};

struct TStatusText {
    uint8_t status;
    const char* text;
};

constexpr TStatusText kStatusTexts[] = {
    {0x00, "SRB being processed"},
    {0x01, "SRB completed without error"},
    {0x02, "SRB aborted"},
    {0x03, "Unable to abort SRB"},
    {0x04, "SRB completed with error"},
    {0x80, "Invalid ASPI command"},
    {0x81, "Invalid host adapter number"},
    {0x82, "SCSI device not installed"},
    {0xE0, "Invalid parameter set in SRB"},
    {0xE1, "Buffer not aligned"},
    {0xE2, "Unsupported Windows mode"},
    {0xE3, "No ASPI managers resident"},
    {0xE4, "ASPI for windows failed init"},
    {0xE5, "No resources available to execute cmd"},
    {0xE6, "Buffer size too big to handle"},
    {0xE7, "The DLLs/EXEs of ASPI don't version check"},
    {0xE8, "No host adapters to manage"},
    {0xE9, "Couldn't allocate resources needed to init"},
    {0xEA, "Call came to ASPI after PROCESS_DETACH"},
    {0xEB, "The DLL or other components are installed wrong"},
};

// Indexed by the low four bits of sense byte 2, so it must keep 16 entries.
constexpr const char* kSenseKeyNames[16] = {
    "No sense",        "Recovered error", "Not ready",       "Medium error",    "Hardware error", "Illegal request",
    "Unit attention",  "Data protect",    "Blank check",     "Vendor specific", "Copy aborted",   "Aborted command",
    "Obsolete",        "Volume overflow", "Miscompare",      "Reserved"};

// The library and its two entries; loaded at most once until UnloadASPI.
struct TAspiLibrary {
    // Guards tried and handle through loading and unloading. The two entries are atomic because
    // senders read them without taking this lock.
    std::mutex mutex;
    bool tried = false;
    HMODULE handle = nullptr;
    std::atomic<TGetASPI32SupportInfo> support{nullptr};
    std::atomic<TSendASPI32Command> send{nullptr};

    ~TAspiLibrary() { Unload(); }

    void Load() {
        std::lock_guard lock(mutex);
        if (tried) return;
        // Set before the outcome is known, so a missing library is not searched for again on each
        // query; only Unload allows another attempt.
        tried = true;
        handle = LoadLibrary("wnaspi32.dll");
        auto supportEntry = reinterpret_cast<TGetASPI32SupportInfo>(GetProcAddress(handle, "GetASPI32SupportInfo"));
        auto sendEntry = reinterpret_cast<TSendASPI32Command>(GetProcAddress(handle, "SendASPI32Command"));
        // The entries are published as a pair or not at all. With one export missing the library
        // is freed and both stay null.
        if (supportEntry && sendEntry) {
            support = supportEntry;
            send = sendEntry;
        } else if (handle) {
            FreeLibrary(handle);
            handle = nullptr;
        }
    }

    void Unload() {
        std::lock_guard lock(mutex);
        // The entries are cleared before the library is freed, so a send that starts afterwards
        // finds null instead of an address in unloaded code.
        support = nullptr;
        send = nullptr;
        if (handle) FreeLibrary(handle);
        handle = nullptr;
        tried = false;
    }
};

TAspiLibrary& Library() {
    static TAspiLibrary library;
    return library;
}

uint8_t StatusOf(const SRB_ExecSCSICmd& srb) {
    // The status changes while the request runs, so each test must read memory afresh. The acquire
    // order makes data written before the status visible to whoever sees the final value.
    return std::atomic_ref<const uint8_t>(srb.SRB_Status).load(std::memory_order_acquire);
}

const char* StatusTextOf(uint8_t status) {
    for (const auto& entry : kStatusTexts)
        if (entry.status == status) return entry.text;
    return nullptr;
}

const char* SenseDescriptionOf(uint8_t asc, uint8_t ascq) {
    for (const auto& row : kSenseDescriptions)
        if (row.asc == asc && row.ascq == ascq) return row.text;
    return nullptr;
}

}  // namespace

uint32_t NoASPI() { return static_cast<uint32_t>(SS_NO_ASPI) << 8; }

uint32_t GetASPI32SupportInfo() {
    TAspiLibrary& library = Library();
    library.Load();
    TGetASPI32SupportInfo support = library.support;
    return support ? support() : NoASPI();
}

uint32_t SendASPI32Command(void* srb) {
    // Does not load the library itself. Without an entry the status is also written to byte 1 of
    // the block, where StatusOf looks, so both ways of asking agree.
    TSendASPI32Command send = Library().send;
    if (!send) {
        if (srb) static_cast<uint8_t*>(srb)[1] = SS_NO_ASPI;
        return SS_NO_ASPI;
    }
    return send(srb);
}

void UnloadASPI() { Library().Unload(); }

uint8_t SendAndWait(SRB_ExecSCSICmd& srb, HANDLE event) {
    if (event) {
        srb.SRB_Flags |= SRB_EVENT_NOTIFY;
        srb.SRB_PostProc = event;
        // The reset has to come before the send: a request may finish at once, and resetting
        // afterwards would wipe out its signal and leave the wait below hanging.
        ResetEvent(event);
    }
    if (SendASPI32Command(&srb) != SS_PENDING) return StatusOf(srb);
    // The status decides, not the event: a wake-up while the request is still pending just leads
    // to another wait.
    while (StatusOf(srb) == SS_PENDING) {
        if (event) WaitForSingleObject(event, INFINITE);
        else Sleep(10);
    }
    return StatusOf(srb);
}

uint8_t ExecuteSRB(SRB_ExecSCSICmd& srb) {
    // Automatic reset and initially unsignalled. The handle is closed only after SendAndWait has
    // seen the request finish, because the block refers to it until then.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    const uint8_t status = SendAndWait(srb, event);
    if (event) CloseHandle(event);
    return status;
}

std::string ASPIErrorText(uint8_t status) {
    char number[32];
    std::snprintf(number, sizeof number, "ASPI error:0x%X", status);
    std::string text = number;
    if (const char* known = StatusTextOf(status)) text += std::string(" (") + known + ")";
    return text;
}

std::string SenseText(const uint8_t* sense, size_t count) {
    // Bytes 12 and 13 are read below, so a shorter block cannot be described.
    if (!sense || count < SENSE_LEN) return {};
    // The mask keeps the key within the name table: 0xF2 gives key 2, "Not ready".
    const uint8_t key = sense[2] & 0x0F, asc = sense[12], ascq = sense[13];
    char head[128];
    std::snprintf(head, sizeof head, "Sense key:0x%X (%s) Sense code:0x%X 0x%X", key, kSenseKeyNames[key], asc, ascq);
    std::string text = head;
    if (const char* description = SenseDescriptionOf(asc, ascq)) {
        std::string shown = description;
        if (shown[0] >= 'a' && shown[0] <= 'z') shown[0] = static_cast<char>(shown[0] - 'a' + 'A');
        text += " (" + shown + ")";
    }
    return text;
}

// The block starts zeroed, so fields not set here stay 0. The buffer is only pointed to and must
// outlive the request. A command longer than CDBByte is cut to its size.
SRB_ExecSCSICmd ScsiCommand(uint8_t hostAdapter, uint8_t target, const std::vector<uint8_t>& cdb, uint8_t* buffer,
                            uint32_t length) {
    SRB_ExecSCSICmd srb{};
    srb.SRB_Cmd = SC_EXEC_SCSI_CMD;
    srb.SRB_HaId = hostAdapter;
    srb.SRB_Flags = SRB_DIR_IN;
    srb.SRB_Target = target;
    srb.SRB_BufLen = length;
    srb.SRB_BufPointer = buffer;
    srb.SRB_SenseLen = SENSE_LEN;
    srb.SRB_CDBLen = static_cast<uint8_t>(std::min(cdb.size(), sizeof srb.CDBByte));
    std::copy_n(cdb.begin(), srb.SRB_CDBLen, srb.CDBByte);
    return srb;
}

std::vector<uint8_t> InquiryCdb() { return {0x12, 0, 0, 0, static_cast<uint8_t>(kInquiryLength), 0}; }

std::vector<uint8_t> ReadTocCdb() {
    // The length goes high byte first: 804 is 0x0324, sent as 0x03 and 0x24. It covers a 4-byte
    // header and 100 entries of 8 bytes.
    return {0x43, 0x02, 0, 0, 0, 0, 1, static_cast<uint8_t>(kTocLength >> 8), static_cast<uint8_t>(kTocLength), 0};
}

std::vector<uint8_t> ReadAudioCdb(uint8_t style, int32_t lba, uint32_t count) {
    // The unsigned form keeps the bit pattern of addresses below zero: -150 is sent as FF FF FF
    // 6A.
    const auto address = static_cast<uint32_t>(lba);
    std::vector<uint8_t> cdb = {style == kReadCdDa ? uint8_t{0xD8} : uint8_t{0xBE}, 0,
                                static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(address >> 16),
                                static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)};
    // Both forms come to 12 bytes, but READ CD-DA has four count bytes and READ CD three, so 26
    // sectors are 00 00 00 1A or 00 00 1A. A count above 0xFFFFFF would lose its top byte in READ
    // CD. The 0x10 there asks for the user data alone.
    if (style == kReadCdDa)
        cdb.insert(cdb.end(), {static_cast<uint8_t>(count >> 24), static_cast<uint8_t>(count >> 16),
                               static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count), 0, 0});
    else
        cdb.insert(cdb.end(), {static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 8),
                               static_cast<uint8_t>(count), 0x10, 0, 0});
    return cdb;
}

TAlignedBuffer::TAlignedBuffer(uint16_t mask, size_t size) : memory_(size + mask), size_(size) {
    auto address = reinterpret_cast<uintptr_t>(memory_.data());
    // The mask must be a power of two less one. With mask 3 and an address ending in 6, the step
    // is (4 - 2) & 3 = 2; an aligned address gives 4 & 3 = 0. The step is at most mask, which is
    // why that many spare bytes were allocated.
    start_ = memory_.data() + ((mask + 1 - (address & mask)) & mask);
}
