/*
 * Answers SCSI command blocks from a CdDrive instead of from hardware. EmulateScsi() checks the
 * operation code and the block length, then passes the block to one handler, which validates its
 * fields, calls the drive and copies the result out. Drive failures become a check condition with
 * the matching sense code. A buffer too small for the answer is reported as an overrun, not as a
 * SCSI error.
 */
#include "platform/cdrom/ScsiEmulation.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kInquiry = 0x12;
constexpr uint8_t kReadToc = 0x43;
constexpr uint8_t kReadCd = 0xBE;
constexpr uint8_t kReadCdDa = 0xD8;
constexpr uint32_t kInquiryBytes = 36;
// A raw data frame starts with 12 sync bytes and a 4-byte header; in Mode 1 the user data follows
// directly.
constexpr uint32_t kUserDataOffset = 16;

TScsiAnswer Check(TSenseCode sense) { return {true, sense, 0, false}; }

// The allocation length from the command shortens the answer without an error; the caller's buffer
// shortens it with one. For a 36-byte answer, allocation 20 and buffer 10, 10 bytes are copied and
// overrun is set.
TScsiAnswer Copy(const std::vector<uint8_t>& answer, uint32_t allocation, uint8_t* data, uint32_t length) {
    const uint32_t bytes = std::min<uint32_t>(static_cast<uint32_t>(answer.size()), allocation);
    TScsiAnswer result;
    result.transferred = std::min(bytes, length);
    result.overrun = bytes > length;
    if (result.transferred) std::memcpy(data, answer.data(), result.transferred);
    return result;
}

// Holds at most four bytes. For example 00 00 01 2C gives 300.
uint32_t BigEndian(const uint8_t* bytes, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = value << 8 | bytes[i];
    return value;
}

// Cuts longer text and pads shorter text with spaces. The caller must have sized out to hold at +
// width bytes.
void PutField(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) out[at + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
}

TScsiAnswer Inquiry(CdDrive& drive, const uint8_t* cdb, uint8_t* data, uint32_t length) {
    if (cdb[1] & 0x01) return Check(kSenseInvalidField);  // vital product data pages
    const TCdInquiry strings = drive.Inquiry();
    std::vector<uint8_t> answer(kInquiryBytes, 0);
    answer[0] = 0x05;  // CD-ROM
    answer[1] = 0x80;  // removable medium
    answer[2] = 0x05;
    answer[3] = 0x02;
    // The additional length counts the bytes after this one: 36 - 5 = 31.
    answer[4] = kInquiryBytes - 5;
    PutField(answer, 8, strings.vendor, 8);
    PutField(answer, 16, strings.product, 16);
    PutField(answer, 32, strings.revision, 4);
    return Copy(answer, BigEndian(cdb + 3, 2), data, length);
}

TScsiAnswer ReadToc(CdDrive& drive, const uint8_t* cdb, uint8_t* data, uint32_t length) {
    // A format can be given in the low bits of byte 2 or the top bits of byte 9; both must be 0.
    if ((cdb[2] & 0x0F) != 0 || (cdb[9] & 0xC0) != 0) return Check(kSenseInvalidField);
    TCdToc toc;
    if (TCdStatus status = drive.ReadToc(toc); status != TCdStatus::Ok) return Check(SenseOf(status));
    // Bit 1 of byte 1 asks for MSF addresses, and byte 6 is the starting track.
    std::vector<uint8_t> answer = TocAnswer(toc, cdb[1] & 0x02, cdb[6]);
    if (answer.empty()) return Check(kSenseInvalidField);
    return Copy(answer, BigEndian(cdb + 7, 2), data, length);
}

// Hands out bytes [offset, offset + size) of each of count frames.
TScsiAnswer HandOut(const std::vector<uint8_t>& frames, uint32_t count, uint32_t offset, uint32_t size, uint8_t* data,
                    uint32_t length) {
    // Computed in 64 bits because count * size can pass 32 bits. Once it is known to fit length,
    // narrowing it below loses nothing.
    const uint64_t needed = static_cast<uint64_t>(count) * size;
    // Nothing is copied on an overrun, unlike in Copy, which hands out the part that fits.
    if (needed > length) return {false, {}, 0, true};
    for (uint32_t i = 0; i < count && size; ++i)
        std::memcpy(data + i * size, frames.data() + i * kRawFrameBytes + offset, size);
    return {false, {}, static_cast<uint32_t>(needed), false};
}

TScsiAnswer ReadAudio(CdDrive& drive, int32_t lba, uint32_t count, uint32_t size, uint8_t* data, uint32_t length) {
    // Checked before the allocation, so a huge count with a small buffer is turned away without
    // reserving memory for it.
    if (static_cast<uint64_t>(count) * size > length) return {false, {}, 0, true};
    std::vector<uint8_t> frames(static_cast<size_t>(count) * kRawFrameBytes);
    if (TCdStatus status = drive.ReadFrames(lba, count, frames.data(), true); status != TCdStatus::Ok)
        return Check(SenseOf(status));
    return HandOut(frames, count, 0, size, data, length);
}

TScsiAnswer ReadCd(CdDrive& drive, const uint8_t* cdb, uint8_t* data, uint32_t length) {
    const uint8_t sectorType = (cdb[1] >> 2) & 0x07;
    // The low three bits, which include the error flag selection, are dropped and so have no
    // effect.
    const uint8_t fields = cdb[9] & 0xF8;
    // Sector type 0 is any, 1 is audio and 2 is Mode 1. Of the field selections, only none, user
    // data (0x10) and the full frame (0xF8) are served.
    if (sectorType > 2 || cdb[10] != 0 || (fields != 0 && fields != 0x10 && fields != 0xF8))
        return Check(kSenseInvalidField);
    const auto lba = static_cast<int32_t>(BigEndian(cdb + 2, 4));
    const uint32_t count = BigEndian(cdb + 6, 3);
    if (count == 0 || fields == 0) return {};  // nothing to hand out
    if (sectorType == 1) return ReadAudio(drive, lba, count, kRawFrameBytes, data, length);
    // Tests against the smaller frame size, since the kind of frames is not yet known; HandOut
    // makes the exact test.
    if (static_cast<uint64_t>(count) * kDataFrameBytes > length) return {false, {}, 0, true};
    // Any type or Mode 1: audio frames come whole; data frames give their user data alone when
    // only that is asked for.
    std::vector<uint8_t> frames(static_cast<size_t>(count) * kRawFrameBytes);
    // Tried as audio first. IllegalMode is the cue to read again without the audio restriction;
    // other failures are final. If audio succeeds, a request for Mode 1 is refused.
    TCdStatus status = drive.ReadFrames(lba, count, frames.data(), true);
    if (status == TCdStatus::Ok)
        return sectorType == 2 ? Check(SenseOf(TCdStatus::IllegalMode))
                               : HandOut(frames, count, 0, kRawFrameBytes, data, length);
    if (status != TCdStatus::IllegalMode) return Check(SenseOf(status));
    if (status = drive.ReadFrames(lba, count, frames.data(), false); status != TCdStatus::Ok)
        return Check(SenseOf(status));
    if (fields == 0x10) return HandOut(frames, count, kUserDataOffset, kDataFrameBytes, data, length);
    return HandOut(frames, count, 0, kRawFrameBytes, data, length);
}

TScsiAnswer ReadCdDa(CdDrive& drive, const uint8_t* cdb, uint8_t* data, uint32_t length) {
    if (cdb[10] != 0) return Check(kSenseInvalidField);  // sub-channel data
    // The count has four bytes here, against three in READ CD.
    const uint32_t count = BigEndian(cdb + 6, 4);
    if (count == 0) return {};
    return ReadAudio(drive, static_cast<int32_t>(BigEndian(cdb + 2, 4)), count, kRawFrameBytes, data, length);
}

// The top three bits of the operation code select the length: 0x12 gives group 0 and 6 bytes, 0x43
// group 2 and 10 bytes, 0xBE group 5 and 12 bytes.
uint32_t CommandLength(uint8_t operation) {
    switch (operation >> 5) {
    case 0: return 6;
    case 1: case 2: return 10;
    case 4: return 16;
    default: return 12;
    }
}

}  // namespace

TScsiAnswer EmulateScsi(CdDrive& drive, const uint8_t* cdb, uint32_t cdbLength, uint8_t* data, uint32_t length) {
    if (cdbLength == 0) return Check(kSenseInvalidCommand);
    const uint8_t operation = cdb[0];
    if (operation != kInquiry && operation != kReadToc && operation != kReadCd && operation != kReadCdDa)
        return Check(kSenseInvalidCommand);
    // The handlers index the block without checks of their own, up to byte 10, and rely on this
    // test. An unknown operation is refused before it, whatever its length.
    if (cdbLength < CommandLength(operation)) return Check(kSenseInvalidField);
    switch (operation) {
    case kInquiry: return Inquiry(drive, cdb, data, length);
    case kReadToc: return ReadToc(drive, cdb, data, length);
    case kReadCd: return ReadCd(drive, cdb, data, length);
    default: return ReadCdDa(drive, cdb, data, length);
    }
}
