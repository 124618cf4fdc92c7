/*
 * Drives a CD device node through Linux ioctls. Descriptor() opens the node on first need and
 * keeps it for later calls, under the mutex. Execute() sends one SCSI command and records what
 * came back, and StatusOf() turns that record into a drive status; frame reads, INQUIRY and the
 * fallback presence check go through this pair. The table of contents uses the CD-ROM ioctls
 * instead, with errno mapped directly.
 */
#include "platform/cdrom/RealDrive.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Frames per SG_IO request, within what every kernel lets through at once.
constexpr uint32_t kFramesPerRequest = 27;
// The values with which the kernel's host and driver status fields report an expired command.
constexpr uint8_t kHostTimeOut = 0x03;
constexpr uint8_t kDriverTimeOut = 0x06;

// A device that cannot be opened is a drive that is not ready.
TCdStatus StatusOfErrno(int error) {
    if (error == ENOMEDIUM || error == ENOENT || error == ENXIO || error == ENODEV) return TCdStatus::NoMedium;
    if (error == ETIMEDOUT) return TCdStatus::TimedOut;
    return TCdStatus::IoError;
}

// Unprintable bytes become spaces before the trimming, so fields padded with zero bytes are
// shortened like those padded with spaces.
std::string Field(const uint8_t* data, size_t length) {
    std::string text(reinterpret_cast<const char*>(data), length);
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

RealDrive::RealDrive(std::string device, uint32_t timeoutMs) : device_(std::move(device)), timeoutMs_(timeoutMs) {}

RealDrive::~RealDrive() {
    if (fd_ >= 0) ::close(fd_);
}

int RealDrive::Descriptor() {
    std::lock_guard lock(mutex_);
    // O_NONBLOCK lets the open succeed with no disc in the drive. A failed open leaves fd_ at -1,
    // so the next call tries again.
    if (fd_ < 0) fd_ = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    return fd_;
}

// Only closes the descriptor; the next Descriptor() call does the opening.
void RealDrive::Reopen() {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool RealDrive::Available() { return Descriptor() >= 0; }

// A result with delivered false means the command got no answer and only error counts. With
// delivered true the command may still have failed, which the status and sense fields tell.
TScsiResult RealDrive::Execute(const uint8_t* cdb, uint32_t cdbLength, uint8_t* data, uint32_t length,
                               TScsiDirection direction, uint32_t timeoutMs) {
    TScsiResult result;
    const int fd = Descriptor();
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.cmd_len = static_cast<unsigned char>(cdbLength);
    io.cmdp = const_cast<uint8_t*>(cdb);
    io.dxferp = data;
    io.dxfer_len = length;
    // A zero length overrides the caller's direction, as there is no buffer to transfer.
    io.dxfer_direction = length == 0 || direction == TScsiDirection::None ? SG_DXFER_NONE
                         : direction == TScsiDirection::Out            ? SG_DXFER_TO_DEV
                                                                       : SG_DXFER_FROM_DEV;
    io.sbp = result.sense;
    io.mx_sb_len = sizeof result.sense;
    io.timeout = timeoutMs;
    if (::ioctl(fd, SG_IO, &io) != 0) {
        // errno is saved before Reopen(), whose close could change it.
        result.error = errno;
        if (errno == ENODEV || errno == EBADF) Reopen();
        return result;
    }
    result.delivered = true;
    result.status = io.status;
    result.hostStatus = static_cast<uint8_t>(io.host_status);
    result.timedOut = io.host_status == kHostTimeOut || (io.driver_status & 0x0F) == kDriverTimeOut;
    result.senseLength = io.sb_len_wr;
    // resid is the number of bytes not transferred: 36 requested with resid 4 gives 32. A negative
    // resid counts as 0, so the result never exceeds length.
    result.transferred = length - static_cast<uint32_t>(std::max(0, io.resid));
    return result;
}

TCdStatus RealDrive::StatusOf(const TScsiResult& result) const {
    if (!result.delivered) return StatusOfErrno(result.error);
    // Tested before the status bytes and the sense data, so an expired command is reported as a
    // time-out whatever else they hold.
    if (result.timedOut) return TCdStatus::TimedOut;
    if (result.status == 0 && result.hostStatus == 0) return TCdStatus::Ok;
    if (result.senseLength > 0) {
        TCdStatus status = StatusOfSense(ParseSense(result.sense, result.senseLength));
        // The command has already failed here, so sense data that maps to Ok, including sense data
        // ParseSense could not read, becomes a read error.
        return status == TCdStatus::Ok ? TCdStatus::IoError : status;
    }
    return TCdStatus::IoError;
}

bool RealDrive::MediaPresent() {
    const int fd = Descriptor();
    if (fd < 0) return false;
    int state = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    // Only a negative answer, such as from a driver without this ioctl, goes on to the command
    // below. Six zero bytes are TEST UNIT READY.
    if (state >= 0) return state == CDS_DISC_OK;
    const uint8_t testUnitReady[6] = {};
    return StatusOf(Execute(testUnitReady, sizeof testUnitReady, nullptr, 0, TScsiDirection::None, timeoutMs_)) ==
           TCdStatus::Ok;
}

TCdStatus RealDrive::ReadToc(TCdToc& toc) {
    const int fd = Descriptor();
    if (fd < 0) return StatusOfErrno(errno);
    cdrom_tochdr header{};
    if (::ioctl(fd, CDROMREADTOCHDR, &header) != 0) return StatusOfErrno(errno);
    // Filled locally, so the caller's toc is untouched when an entry fails.
    TCdToc read;
    auto entry = [&](int track, TCdTrack& out) {
        cdrom_tocentry e{};
        e.cdte_track = static_cast<uint8_t>(track);
        // Asks for addresses as frame numbers, which makes lba the valid member of the address
        // union.
        e.cdte_format = CDROM_LBA;
        if (::ioctl(fd, CDROMREADTOCENTRY, &e) != 0) return false;
        out = {static_cast<uint8_t>(track), static_cast<uint8_t>(e.cdte_ctrl), static_cast<uint8_t>(e.cdte_adr),
               e.cdte_addr.lba};
        return true;
    };
    // A first track of 0 ends the loop at once, with no tracks read.
    for (int track = header.cdth_trk0; track <= header.cdth_trk1 && track >= 1; ++track) {
        TCdTrack t;
        if (!entry(track, t)) return StatusOfErrno(errno);
        read.tracks.push_back(t);
    }
    TCdTrack leadOut;
    if (!entry(CDROM_LEADOUT, leadOut)) return StatusOfErrno(errno);
    read.leadOutLba = leadOut.lba;
    toc = std::move(read);
    return TCdStatus::Ok;
}

// Splits the read into requests of at most 27 frames: 60 frames go out as 27, 27 and 6. After a
// failure, out may already hold the frames of earlier requests.
TCdStatus RealDrive::ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) {
    while (count > 0) {
        const uint32_t frames = std::min(count, kFramesPerRequest);
        const auto start = static_cast<uint32_t>(lba);
        // READ CD: byte 1 holds the expected sector type (1 is audio), bytes 2 to 5 the big-endian
        // address, bytes 6 to 8 the count, which fits its last byte. Byte 9 asks for user data
        // alone (0x10), which for audio is the whole frame, or for every field of the frame
        // (0xF8).
        const uint8_t readCd[12] = {0xBE, static_cast<uint8_t>(audioOnly ? 1 << 2 : 0),
                                    static_cast<uint8_t>(start >> 24), static_cast<uint8_t>(start >> 16),
                                    static_cast<uint8_t>(start >> 8), static_cast<uint8_t>(start),
                                    0, 0, static_cast<uint8_t>(frames),
                                    static_cast<uint8_t>(audioOnly ? 0x10 : 0xF8), 0, 0};
        const uint32_t bytes = frames * kRawFrameBytes;
        TScsiResult result = Execute(readCd, sizeof readCd, out, bytes, TScsiDirection::In, timeoutMs_);
        if (TCdStatus status = StatusOf(result); status != TCdStatus::Ok) return status;
        // A good status with fewer bytes still fails, as the rest of the buffer was not filled.
        if (result.transferred != bytes) return TCdStatus::IoError;
        out += bytes;
        lba += static_cast<int32_t>(frames);
        count -= frames;
    }
    return TCdStatus::Ok;
}

TCdInquiry RealDrive::Inquiry() {
    uint8_t answer[36] = {};
    const uint8_t inquiry[6] = {0x12, 0, 0, 0, sizeof answer, 0};
    TScsiResult result = Execute(inquiry, sizeof inquiry, answer, sizeof answer, TScsiDirection::In, timeoutMs_);
    if (StatusOf(result) != TCdStatus::Ok) return {};
    return {Field(answer + 8, 8), Field(answer + 16, 16), Field(answer + 32, 4)};
}
