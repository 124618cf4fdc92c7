/*
 * Opens one audio track for the host and streams its raw sectors over one of two routes, Win32 or
 * ASPI, chosen by the drive's configuration. Create finds the drive, and Open then gets the disc's
 * TOC into the plug-in, takes the track's bounds from it, passes a trial read and makes the
 * buffer, in that order, as each step uses the one before. After that GetData refills the buffer
 * when it runs dry, and Seek only moves the position and empties it. The TOC and the last passed
 * read test live in the plug-in object, so later decoders can skip that work.
 */
#include "plugin/TarnwellDecoder.h"

#include <algorithm>
#include <vector>

#include "platform/cdrom/CdMediumError.h"
#include "platform/cdrom/DeviceControl.h"
#include "platform/win/Handles.h"
#include "platform/win/LastError.h"
#include "plugin/ErrorBox.h"
#include "plugin/TarnwellPlugin.h"
#include "plugin/TocRecord.h"
#include "plugin/TrackNames.h"
#include "plugin/Win32ErrorText.h"

namespace {

constexpr char kNotCdRom[] = "Drive you try to play track from not CD-ROM.";
constexpr char kCannotOpenDevice[] = "Unable to open device. Probably your system does not support Win32 driver calls.";
constexpr char kNoWin32RawRead[] = "Your device or driver does not support Win32 RAW_READ command.";
constexpr char kAspiFailed[] = "ASPI failed to init.";
constexpr char kNoAspiDeviceFound[] = "No ASPI device found.";
constexpr char kNoAspiRawRead[] = "Your device or driver does not support ASPI RAW_READ command.";

constexpr uint8_t kSenseNotReady = 0x02;
constexpr uint8_t kSenseIllegalRequest = 0x05;
constexpr uint8_t kSenseAbortedCommand = 0x0B;
// An additional sense code, compared with SenseCodeOf; the three above are sense keys, compared
// with SenseKeyOf.
constexpr uint8_t kMediumNotPresent = 0x3A;

// The cast is sound because kEntries, the table holding these entries, is given only to
// TTarnwellDecoder objects.
TTarnwellDecoder& Self(TInputDecoder* self) { return *static_cast<TTarnwellDecoder*>(self); }

extern "C" {

int32_t EntryGetData(TInputDecoder* self, void** data) { return Self(self).GetData(data); }
uint32_t EntrySeek(TInputDecoder* self, uint32_t ms) { return Self(self).Seek(ms); }

}  // extern "C"

// The host calls by position, so the order must match TInputDecoderEntries. Release is
// instantiated for this class because the base destructor is neither virtual nor public.
constexpr TInputDecoderEntries kEntries = {
    EntryGetData, EntrySeek, TInputDecoder::Reserved2, TInputDecoder::Reserved3,
    TInputDecoder::Release<TTarnwellDecoder>,
};

std::string AspiFailureText(uint8_t status, const SRB_ExecSCSICmd& srb) {
    return ASPIErrorText(status) + "\r\n" + SenseText(srb) + ".";
}

// On failure the reason stays in the last error, which callers must fetch before making other
// calls.
BOOL RawRead(HANDLE device, int32_t lba, uint32_t count, uint8_t* out, uint32_t outSize) {
    RAW_READ_INFO info{};
    // The offset counts data frames even though raw sectors are read; widening before the
    // multiplication keeps the product in 64 bits.
    info.DiskOffset = static_cast<int64_t>(lba) * kDataFrameBytes;
    info.SectorCount = count;
    info.TrackMode = CDDA;
    DWORD returned = 0;
    return DeviceIoControl(device, IOCTL_CDROM_RAW_READ, &info, sizeof info, out, outSize, &returned, nullptr);
}

// A configured size of 0 or above the maximum falls back to the default, so the buffer is never
// empty and a read never exceeds kMaxBufferSize sectors.
uint32_t ValidBufferSize(uint32_t sectors) { return sectors >= 1 && sectors <= kMaxBufferSize ? sectors : kDefaultBufferSize; }

}  // namespace

TTarnwellDecoder::TTarnwellDecoder(TTarnwellPlugin& plugin, std::string name)
    : TInputDecoder(&kEntries), plugin_(plugin), name_(std::move(name)) {}

TTarnwellDecoder::~TTarnwellDecoder() {
    CloseDevice();
    if (event_) CloseHandle(event_);
}

// A name without a track number gives null silently, while a drive missing from the configuration
// is reported.
TTarnwellDecoder* TTarnwellDecoder::Create(TTarnwellPlugin& plugin, const std::string& name) {
    const uint32_t track = ExtractTrackNumber(name);
    if (track == 0) return nullptr;
    const TDrive* drive = plugin.Configuration().FindDrive(name);
    if (!drive) {
        ShowTarnwellError(plugin.HostWindow(), kNotCdRom);
        return nullptr;
    }
    // Ownership stays here until Open succeeds; on failure the destructor closes whatever had been
    // opened.
    std::unique_ptr<TTarnwellDecoder> decoder(new TTarnwellDecoder(plugin, name));
    if (!decoder->Open(*drive, track)) return nullptr;
    return decoder.release();
}

bool TTarnwellDecoder::Open(const TDrive& drive, uint32_t track) {
    interface_ = drive.Interface;
    bufferSize_ = ValidBufferSize(drive.BufferSize);
    commandStyle_ = drive.CommandStyle;
    uint32_t serial = 0;
    const bool serialKnown = TTarnwellPlugin::VolumeSerialOf(name_, serial);
    bool opened = false;
    if (interface_ == kInterfaceWin32) opened = OpenWin32(serialKnown, serial);
    else if (interface_ == kInterfaceAspi) opened = OpenAspi(drive, serialKnown, serial);
    // The order matters: TakeTrack reads the TOC that opening provided, and the read test needs
    // the first sector and length that TakeTrack sets. An interface value that is neither of the
    // two fails here without a message.
    if (!opened || !TakeTrack(track) || !PassReadTest()) return false;
    MakeBuffer();
    return true;
}

bool TTarnwellDecoder::OpenWin32(bool serialKnown, uint32_t serial) {
    if (name_.size() < 2 || name_[1] != ':') return false;
    const std::string device = std::string("\\\\.\\") + name_[0] + ":";
    device_ = CreateFile(device.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
    if (device_ == INVALID_HANDLE_VALUE) {
        ShowError(kCannotOpenDevice);
        return false;
    }
    // A TOC already held for this serial spares the disc read. Otherwise a failed read leaves its
    // reason in the last error, so the message is built straight afterwards.
    if (plugin_.HoldsTocOf(serialKnown, serial) || plugin_.ReadTocFromDevice(device_, serialKnown, serial)) return true;
    ShowError(Win32ErrorText() + ".");
    return false;
}

bool TTarnwellDecoder::OpenAspi(const TDrive& drive, bool serialKnown, uint32_t serial) {
    if (AspiStatusOf(GetASPI32SupportInfo()) != SS_COMP) {
        ShowError(kAspiFailed);
        return false;
    }
    const TAspiDevice* device = plugin_.Configuration().AspiDeviceOf(drive);
    if (!device) {
        ShowError(kNoAspiDeviceFound);
        return false;
    }
    // Set before the cached TOC can end the method, because the read test and all later reads
    // address the drive by these two values.
    hostAdapter_ = device->HostAdapter();
    target_ = device->Target();
    if (plugin_.HoldsTocOf(serialKnown, serial)) return true;
    SRB_ExecSCSICmd srb{};
    const uint8_t status = plugin_.ReadTocFromAspi(*device, serialKnown, serial, srb);
    if (status == SS_COMP) return true;
    ShowError(AspiFailureText(status, srb));
    return false;
}

// Data tracks and numbers the TOC does not hold are refused without a message. A track starting at
// TOC frame 150 gets first sector 0.
bool TTarnwellDecoder::TakeTrack(uint32_t track) {
    const auto span = TrackSpanOf(plugin_.Toc(), track);
    if (!span || span->IsData()) return false;
    firstSector_ = span->FirstLba();
    length_ = span->Frames;
    position_ = firstSector_;
    return true;
}

bool TTarnwellDecoder::PassReadTest() {
    TReadTestCache& cache = plugin_.ReadTest;
    const std::string drive = ExtractCDDrive(name_);
    const int32_t address = hostAdapter_ * 256 + target_;
    const bool win32 = interface_ == kInterfaceWin32;
    // The cache holds one result, keyed by buffer size plus drive letter for Win32 or device
    // address for ASPI; adapter 1, target 2 gives 258. Its initial size of 0 matches no decoder,
    // as ValidBufferSize never lets 0 through.
    if (cache.BufferSize == bufferSize_ && (win32 ? cache.Drive == drive : cache.Device == address)) return true;
    const uint32_t count = std::min<uint32_t>(bufferSize_, static_cast<uint32_t>(length_));
    if (!(win32 ? ReadTestWin32(count) : ReadTestAspi(count))) return false;
    // A track shorter than the buffer is tested with fewer sectors, which does not prove that a
    // full-size read works, so that result is not kept. Storing one interface's key clears the
    // other's, so a pass over Win32 does not count for ASPI.
    if (count == bufferSize_) {
        cache.BufferSize = bufferSize_;
        cache.Drive = win32 ? drive : "";
        cache.Device = win32 ? -1 : address;
    }
    return true;
}

bool TTarnwellDecoder::ReadTestWin32(uint32_t count) {
    std::vector<uint8_t> sectors(count * kRawFrameBytes);
    if (RawRead(device_, firstSector_, count, sectors.data(), static_cast<uint32_t>(sectors.size()))) return true;
    const DWORD error = GetLastError();
    // An invalid function error means the driver does not know the raw read request, so it gets
    // its own text instead of the general one.
    ShowError(error == ERROR_INVALID_FUNCTION ? std::string(kNoWin32RawRead) : Win32ErrorText(error) + ".");
    return false;
}

bool TTarnwellDecoder::ReadTestAspi(uint32_t count) {
    TAlignedBuffer sectors(plugin_.Configuration().AlignmentMaskOf(hostAdapter_), count * kRawFrameBytes);
    SRB_ExecSCSICmd srb = AudioCommand(firstSector_, count, sectors.data());
    // AudioCommand states the size of the full play buffer, but this one holds just count sectors,
    // so the length is cut to match.
    srb.SRB_BufLen = count * kRawFrameBytes;
    const uint8_t status = ExecuteSRB(srb);
    if (status == SS_COMP) return true;
    // Illegal Request is the drive rejecting the command itself, which points to a missing raw
    // read or an unsuitable command style.
    if (status == SS_ERR && SenseKeyOf(srb) == kSenseIllegalRequest)
        ShowError(std::string(kNoAspiRawRead) + "\r\n" + SenseText(srb) + ".");
    else
        ShowError(AspiFailureText(status, srb));
    return false;
}

void TTarnwellDecoder::MakeBuffer() {
    const bool aspi = interface_ == kInterfaceAspi;
    const uint16_t mask = aspi ? plugin_.Configuration().AlignmentMaskOf(hostAdapter_) : 0;
    buffer_ = std::make_unique<TAlignedBuffer>(mask, bufferSize_ * kRawFrameBytes);
    // An auto-reset event, initially unsignalled: a satisfied wait resets it, so the same event
    // serves each retry and refill.
    if (aspi) event_ = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    readPointer_ = 0;
    held_ = 0;
}

SRB_ExecSCSICmd TTarnwellDecoder::AudioCommand(int32_t lba, uint32_t count, uint8_t* buffer) const {
    return ScsiCommand(hostAdapter_, target_, ReadAudioCdb(commandStyle_, lba, count), buffer,
                       bufferSize_ * kRawFrameBytes);
}

// Each call hands out a pointer into buffer_, not a copy, so the bytes last only until a later
// call refills it. With 24 sectors held (56448 bytes), twelve calls of 4704 bytes empty the
// buffer; an odd sector count ends with a call of 2352.
int32_t TTarnwellDecoder::GetData(void** data) {
    if (!data) return -1;
    // Also true right after opening or a Seek, when both values are 0.
    if (readPointer_ >= held_ * kRawFrameBytes) {
        const int64_t done = static_cast<int64_t>(position_) - firstSector_;
        const uint32_t left = done < length_ ? static_cast<uint32_t>(length_ - done) : 0;
        const uint32_t count = std::min(bufferSize_, left);
        if (count == 0) return 0;
        if (!Refill(count)) return -1;
        // Advanced only after a successful read, so a call after an error tries the same sectors
        // again. From here position_ is the next sector to read, ahead of what the host has
        // received.
        position_ += static_cast<int32_t>(count);
        readPointer_ = 0;
        held_ = count;
    }
    const uint32_t answer = std::min(held_ * kRawFrameBytes - readPointer_, kMaxDataPerCall);
    *data = buffer_->data() + readPointer_;
    readPointer_ += answer;
    return static_cast<int32_t>(answer);
}

uint32_t TTarnwellDecoder::Seek(uint32_t ms) {
    // At 75 sectors a second, whole seconds and the remainder are converted separately: 2500 ms
    // gives 150 + 50000 / 1333 = 187 sectors. The largest remainder, 999, gives 74, so it never
    // reaches the next second.
    const int64_t target = static_cast<int64_t>(firstSector_) + ms / 1000 * 75 + ms % 1000 * 100 / 1333;
    // A target past the end stops at the end of the track, where GetData answers 0.
    position_ = static_cast<int32_t>(std::min<int64_t>(target, static_cast<int64_t>(firstSector_) + length_));
    readPointer_ = 0;
    held_ = 0;
    return ms;
}

bool TTarnwellDecoder::Refill(uint32_t count) {
    return interface_ == kInterfaceWin32 ? RefillWin32(count) : RefillAspi(count);
}

bool TTarnwellDecoder::RefillWin32(uint32_t count) {
    const uint32_t size = bufferSize_ * kRawFrameBytes;
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
        if (RawRead(device_, position_, count, buffer_->data(), size)) return true;
        // Only a device I/O error is worth another attempt; any other ends the loop at once.
        if (GetLastError() != ERROR_IO_DEVICE) break;
    }
    // Saved before the host is notified, since that call may change the last error. A drive that
    // is not ready is still reported to the host and ends in -1, but shows no box.
    const DWORD error = GetLastError();
    plugin_.NotifyReadError();
    if (error != ERROR_NOT_READY) ShowError(Win32ErrorText(error) + ".");
    return false;
}

bool TTarnwellDecoder::RefillAspi(uint32_t count) {
    SRB_ExecSCSICmd srb{};
    uint8_t status = SS_PENDING;
    for (int attempt = 1; attempt <= kReadAttempts; ++attempt) {
        // Built afresh for each attempt, because the previous request came back carrying its own
        // status and sense data.
        srb = AudioCommand(position_, count, buffer_->data());
        status = SendAndWait(srb, event_);
        // Only an aborted command is retried; success and other failures leave the loop.
        if (status != SS_ERR || SenseKeyOf(srb) != kSenseAbortedCommand) break;
    }
    if (status == SS_COMP) return true;
    plugin_.NotifyReadError();
    // An absent disc is the one failure without a box: both the sense key and the additional code
    // must say so.
    if (SenseKeyOf(srb) != kSenseNotReady || SenseCodeOf(srb) != kMediumNotPresent)
        ShowError(AspiFailureText(status, srb));
    return false;
}

// A disc image that cannot be read says why, after the drive's own error.
void TTarnwellDecoder::ShowError(const std::string& text) const {
    const std::string drive = ExtractCDDrive(name_);
    const std::string reason = drive.empty() ? std::string() : CdMediumError(drive[0]);
    ShowTarnwellError(plugin_.HostWindow(), reason.empty() ? text : text + "\r\n" + reason + ".");
}

// Resetting the handle makes a second call harmless. Over ASPI no device handle is opened, so
// nothing is closed.
void TTarnwellDecoder::CloseDevice() {
    if (device_ != INVALID_HANDLE_VALUE) CloseHandle(device_);
    device_ = INVALID_HANDLE_VALUE;
}
