/*
 * Maps the names callers pass to paths on disk, then lists, matches, copies and deletes files
 * there. ResolvePath is the centre: drive-letter names go through DrivePath, other names are tried
 * as written first, and both fall back on ResolveBelow, which lists folders to find a name in
 * another case. Listing goes from ListFolder through ReadFolder to LookUp. Mask matching works on
 * lower-cased code points. The case-insensitive root and the drive resolver are shared state
 * behind one mutex, and until they are set those two mappings do nothing.
 */
#include "platform/win/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/CodePage.h"

namespace fs = std::filesystem;

namespace {

// Guards the two settings below. Readers copy what they need under a shared lock and work on the
// copy.
std::shared_mutex settingsMutex;
fs::path caseInsensitiveRoot;
TDriveFolderResolver driveResolver;

// Uses lstat, so a link counts as present even when its target is gone.
bool Exists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Compares whole components, so "/data/app2" is not below "/data/app". The root counts as below
// itself, and an empty root, as before SetCaseInsensitiveRoot, has nothing below it.
bool IsBelow(const fs::path& path, const fs::path& root) {
    if (root.empty()) return false;
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to case.
std::optional<std::string> FindNameIgnoringCase(const fs::path& folder, const std::string& name) {
    // ListFolder calls ResolvePath in turn, which returns an existing folder at once, so the two
    // do not recurse. Entries come in byte order: of "Song" and "SONG", a search for "song" finds
    // "SONG".
    std::vector<TFolderEntry> entries;
    if (!ListFolder(folder, entries)) return std::nullopt;
    const std::string wanted = Utf8LowerCase(name);
    for (const auto& entry : entries)
        if (Utf8LowerCase(entry.name) == wanted) return entry.name;
    return std::nullopt;
}

// Resolves the components of path below root, which exists, without regard to case.
fs::path ResolveBelow(const fs::path& root, const fs::path& path) {
    fs::path resolved = root;
    fs::path rest = path.lexically_relative(root);
    // Stays true while the components so far were found. After the first miss the rest is appended
    // as written, without more listings: with only "music" on disk, "MUSIC/New/A.txt" becomes
    // "music/New/A.txt".
    bool matching = true;
    for (const auto& part : rest) {
        std::string name = part.string();
        if (name.empty() || name == ".") continue;
        if (matching && name != ".." && !Exists(resolved / name)) {
            if (auto found = FindNameIgnoringCase(resolved, name)) name = *found;
            else matching = false;
        }
        resolved /= name;
    }
    return resolved;
}

// "X:\a\b" as the path below the drive's folder.
std::optional<fs::path> DrivePath(std::string_view name) {
    TDriveFolderResolver resolver;
    {
        // The resolver is copied and called after the lock is released, so one that itself uses
        // ResolvePath does not lock the mutex again on the same thread.
        std::shared_lock lock(settingsMutex);
        resolver = driveResolver;
    }
    if (!resolver) return std::nullopt;
    auto folder = resolver(name[0]);
    if (!folder) return std::nullopt;
    // Leading separators are dropped because appending an absolute path would replace the drive's
    // folder. "D:\a\b" and "D:a\b" both give "a/b" below it, and "D:\" gives the folder itself.
    std::string rest(name.substr(2));
    std::replace(rest.begin(), rest.end(), '\\', '/');
    while (!rest.empty() && rest.front() == '/') rest.erase(rest.begin());
    fs::path full = rest.empty() ? *folder : *folder / rest;
    if (Exists(full)) return full;
    return ResolveBelow(*folder, full);
}

bool IsSeparator(char c, bool driveName) { return c == '/' || (driveName && (c == '\\' || c == ':')); }

// Index just after the last separator, or 0 without one. "C:song.mp3" gives 2, while in
// "/x/a:b.mp3" the colon belongs to the name and the answer is 3.
size_t NameStart(std::string_view name) {
    bool drive = IsDriveLetterName(name);
    for (size_t i = name.size(); i > 0; --i)
        if (IsSeparator(name[i - 1], drive)) return i;
    return 0;
}

bool MaskMatch(std::u32string_view name, size_t n, std::u32string_view mask, size_t m) {
    // Iterative wildcard match with one back-tracking point for the last "*".
    size_t starMask = std::u32string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == U'?' || mask[m] == name[n])) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == U'*') {
            // Lets "*" stand for nothing at first. On a later mismatch the match resumes behind it
            // with one more character swallowed: "abcb" against "*b" fails at "c" after the first
            // "b", then succeeds with "*" as "abc". Going back to the last "*" alone is enough,
            // since an earlier one could gain nothing by taking more.
            starMask = m++;
            starName = n;
        } else if (starMask != std::u32string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == U'*') ++m;
    return m == mask.size();
}

// Decoding to code points makes "?" stand for one character, not one byte of a UTF-8 sequence. An
// invalid byte FF becomes 0x1100FF, so it equals only the same byte.
std::u32string LowerCodePoints(std::string_view text) {
    std::string lower = Utf8LowerCase(text);
    std::u32string out;
    for (size_t pos = 0; pos < lower.size();) {
        size_t before = pos;
        char32_t cp = Utf8Next(lower, pos);
        // An invalid byte stands for itself, outside the range of code points.
        out += cp == kInvalidCodePoint ? static_cast<char32_t>(0x110000 + static_cast<unsigned char>(lower[before])) : cp;
    }
    return out;
}

}  // namespace

void SetCaseInsensitiveRoot(const fs::path& folder) {
    std::unique_lock lock(settingsMutex);
    std::error_code ec;
    caseInsensitiveRoot = fs::absolute(folder, ec).lexically_normal();
}

void SetDriveFolderResolver(TDriveFolderResolver resolver) {
    std::unique_lock lock(settingsMutex);
    driveResolver = std::move(resolver);
}

bool IsDriveLetterName(std::string_view name) {
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return true;
    return name.size() >= 5 && (name.substr(0, 5) == "cd://" || name.substr(0, 5) == "CD://");
}

fs::path ResolvePath(const fs::path& path) {
    const std::string text = path.string();
    if (text.empty()) return path;
    if (IsDriveLetterName(text)) {
        if (text[1] != ':') return path;  // cd:// names are tracks, not files
        return DrivePath(text).value_or(path);
    }
    if (Exists(path)) return path;
    fs::path root;
    {
        std::shared_lock lock(settingsMutex);
        root = caseInsensitiveRoot;
    }
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec).lexically_normal();
    if (ec || !IsBelow(absolute, root) || !Exists(root)) return path;
    return ResolveBelow(root, absolute);
}

std::string ExtractFileName(std::string_view name) { return std::string(name.substr(NameStart(name))); }

std::string ExtractFilePath(std::string_view name) { return std::string(name.substr(0, NameStart(name))); }

std::string ExtractFileExt(std::string_view name) {
    size_t start = NameStart(name);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < start) return "";
    return std::string(name.substr(dot));
}

std::string ChangeFileExt(std::string_view name, std::string_view extension) {
    size_t start = NameStart(name);
    size_t dot = name.rfind('.');
    std::string stem(dot == std::string_view::npos || dot < start ? name : name.substr(0, dot));
    return stem + std::string(extension);
}

namespace {

bool MaskMatches(const std::u32string& lowerName, std::u32string_view lowerMask) {
    // "name." in a mask also matches the name without an extension, as on Windows.
    if (!lowerMask.empty() && lowerMask.back() == U'.' && lowerName.find(U'.') == std::u32string::npos)
        lowerMask.remove_suffix(1);
    return MaskMatch(lowerName, 0, lowerMask, 0);
}

// "*.*" also takes names without a dot, which the wildcard match alone would refuse.
bool MatchesEverything(std::string_view mask) { return mask == "*" || mask == "*.*"; }

// Fills the entry from the link's target when there is one. A dangling link keeps the link's own
// data and is no folder; when the first lookup fails, the entry keeps its defaults and stays
// listed by name.
void LookUp(int folderFd, const char* name, TFolderEntry& entry) {
    struct stat st {};
    if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    entry.isLink = S_ISLNK(st.st_mode);
    if (entry.isLink) {
        struct stat target {};
        if (::fstatat(folderFd, name, &target, 0) == 0) st = target;
    }
    entry.isFolder = S_ISDIR(st.st_mode);
    entry.device = st.st_dev;
    entry.inode = st.st_ino;
    entry.size = static_cast<int64_t>(st.st_size);
}

// Reads the folder's entries through its descriptor; every entry is looked up, or only those
// that may be folders.
bool ReadFolder(int folderFd, bool lookUpEvery, std::vector<TFolderEntry>& entries) {
    entries.clear();
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t n = ::getdents64(folderFd, buffer, sizeof buffer);
        // A signal interrupted the read before it gave anything, so it is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(buffer + at);
            // Records vary in length, so the next one is found through the length in this one.
            at += e->d_reclen;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            TFolderEntry& entry = entries.emplace_back();
            entry.name = std::string(name);
            // Some file systems report no type, so an unknown one must be looked up like a folder
            // or link.
            const bool maybeFolder = e->d_type == DT_DIR || e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
            if (lookUpEvery || maybeFolder) LookUp(folderFd, e->d_name, entry);
        }
    }
    // The kernel promises no order. After a failed read, entries may hold an unsorted part of the
    // listing.
    std::sort(entries.begin(), entries.end(), [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
    return true;
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    return MatchesEverything(mask) || MaskMatches(LowerCodePoints(name), LowerCodePoints(mask));
}

TFileMasks::TFileMasks(const std::vector<std::string>& masks) {
    for (const std::string& mask : masks) {
        // The mask is stored as well, but once everything_ is set MatchesAny answers before
        // lowering the name.
        everything_ = everything_ || MatchesEverything(mask);
        masks_.push_back(LowerCodePoints(mask));
    }
}

bool TFileMasks::MatchesAny(std::string_view name) const {
    if (everything_) return true;
    if (masks_.empty()) return false;
    const std::u32string lowerName = LowerCodePoints(name);
    for (const std::u32string& mask : masks_)
        if (MaskMatches(lowerName, mask)) return true;
    return false;
}

bool ListFolder(const fs::path& folder, std::vector<TFolderEntry>& entries) {
    entries.clear();
    const int fd = ::open(ResolvePath(folder).c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool read = ReadFolder(fd, true, entries);
    ::close(fd);
    return read;
}

// The descriptor must be open for reading, not with O_PATH, and reading starts at its current
// position.
bool ListOpenFolder(int folderFd, std::vector<TFolderEntry>& entries) {
    return ReadFolder(folderFd, false, entries);
}

int64_t FileSize64(const fs::path& file) {
    struct stat st {};
    // Follows links. A folder gives -1 too, so 0 means an empty file.
    if (::stat(ResolvePath(file).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool FileExists(const fs::path& file) {
    struct stat st {};
    return ::stat(ResolvePath(file).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const fs::path& folder) {
    struct stat st {};
    return ::stat(ResolvePath(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(ResolvePath(folder), ec);
    // Asks for the end state, because create_directories also answers false for a folder that was
    // already there.
    return DirectoryExists(folder);
}

bool CopyFileChecked(const fs::path& source, const fs::path& target, bool failIfExists, std::error_code& ec) {
    ec.clear();
    const fs::path from = ResolvePath(source);
    const fs::path to = ResolvePath(target);
    // Compares the files themselves, so another spelling, a link or a hard link to the source is
    // refused as well.
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec)) {
        ec = std::make_error_code(std::errc::file_exists);
        return false;
    }
    // A missing source makes the comparison fail; its error is dropped so that copy_file reports
    // its own.
    ec.clear();
    auto options = failIfExists ? fs::copy_options::none : fs::copy_options::overwrite_existing;
    return fs::copy_file(from, to, options, ec);
}

int DeleteFilesInFolder(const fs::path& folder) {
    std::vector<TFolderEntry> entries;
    if (!ListFolder(folder, entries)) return 0;
    const fs::path resolved = ResolvePath(folder);
    int failed = 0;
    for (const auto& entry : entries) {
        // A link to a folder is removed as a link, and its target stays. An unreadable folder
        // answers 0, like one with no failures.
        if (entry.isFolder && !entry.isLink) continue;
        if (::unlink((resolved / entry.name).c_str()) != 0) ++failed;
    }
    return failed;
}
