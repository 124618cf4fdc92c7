#pragma once
// Files and folders. Paths are POSIX paths; "\" and ":" separate only in drive-letter names
// ("X:\..." or "cd://..."). Every open goes through ResolvePath.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <system_error>
#include <vector>

// Maps a path to the one to open: a drive-letter path goes to its drive's folder, and below the
// case-insensitive root (the start folder) names are matched without regard to case. A name
// that matches nothing stays as it is, so new files keep the caller's spelling.
std::filesystem::path ResolvePath(const std::filesystem::path& path);

// The folder below which names are found without regard to case (the start folder).
void SetCaseInsensitiveRoot(const std::filesystem::path& folder);

// Where a drive letter's files are: answered by the drive map; nullopt for an unknown letter.
using TDriveFolderResolver = std::function<std::optional<std::filesystem::path>(char letter)>;
void SetDriveFolderResolver(TDriveFolderResolver resolver);

// True for "X:..." and "cd://..." names.
bool IsDriveLetterName(std::string_view name);

// The name after the last separator; the extension with its dot ("" when none); the name with
// another extension.
std::string ExtractFileName(std::string_view name);
std::string ExtractFilePath(std::string_view name);
std::string ExtractFileExt(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view extension);

// Windows file-name masks ("*.mp3", "a?c.*"), compared without regard to case.
bool MatchesMask(std::string_view name, std::string_view mask);

// Masks made ready once for many names: true when the name matches one of them.
class TFileMasks {
public:
    explicit TFileMasks(const std::vector<std::string>& masks);
    bool MatchesAny(std::string_view name) const;

private:
    std::vector<std::u32string> masks_;  // in lower case
    bool everything_ = false;            // "*" or "*.*" is among them
};

struct TFolderEntry {
    std::string name;
    bool isFolder = false;  // also through a link
    bool isLink = false;
    dev_t device = 0;       // of what the entry stands for, after links
    ino_t inode = 0;
    int64_t size = 0;
};

// Lists a folder's entries sorted by name (byte order), hidden ones included, without "." and "..".
// False when the folder cannot be read.
bool ListFolder(const std::filesystem::path& folder, std::vector<TFolderEntry>& entries);
// The same for a folder open as a descriptor (which stays open), for walking a tree: where the
// listing itself tells that an entry is neither a folder nor a link, it is not looked up, and its
// device, inode and size stay 0.
bool ListOpenFolder(int folderFd, std::vector<TFolderEntry>& entries);

// The file's size in bytes, or -1 when it cannot be read.
int64_t FileSize64(const std::filesystem::path& file);

bool FileExists(const std::filesystem::path& file);
bool DirectoryExists(const std::filesystem::path& folder);
// Creates the folder and its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::filesystem::path& folder);

// Copies a file; refuses to copy a file onto itself. With failIfExists an existing target stays.
bool CopyFileChecked(const std::filesystem::path& source, const std::filesystem::path& target,
                     bool failIfExists, std::error_code& ec);

// Deletes the files (not the folders) directly in a folder. Answers how many could not be deleted.
int DeleteFilesInFolder(const std::filesystem::path& folder);
