#pragma once
// ASPI for Win32 as the plug-in uses it: wnaspi32 loaded on first use, request blocks executed and
// waited for, the SCSI commands it sends, and the texts of ASPI statuses and sense data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cdrom/Aspi.h"
#include "platform/win/WinTypes.h"

// Status in bits 8-15, the number of host adapters in bits 0-7. The first call loads the library;
// without it, or without both of its exports, every answer is NoASPI's.
uint32_t GetASPI32SupportInfo();
// The request's status, SS_PENDING while it runs; SS_NO_ASPI when the library is not loaded.
uint32_t SendASPI32Command(void* srb);
// 0xE300: no ASPI managers resident, no adapters.
uint32_t NoASPI();
// Frees the library; the next support query loads it again.
void UnloadASPI();

inline uint8_t AspiStatusOf(uint32_t supportInfo) { return static_cast<uint8_t>(supportInfo >> 8); }
inline uint8_t AspiAdapterCountOf(uint32_t supportInfo) { return static_cast<uint8_t>(supportInfo); }

// Sends the request and waits until it is no longer pending: for event, which the request is set
// up to post (reset first), or by testing its status every 10 ms when event is null. Answers the
// request's final status.
uint8_t SendAndWait(SRB_ExecSCSICmd& srb, HANDLE event);
// The same with an automatic-reset event of its own; polls when none can be made.
uint8_t ExecuteSRB(SRB_ExecSCSICmd& srb);

// "ASPI error:0x4 (SRB completed with error)"; statuses without a text end after the number.
std::string ASPIErrorText(uint8_t status);
// "Sense key:0x2 (Not ready) Sense code:0x3A 0x1 (Medium not present - tray closed)"; empty for
// fewer than 14 bytes.
std::string SenseText(const uint8_t* sense, size_t count);
inline std::string SenseText(const SRB_ExecSCSICmd& srb) { return SenseText(srb.SenseArea, SENSE_LEN); }
inline uint8_t SenseKeyOf(const SRB_ExecSCSICmd& srb) { return srb.SenseArea[2] & 0x0F; }
inline uint8_t SenseCodeOf(const SRB_ExecSCSICmd& srb) { return srb.SenseArea[12]; }

inline constexpr uint8_t kPeripheralCdRom = 5;
inline constexpr uint32_t kInquiryLength = 36;
inline constexpr uint32_t kTocLength = 804;

// How audio sectors are read: 0 READ CD ("SCSI-3"), 1 READ CD-DA ("SCSI-2").
enum TCommandStyle : uint8_t { kReadCd = 0, kReadCdDa = 1 };

// A command to a device's logical unit 0, data in, with 14 sense bytes.
SRB_ExecSCSICmd ScsiCommand(uint8_t hostAdapter, uint8_t target, const std::vector<uint8_t>& cdb, uint8_t* buffer,
                            uint32_t length);
std::vector<uint8_t> InquiryCdb();
// MSF addresses from track 1 on, 804 bytes.
std::vector<uint8_t> ReadTocCdb();
std::vector<uint8_t> ReadAudioCdb(uint8_t style, int32_t lba, uint32_t count);

// Memory whose start has every bit under a host adapter's alignment mask clear.
class TAlignedBuffer {
public:
    TAlignedBuffer(uint16_t mask, size_t size);
    uint8_t* data() { return start_; }
    size_t size() const { return size_; }

private:
    std::vector<uint8_t> memory_;
    uint8_t* start_;
    size_t size_;
};
