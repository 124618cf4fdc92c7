#pragma once
// Drive letters. CD-ROM drives come from the drive map in SORVEK_CDROM
// ("D=/dev/sr0;E=/discs/a.cue;F=/media/data"), each description optionally followed by
// "?key=value&..." options for the CD layer; without the variable each /dev/srN gets a letter
// from D: on. Fixed drives are the local file systems on block devices that are not nested in
// one another, lettered from C: on with the letters the CD drives leave free.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

enum class TCdSourceKind {
    Device,     // a real drive, /dev/srN
    Image,      // a .cue sheet with its .bin
    Folder,     // a folder standing in for a mounted data disc
    Synthetic,  // "synthetic:..." test discs
};

struct TCdDriveDescription {
    char letter = 0;      // upper case
    std::string source;   // the description before "?"
    std::string options;  // after "?", empty when none
    TCdSourceKind kind = TCdSourceKind::Device;
    std::string text;     // the whole description
};

// The entries of a map text in letter order; malformed entries are skipped and the first entry
// of a letter wins.
std::vector<TCdDriveDescription> ParseCdDriveMap(std::string_view text);

// The map in force, from SORVEK_CDROM or the /dev/srN devices.
std::vector<TCdDriveDescription> CdDriveMap();
std::optional<TCdDriveDescription> FindCdDrive(char letter);

struct TMountEntry {
    std::string source;
    std::filesystem::path mountPoint;
    std::string fileSystem;
};

// The lines of /proc/self/mounts, with their octal escapes decoded.
std::vector<TMountEntry> ParseMounts(std::string_view text);

struct TFixedDrive {
    char letter = 0;
    std::filesystem::path root;
    std::string fileSystem;
};

// The roots among mounts that are local file systems on block devices (isBlockDevice of the
// source) mounted on folders (isFolder), none below another, lettered from C: on past the letters
// in taken. A later mount on the same point hides an earlier one.
std::vector<TFixedDrive> SelectFixedDrives(const std::vector<TMountEntry>& mounts, uint32_t takenLetters,
                                           const std::function<bool(const std::string&)>& isBlockDevice,
                                           const std::function<bool(const std::filesystem::path&)>& isFolder);

// The fixed drives of this machine, in letter order.
std::vector<TFixedDrive> FixedDrives();
// Test seam: the fixed drives are chosen from this mount table, with this test of a block device,
// instead of the kernel's; nullopt goes back to the kernel's.
struct TGivenMountTable {
    std::vector<TMountEntry> mounts;
    std::function<bool(const std::string&)> isBlockDevice;
};
void SetMountTable(std::optional<TGivenMountTable> table);

// Where the files of a drive letter are: a fixed drive's root, a CD device's mount point, a
// folder drive's folder; nullopt for images, unmounted devices and unknown letters.
std::optional<std::filesystem::path> DriveFolder(char letter);

// Installs DriveFolder into ResolvePath, so "X:\..." paths open below the drive's folder.
void InstallDriveMap();

inline constexpr UINT DRIVE_UNKNOWN = 0;
inline constexpr UINT DRIVE_NO_ROOT_DIR = 1;
inline constexpr UINT DRIVE_REMOVABLE = 2;
inline constexpr UINT DRIVE_FIXED = 3;
inline constexpr UINT DRIVE_REMOTE = 4;
inline constexpr UINT DRIVE_CDROM = 5;

// Bit n set for each drive letter 'A' + n.
DWORD GetLogicalDrives();
// The roots "C:\", NUL, "D:\", NUL, ..., NUL. Answers the length without the final NUL, or, when
// the buffer is too small, the size it needs.
DWORD GetLogicalDriveStrings(DWORD bufferLength, char* buffer);
// The type of the drive of a root ("D:\" or "D:").
UINT GetDriveType(const char* rootPath);

inline constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
inline constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
inline constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
inline constexpr DWORD FILE_READ_ONLY_VOLUME = 0x00080000;

// What the CD layer answers for a CD letter's medium.
struct TVolumeInformation {
    std::string name;
    uint32_t serial = 0;
    uint32_t maxComponentLength = 255;
    uint32_t flags = 0;
    std::string fileSystem;
};
// True with the volume, or false with a Win32 error code (ERROR_NOT_READY with no medium).
using TCdVolumeProvider = std::function<bool(const TCdDriveDescription& drive, TVolumeInformation& volume,
                                             DWORD& error)>;
void SetCdVolumeProvider(TCdVolumeProvider provider);

// The volume of a root. A CD letter asks the provider (ERROR_NOT_READY without one). Texts longer
// than their buffers fail with ERROR_BAD_LENGTH; null buffers and pointers are skipped.
BOOL GetVolumeInformation(const char* rootPath, char* volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, char* fileSystemName,
                          DWORD fileSystemNameSize);
