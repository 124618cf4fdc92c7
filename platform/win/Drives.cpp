/*
 * Gives Windows drive letters to CD sources and mounted disks, and answers the drive and volume
 * calls from that map. CD drives come first, from SORVEK_CDROM or the /dev/srN devices;
 * SelectFixedDrives then hands the letters they leave free, from C on, to block-device mounts. Two
 * process-wide caches, each behind its own mutex, hold the CD map and the mount table and return
 * copies. Functions that need both kinds of drive take one CD list and pass it to
 * FixedDrivesBeside, so that no letter stands for two drives within a call.
 */
#include "platform/win/Drives.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/win/CodePage.h"
#include "platform/win/FileSystem.h"
#include "platform/win/LastError.h"

namespace fs = std::filesystem;

namespace {

constexpr char kFirstCdLetter = 'D';
constexpr char kFirstFixedLetter = 'C';

// File systems that are never fixed drives, whatever they are mounted from.
const std::set<std::string, std::less<>> kExcludedFileSystems = {
    "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "cramfs", "debugfs", "devpts", "devtmpfs",
    "efivarfs", "erofs", "fusectl", "hugetlbfs", "iso9660", "mqueue", "nsfs", "overlay", "proc", "pstore",
    "ramfs", "romfs", "securityfs", "squashfs", "sysfs", "tmpfs", "tracefs", "udf"};

char UpperLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

bool IsBlockDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

bool IsFolder(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The order decides: the synthetic prefix comes first, then the .cue extension in any letter case,
// then devices. A path under /dev/ counts as a device even when it does not exist, and whatever is
// left is taken as a folder without a look at the disk.
TCdSourceKind KindOf(const std::string& source) {
    if (source.rfind("synthetic:", 0) == 0) return TCdSourceKind::Synthetic;
    if (Utf8LowerCase(ExtractFileExt(source)) == ".cue") return TCdSourceKind::Image;
    if (source.rfind("/dev/", 0) == 0 || IsBlockDevice(source)) return TCdSourceKind::Device;
    return TCdSourceKind::Folder;
}

TCdDriveDescription Describe(char letter, std::string text) {
    TCdDriveDescription drive;
    drive.letter = UpperLetter(letter);
    // Options follow the last question mark, so "a?b?c" has the source "a?b" and the options "c".
    // The kind is worked out from the source alone; otherwise options after a .cue name would hide
    // its extension.
    size_t question = text.rfind('?');
    drive.source = text.substr(0, question);
    if (question != std::string::npos) drive.options = text.substr(question + 1);
    drive.kind = KindOf(drive.source);
    drive.text = std::move(text);
    return drive;
}

// Each /dev/srN, in the order of N.
std::vector<TCdDriveDescription> DefaultCdDrives() {
    std::vector<int> numbers;
    std::vector<TFolderEntry> entries;
    if (ListFolder("/dev", entries)) {
        for (const auto& entry : entries) {
            const std::string& name = entry.name;
            // Takes "sr" with one to five digits; the length bound keeps atoi within the range of
            // int.
            if (name.size() > 2 && name.compare(0, 2, "sr") == 0 &&
                std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                name.size() < 8)
                numbers.push_back(std::atoi(name.c_str() + 2));
        }
    }
    // Sorted as numbers, so sr2 gets its letter before sr10, whatever order the folder lists them
    // in.
    std::sort(numbers.begin(), numbers.end());
    std::vector<TCdDriveDescription> drives;
    char letter = kFirstCdLetter;
    for (int n : numbers) {
        if (letter > 'Z') break;
        drives.push_back(Describe(letter++, "/dev/sr" + std::to_string(n)));
    }
    return drives;
}

// The map in force: SORVEK_CDROM is parsed again when it changes; the device list is looked at
// again after a short while, so a drive that is plugged in gets its letter.
class TCdMapCache {
public:
    std::vector<TCdDriveDescription> Current() {
        std::lock_guard lock(mutex_);
        const char* variable = std::getenv("SORVEK_CDROM");
        if (variable) {
            // A variable that is set replaces the device list altogether. It is also parsed again
            // when it returns after having been unset, since drives_ then holds devices.
            if (!fromVariable_ || variable != variableText_) {
                variableText_ = variable;
                drives_ = ParseCdDriveMap(variableText_);
                fromVariable_ = true;
            }
            return drives_;
        }
        auto now = std::chrono::steady_clock::now();
        if (fromVariable_ || now >= refreshAt_) {
            drives_ = DefaultCdDrives();
            fromVariable_ = false;
            refreshAt_ = now + std::chrono::seconds(2);
        }
        return drives_;
    }

private:
    std::mutex mutex_;
    // Starts true so that the first call without the variable lists the devices.
    bool fromVariable_ = true;
    std::string variableText_;
    std::vector<TCdDriveDescription> drives_;
    std::chrono::steady_clock::time_point refreshAt_{};
};

TCdMapCache& CdMapCache() {
    static TCdMapCache cache;
    return cache;
}

// The mount table and the fixed drives chosen from it, worked out again only when the kernel
// says the table changed (or the CD drives took other letters).
class TMountCache {
public:
    std::vector<TMountEntry> Current() {
        std::lock_guard lock(mutex_);
        Refresh();
        return mounts_;
    }

    // The choice depends on the mounts and on the letters the CD drives hold, so it is kept
    // together with the mask it was made for; Refresh drops it when the table changes.
    std::vector<TFixedDrive> Fixed(uint32_t takenLetters) {
        std::lock_guard lock(mutex_);
        Refresh();
        if (!fixed_ || fixedTaken_ != takenLetters) {
            // A given table brings its own block-device test, but its mount points are still
            // checked as real folders.
            fixed_ = SelectFixedDrives(mounts_, takenLetters, given_ ? given_->isBlockDevice : IsBlockDevice, IsFolder);
            fixedTaken_ = takenLetters;
        }
        return *fixed_;
    }

    // Where a block device is mounted.
    std::optional<fs::path> MountPointOf(const std::string& device) {
        std::lock_guard lock(mutex_);
        Refresh();
        // Misses are kept too. A device that is mounted later changes the table, and that clears
        // this map.
        auto known = mountPoints_.find(device);
        if (known != mountPoints_.end()) return known->second;
        std::optional<fs::path> found;
        struct stat wanted {};
        if (::stat(device.c_str(), &wanted) == 0 && S_ISBLK(wanted.st_mode)) {
            for (const auto& mount : mounts_) {
                struct stat st {};
                // Compares device numbers, not names, so a symbolic link such as /dev/cdrom finds
                // the mount listed under /dev/sr0. The first match in the table wins.
                if (::stat(mount.source.c_str(), &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == wanted.st_rdev) {
                    found = mount.mountPoint;
                    break;
                }
            }
        }
        mountPoints_[device] = found;
        return found;
    }

    // Clearing read_ makes the next Refresh load the new table, or the kernel's again when there
    // is none, and drop what was derived from the old one.
    void Give(std::optional<TGivenMountTable> table) {
        std::lock_guard lock(mutex_);
        given_ = std::move(table);
        read_ = false;
    }

private:
    // Called with mutex_ held. If the kernel's table cannot be opened, the mounts stay as they
    // were and the next call tries again.
    void Refresh() {
        if (given_) {
            if (!read_) {
                mounts_ = given_->mounts;
                read_ = true;
                fixed_.reset();
                mountPoints_.clear();
            }
            return;
        }
        if (fd_ < 0) fd_ = ::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return;
        pollfd entry{fd_, POLLPRI, 0};
        // The kernel flags a changed mount table with POLLERR and POLLPRI on the open file; a
        // timeout of 0 only asks. The poll comes before the read, so a change made during the read
        // is reported at the next call. The descriptor stays open because the kernel remembers for
        // each open file which changes it has reported.
        bool changed = ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLPRI | POLLERR));
        if (!read_ || changed) {
            mounts_ = ParseMounts(ReadAll());
            read_ = true;
            fixed_.reset();
            mountPoints_.clear();
        }
    }

    // Goes back to the start first, as the descriptor stands at the end after an earlier read.
    std::string ReadAll() {
        std::string text;
        char buffer[8192];
        ::lseek(fd_, 0, SEEK_SET);
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
        return text;
    }

    std::mutex mutex_;
    int fd_ = -1;
    bool read_ = false;
    std::vector<TMountEntry> mounts_;
    std::optional<std::vector<TFixedDrive>> fixed_;
    uint32_t fixedTaken_ = 0;
    std::map<std::string, std::optional<fs::path>> mountPoints_;
    std::optional<TGivenMountTable> given_;
};

TMountCache& MountCache() {
    static TMountCache cache;
    return cache;
}

// Bit 0 is A, so a drive D sets 1 << 3 = 8. Letters must be upper-case A to Z, which Describe and
// the two makers of CD lists see to.
uint32_t LettersOf(const std::vector<TCdDriveDescription>& drives) {
    uint32_t mask = 0;
    for (const auto& drive : drives) mask |= 1u << (drive.letter - 'A');
    return mask;
}

std::vector<TFixedDrive> FixedDrivesBeside(const std::vector<TCdDriveDescription>& cdDrives) {
    return MountCache().Fixed(LettersOf(cdDrives));
}

// The mount table writes blanks and backslashes as three octal digits: \040 gives 0 * 64 + 4 * 8 +
// 0 = 32, a space. A backslash without three octal digits after it stays as it is.
std::string DecodeMountField(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The letter of a root "X:", "X:\" or "X:/"; 0 for anything else.
char RootLetter(const char* rootPath) {
    if (!rootPath) return 0;
    std::string_view root(rootPath);
    if (root.size() < 2 || root.size() > 3 || !IsLetter(root[0]) || root[1] != ':') return 0;
    if (root.size() == 3 && root[2] != '\\' && root[2] != '/') return 0;
    return UpperLetter(root[0]);
}

std::mutex providerMutex;
TCdVolumeProvider cdVolumeProvider;

// A null buffer means the caller does not want the text and counts as success. size includes the
// NUL, so "EXT4" needs 5; a buffer that is too small is left untouched.
bool CopyText(const std::string& text, char* buffer, DWORD size) {
    if (!buffer) return true;
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

bool FixedVolume(const TFixedDrive& drive, TVolumeInformation& volume, DWORD& error) {
    struct statvfs st {};
    if (::statvfs(drive.root.c_str(), &st) != 0) {
        error = Win32ErrorFromErrno(errno);
        return false;
    }
    const uint64_t fsid = st.f_fsid;
    // Folds the 64-bit file system id into 32 bits: 0x0000000100000002 gives 1 ^ 2 = 3.
    volume.serial = static_cast<uint32_t>(fsid ^ (fsid >> 32));
    volume.maxComponentLength = static_cast<uint32_t>(st.f_namemax);
    volume.flags = FILE_CASE_SENSITIVE_SEARCH | FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    volume.fileSystem = Utf8UpperCase(drive.fileSystem);
    return true;
}

}  // namespace

// Entries look like "D=/dev/sr0;E:=/mnt/disc", with blanks allowed around each part. An entry
// without '=', with a bad letter or without a source is skipped, and the first entry of a letter
// wins. The split is at the first '=', so a source may contain more of them, but not a semicolon.
std::vector<TCdDriveDescription> ParseCdDriveMap(std::string_view text) {
    std::vector<TCdDriveDescription> drives;
    uint32_t seen = 0;
    while (!text.empty()) {
        size_t end = text.find(';');
        std::string_view entry = Trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        size_t equals = entry.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view letter = Trimmed(entry.substr(0, equals));
        if (letter.size() == 2 && letter[1] == ':') letter.remove_suffix(1);
        std::string_view description = Trimmed(entry.substr(equals + 1));
        if (letter.size() != 1 || !IsLetter(letter[0]) || description.empty()) continue;
        const uint32_t bit = 1u << (UpperLetter(letter[0]) - 'A');
        if (seen & bit) continue;
        seen |= bit;
        drives.push_back(Describe(letter[0], std::string(description)));
    }
    // In letter order, as DefaultCdDrives also returns them.
    std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
    return drives;
}

std::vector<TCdDriveDescription> CdDriveMap() { return CdMapCache().Current(); }

std::optional<TCdDriveDescription> FindCdDrive(char letter) {
    letter = UpperLetter(letter);
    for (auto& drive : CdDriveMap())
        if (drive.letter == letter) return drive;
    return std::nullopt;
}

std::vector<TMountEntry> ParseMounts(std::string_view text) {
    std::vector<TMountEntry> mounts;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::vector<std::string_view> fields;
        // Only the source, the mount point and the file system type are needed; a line with fewer
        // fields is passed over.
        while (!line.empty() && fields.size() < 3) {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string_view::npos) break;
            line.remove_prefix(start);
            size_t stop = line.find_first_of(" \t");
            fields.push_back(line.substr(0, stop));
            line = stop == std::string_view::npos ? std::string_view() : line.substr(stop);
        }
        if (fields.size() < 3) continue;
        // Decoded only after the split, since an escaped space in a mount point would otherwise
        // end the field early.
        mounts.push_back({DecodeMountField(fields[0]), DecodeMountField(fields[1]), std::string(fields[2])});
    }
    return mounts;
}

std::vector<TFixedDrive> SelectFixedDrives(const std::vector<TMountEntry>& mounts, uint32_t takenLetters,
                                           const std::function<bool(const std::string&)>& isBlockDevice,
                                           const std::function<bool(const fs::path&)>& isFolder) {
    // The mount visible at each point is the last one made there.
    std::vector<TMountEntry> visible;
    // This runs before the filters below: a tmpfs mounted over a disk hides it, and the point then
    // gets no drive instead of the covered one.
    for (const auto& mount : mounts) {
        auto same = std::find_if(visible.begin(), visible.end(),
                                 [&](const TMountEntry& m) { return m.mountPoint == mount.mountPoint; });
        if (same != visible.end()) visible.erase(same);
        visible.push_back(mount);
    }
    std::vector<TMountEntry> candidates;
    for (const auto& mount : visible) {
        // The prefix ends in a dot, so "fuse.sshfs" is left out while "fuseblk", a FUSE file
        // system on a block device, may pass.
        if (kExcludedFileSystems.count(mount.fileSystem) || mount.fileSystem.rfind("fuse.", 0) == 0) continue;
        if (!mount.mountPoint.is_absolute() || !isBlockDevice(mount.source) || !isFolder(mount.mountPoint)) continue;
        candidates.push_back(mount);
    }
    // Paths compare element by element, so an outer mount comes before those inside it, which the
    // nesting test relies on. The order also keeps letters independent of the order of mounting.
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.mountPoint < b.mountPoint; });
    std::vector<TFixedDrive> drives;
    char letter = kFirstFixedLetter;
    for (const auto& mount : candidates) {
        const fs::path point = mount.mountPoint.lexically_normal();
        // A mount inside a chosen drive is reached through that drive and gets no letter.
        // "/data/x" relative to "/data" is "x", so it is nested; "/data2" gives "../data2" and is
        // not. Once "/" is a drive, every other mount is nested.
        bool nested = std::any_of(drives.begin(), drives.end(), [&](const TFixedDrive& outer) {
            auto rel = point.lexically_relative(outer.root);
            return !rel.empty() && *rel.begin() != "..";
        });
        if (nested) continue;
        while (letter <= 'Z' && (takenLetters & (1u << (letter - 'A')))) ++letter;
        // With D taken, two separate mounts get C and E. Mounts left over after Z get no letter.
        if (letter > 'Z') break;
        drives.push_back({letter++, point, mount.fileSystem});
    }
    return drives;
}

std::vector<TFixedDrive> FixedDrives() { return FixedDrivesBeside(CdDriveMap()); }

void SetMountTable(std::optional<TGivenMountTable> table) { MountCache().Give(std::move(table)); }

// An image or synthetic disc has no folder, and a device has one only while it is mounted. A CD
// letter without a folder ends the search, as no fixed drive shares it.
std::optional<fs::path> DriveFolder(char letter) {
    letter = UpperLetter(letter);
    const auto cdDrives = CdDriveMap();
    for (const auto& drive : cdDrives) {
        if (drive.letter != letter) continue;
        if (drive.kind == TCdSourceKind::Folder) return fs::path(drive.source);
        if (drive.kind == TCdSourceKind::Device) return MountCache().MountPointOf(drive.source);
        return std::nullopt;
    }
    for (const auto& drive : FixedDrivesBeside(cdDrives))
        if (drive.letter == letter) return drive.root;
    return std::nullopt;
}

// From here on the resolver asks DriveFolder, so its answers follow the environment and the mount
// table as they change.
void InstallDriveMap() { SetDriveFolderResolver(DriveFolder); }

DWORD GetLogicalDrives() {
    const auto cdDrives = CdDriveMap();
    DWORD mask = LettersOf(cdDrives);
    for (const auto& drive : FixedDrivesBeside(cdDrives)) mask |= 1u << (drive.letter - 'A');
    return mask;
}

// Each root takes four bytes with its NUL, and one more NUL ends the list. C and D need 4 + 4 + 1
// = 9: a null or smaller buffer answers 9 and is not written, while success answers 8, without the
// last NUL.
DWORD GetLogicalDriveStrings(DWORD bufferLength, char* buffer) {
    std::string roots;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        roots += static_cast<char>('A' + i);
        roots += ":\\";
        roots += '\0';
    }
    const DWORD needed = static_cast<DWORD>(roots.size() + 1);
    if (!buffer || bufferLength < needed) return needed;
    std::memcpy(buffer, roots.data(), roots.size());
    buffer[roots.size()] = '\0';
    return static_cast<DWORD>(roots.size());
}

// A CD drive is reported from the map alone, whether or not a disc is in it. Only "X:", "X:\" and
// "X:/" are understood as roots.
UINT GetDriveType(const char* rootPath) {
    const char letter = RootLetter(rootPath);
    if (!letter) return DRIVE_NO_ROOT_DIR;
    const auto cdDrives = CdDriveMap();
    if (LettersOf(cdDrives) & (1u << (letter - 'A'))) return DRIVE_CDROM;
    for (const auto& drive : FixedDrivesBeside(cdDrives))
        if (drive.letter == letter) return DRIVE_FIXED;
    return DRIVE_NO_ROOT_DIR;
}

void SetCdVolumeProvider(TCdVolumeProvider provider) {
    std::lock_guard lock(providerMutex);
    cdVolumeProvider = std::move(provider);
}

BOOL GetVolumeInformation(const char* rootPath, char* volumeName, DWORD volumeNameSize, DWORD* serialNumber,
                          DWORD* maxComponentLength, DWORD* fileSystemFlags, char* fileSystemName,
                          DWORD fileSystemNameSize) {
    const char letter = RootLetter(rootPath);
    if (!letter) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    TVolumeInformation volume;
    // Stands when no drive has the letter; a drive that is found but fails puts its own error
    // here.
    DWORD error = ERROR_PATH_NOT_FOUND;
    bool found = false;
    if (auto cd = FindCdDrive(letter)) {
        TCdVolumeProvider provider;
        {
            std::lock_guard lock(providerMutex);
            // Copied under the lock and called outside it, so a slow provider holds up no one and
            // may itself call SetCdVolumeProvider without a deadlock.
            provider = cdVolumeProvider;
        }
        // The answer for a CD drive while no provider is set.
        error = ERROR_NOT_READY;
        found = provider && provider(*cd, volume, error);
    } else {
        for (const auto& drive : FixedDrives())
            if (drive.letter == letter) found = FixedVolume(drive, volume, error);
    }
    if (!found) {
        SetLastError(error);
        return FALSE;
    }
    // The numbers are written only after both texts fit. The volume name goes first, so it may
    // already be in its buffer when the file system name turns out too long.
    if (!CopyText(volume.name, volumeName, volumeNameSize) ||
        !CopyText(volume.fileSystem, fileSystemName, fileSystemNameSize)) {
        SetLastError(ERROR_BAD_LENGTH);
        return FALSE;
    }
    if (serialNumber) *serialNumber = volume.serial;
    if (maxComponentLength) *maxComponentLength = volume.maxComponentLength;
    if (fileSystemFlags) *fileSystemFlags = volume.flags;
    return TRUE;
}
