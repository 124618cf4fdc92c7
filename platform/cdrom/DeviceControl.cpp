/*
 * Lets Win32-style code open a CD letter and read its table of contents and raw audio. CreateFile
 * finds the mapped drive and enters it in a table under a fresh handle; DeviceIoControl looks the
 * handle up and passes the request to ReadToc or RawRead. Both check the caller's buffers before
 * they touch the drive, and turn its status into a last error through Win32ErrorOf. Forget,
 * registered on the first CreateFile, takes a handle out of the table again.
 */
#include "platform/cdrom/DeviceControl.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <sys/eventfd.h>

#include "platform/cdrom/CdDrives.h"

namespace {

// Guards openDevices only; it is not held during drive requests, so a slow read does not block
// other handles.
std::mutex devicesMutex;
std::map<HANDLE, std::shared_ptr<TMappedCdDrive>> openDevices;

// The result tells whether the handle was in this table, and is false for a second call.
bool Forget(HANDLE handle) {
    std::lock_guard lock(devicesMutex);
    return openDevices.erase(handle) != 0;
}

// Returns a shared owner, so a request under way keeps its device even if the handle is forgotten
// meanwhile.
std::shared_ptr<TMappedCdDrive> DeviceOf(HANDLE handle) {
    std::lock_guard lock(devicesMutex);
    auto found = openDevices.find(handle);
    return found == openDevices.end() ? nullptr : found->second;
}

BOOL Fail(DWORD code) {
    SetLastError(code);
    return FALSE;
}

BOOL ReadToc(TMappedCdDrive& device, void* out, DWORD outSize, DWORD* returned) {
    if (!out || outSize < sizeof(CDROM_TOC)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    TCdToc toc;
    if (TCdStatus status = device.drive->ReadToc(toc); status != TCdStatus::Ok) return Fail(Win32ErrorOf(status));
    std::vector<uint8_t> answer = TocAnswer(toc, true);
    // A full disc just fits: 4 + 100 x 8 = 804 bytes for 99 tracks and the lead-out.
    if (answer.size() > sizeof(CDROM_TOC)) return Fail(ERROR_IO_DEVICE);
    std::memset(out, 0, sizeof(CDROM_TOC));
    std::memcpy(out, answer.data(), answer.size());
    // Counts the bytes of the answer, not the zeroed rest: two tracks give 4 + 3 x 8 = 28.
    if (returned) *returned = static_cast<DWORD>(answer.size());
    return TRUE;
}

BOOL RawRead(TMappedCdDrive& device, const void* in, DWORD inSize, void* out, DWORD outSize, DWORD* returned) {
    if (!in || inSize < sizeof(RAW_READ_INFO)) return Fail(ERROR_INVALID_PARAMETER);
    RAW_READ_INFO info;
    // Copied out because the caller's buffer need not be aligned for the struct.
    std::memcpy(&info, in, sizeof info);
    if (info.TrackMode != CDDA || info.DiskOffset < 0 || info.DiskOffset % kDataFrameBytes != 0 ||
        info.SectorCount == 0 || info.DiskOffset / kDataFrameBytes > INT32_MAX)
        return Fail(ERROR_INVALID_PARAMETER);
    // Multiplied in 64 bits, so a huge sector count cannot wrap to a small size and pass the
    // buffer test.
    const uint64_t bytes = static_cast<uint64_t>(info.SectorCount) * kRawFrameBytes;
    if (!out || outSize < bytes) return Fail(ERROR_INSUFFICIENT_BUFFER);
    // A limit of 0 means no limit.
    if (device.options.maxTransferFrames && info.SectorCount > device.options.maxTransferFrames)
        return Fail(ERROR_INVALID_PARAMETER);
    // The offset counts 2048 bytes a frame even though 2352 are delivered: 32768 is LBA 16.
    const auto lba = static_cast<int32_t>(info.DiskOffset / kDataFrameBytes);
    TCdStatus status = device.drive->ReadFrames(lba, info.SectorCount, static_cast<uint8_t*>(out), true);
    if (status != TCdStatus::Ok) return Fail(Win32ErrorOf(status));
    if (returned) *returned = static_cast<DWORD>(bytes);
    return TRUE;
}

// The letter of "\\.\X:", or 0.
char DeviceLetter(const char* name) {
    if (!name) return 0;
    std::string_view text(name);
    if (text.size() != 6 || text.substr(0, 4) != "\\\\.\\" || text[5] != ':' ||
        !std::isalpha(static_cast<unsigned char>(text[4])))
        return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[4])));
}

}  // namespace

DWORD Win32ErrorOf(TCdStatus status) {
    switch (status) {
    case TCdStatus::Ok: return ERROR_SUCCESS;
    case TCdStatus::NoMedium: return ERROR_NOT_READY;
    case TCdStatus::IoError: case TCdStatus::Aborted: return ERROR_IO_DEVICE;
    case TCdStatus::Unsupported: return ERROR_INVALID_FUNCTION;
    case TCdStatus::OutOfRange: case TCdStatus::IllegalMode: return ERROR_INVALID_PARAMETER;
    case TCdStatus::TimedOut: return ERROR_SEM_TIMEOUT;
    }
    // Reached only by a value that is none of the cases above.
    return ERROR_GEN_FAILURE;
}

HANDLE CreateFile(const char* name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    static std::once_flag registered;
    std::call_once(registered, [] { RegisterHandleOwner(Forget); });
    const char letter = DeviceLetter(name);
    auto device = letter ? FindMappedCdDrive(letter) : nullptr;
    if (!device) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // errno is read straight after Available, before another call can change it. Images and
    // folders have no device and skip this.
    if (device->device && !device->device->Available()) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // The handle is a descriptor of its own, so it is unique in the process.
    HANDLE handle = HandleFromDescriptor(::eventfd(0, EFD_CLOEXEC));
    if (!handle) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::lock_guard lock(devicesMutex);
    openDevices[handle] = std::move(device);
    return handle;
}

BOOL DeviceIoControl(HANDLE handle, DWORD ioControlCode, void* inBuffer, DWORD inBufferSize, void* outBuffer,
                     DWORD outBufferSize, DWORD* bytesReturned, void*) {
    auto device = DeviceOf(handle);
    if (!device) return Fail(ERROR_INVALID_HANDLE);
    // Cleared first, so a failed request reports no bytes.
    if (bytesReturned) *bytesReturned = 0;
    switch (ioControlCode) {
    case IOCTL_CDROM_READ_TOC: return ReadToc(*device, outBuffer, outBufferSize, bytesReturned);
    case IOCTL_CDROM_RAW_READ: return RawRead(*device, inBuffer, inBufferSize, outBuffer, outBufferSize, bytesReturned);
    default: return Fail(ERROR_INVALID_FUNCTION);
    }
}
