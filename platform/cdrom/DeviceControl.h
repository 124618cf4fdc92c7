#pragma once
// The Win32 CD-ROM device control: "\\.\X:" opened with CreateFile for a CD letter of the drive
// map, the table of contents and raw audio frames through DeviceIoControl, CloseHandle
// (platform/win/Handles.h) to end it. Failures set the thread's last error.
#include <cstddef>
#include <cstdint>

#include "platform/cdrom/CdDrive.h"
#include "platform/win/Handles.h"
#include "platform/win/LastError.h"
#include "platform/win/WinTypes.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD OPEN_EXISTING = 3;

inline constexpr DWORD IOCTL_CDROM_READ_TOC = 0x00024000;
inline constexpr DWORD IOCTL_CDROM_RAW_READ = 0x0002403E;

inline constexpr int MAXIMUM_NUMBER_TRACKS = 100;

struct TRACK_DATA {
    uint8_t Reserved;
    uint8_t Control : 4;
    uint8_t Adr : 4;
    uint8_t TrackNumber;
    uint8_t Reserved1;
    uint8_t Address[4];  // reserved, minute, second, frame
};

// Also the layout of the SCSI READ TOC answer in MSF form.
struct CDROM_TOC {
    uint8_t Length[2];  // most significant byte first; the bytes after these two
    uint8_t FirstTrack;
    uint8_t LastTrack;
    TRACK_DATA TrackData[MAXIMUM_NUMBER_TRACKS];
};

enum TRACK_MODE_TYPE : int32_t { YellowMode2 = 0, XAForm2 = 1, CDDA = 2 };

struct RAW_READ_INFO {
    int64_t DiskOffset;  // LBA x 2048
    DWORD SectorCount;
    TRACK_MODE_TYPE TrackMode;
};

static_assert(sizeof(TRACK_DATA) == 8);
static_assert(offsetof(TRACK_DATA, TrackNumber) == 2 && offsetof(TRACK_DATA, Address) == 4);
static_assert(sizeof(CDROM_TOC) == 804);
static_assert(offsetof(CDROM_TOC, FirstTrack) == 2 && offsetof(CDROM_TOC, TrackData) == 4);
static_assert(sizeof(RAW_READ_INFO) == 16);
static_assert(offsetof(RAW_READ_INFO, SectorCount) == 8 && offsetof(RAW_READ_INFO, TrackMode) == 12);

// Opens "\\.\X:" for a CD letter; INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND for other
// names and letters, or the reason a real drive cannot be opened. Access, sharing and the other
// arguments are not read.
HANDLE CreateFile(const char* name, DWORD access, DWORD share, void* security, DWORD disposition, DWORD flags,
                  HANDLE templateFile);

// IOCTL_CDROM_READ_TOC: an output of at least sizeof(CDROM_TOC) bytes receives the MSF table of
// contents. IOCTL_CDROM_RAW_READ: a RAW_READ_INFO for CDDA in, SectorCount x 2352 bytes out.
// Other codes fail with ERROR_INVALID_FUNCTION. The request is always complete on return.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, void* inBuffer, DWORD inBufferSize, void* outBuffer,
                     DWORD outBufferSize, DWORD* bytesReturned, void* overlapped);

// The Win32 error a drive status turns into.
DWORD Win32ErrorOf(TCdStatus status);
