#include "platform/win/AtomicFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex hookMutex;
TReplaceFaultHook faultHook;

// The hook runs with hookMutex held, so it must not call SetReplaceFaultHook itself.
int InjectedFault(TReplaceStep step, const std::filesystem::path& target) {
    std::lock_guard lock(hookMutex);
    return faultHook ? faultHook(step, target) : 0;
}

// Follows symbolic links to the file whose contents are replaced.
std::filesystem::path FinalTarget(const std::filesystem::path& file) {
    std::filesystem::path target = file;
    std::error_code ec;
    // The cap ends the walk on links that form a cycle. A missing file is no link, so a dangling
    // link yields the path it names.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        // A relative link counts from the folder holding it: /a/b pointing at c/d gives /a/c/d.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// Temporary files are ".<name>.sorvek-XXXXXX", locked by their writer until renamed, so one
// without a lock was left by a write that was killed.
constexpr std::string_view kTempMark = ".sorvek-";
constexpr size_t kTempRandomLength = 6;

bool IsTempFileName(std::string_view name) {
    if (name.size() < 1 + kTempMark.size() + kTempRandomLength || name[0] != '.') return false;
    const std::string_view tail = name.substr(name.size() - kTempRandomLength - kTempMark.size());
    return tail.substr(0, kTempMark.size()) == kTempMark;
}

bool SameFile(int fd, const std::string& path) {
    struct stat byFd {}, byPath {};
    return ::fstat(fd, &byFd) == 0 && ::lstat(path.c_str(), &byPath) == 0 && byFd.st_dev == byPath.st_dev &&
           byFd.st_ino == byPath.st_ino;
}

void RemoveAbandonedTempFiles(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTempFileName(entry->d_name)) continue;
        const std::string path = (folder / entry->d_name).string();
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && SameFile(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// A new locked temporary file beside the target, or -1 with errno.
int CreateLockedTempFile(const std::filesystem::path& folder, const std::filesystem::path& target, std::string& temp) {
    for (;;) {
        temp = (folder / ("." + target.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
        const int fd = ::mkstemp(temp.data());
        if (fd < 0) return -1;
        // Another write's clean-up may have taken it before the lock: then take another.
        if (::flock(fd, LOCK_EX) == 0 && SameFile(fd, temp)) return fd;
        ::close(fd);
    }
}

void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Fail(std::error_code& ec, int error) {
    ec.assign(error, std::generic_category());
    return false;
}

}  // namespace

void SetReplaceFaultHook(TReplaceFaultHook hook) {
    std::lock_guard lock(hookMutex);
    faultHook = std::move(hook);
}

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes, std::error_code& ec) {
    ec.clear();
    const std::filesystem::path target = FinalTarget(file);
    mode_t mode = 0666;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(ec, EISDIR);
        // A read-only file stays read-only, also for root.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return Fail(ec, EACCES);
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    if (int fault = InjectedFault(TReplaceStep::Open, target)) return Fail(ec, fault);
    RemoveAbandonedTempFiles(folder);
    std::string temp;
    const int fd = CreateLockedTempFile(folder, target, temp);
    if (fd < 0) return Fail(ec, errno);

    // The descriptor stays open, and the lock held, until the rename.
    auto abandon = [&](int error) {
        ::unlink(temp.c_str());
        ::close(fd);
        return Fail(ec, error);
    };
    if (int fault = InjectedFault(TReplaceStep::Write, target)) return abandon(fault);
    if (!WriteAll(fd, bytes)) return abandon(errno);
    if (::fchmod(fd, mode) != 0) return abandon(errno);
    if (int fault = InjectedFault(TReplaceStep::Flush, target)) return abandon(fault);
    if (::fsync(fd) != 0) return abandon(errno);
    if (int fault = InjectedFault(TReplaceStep::Rename, target)) return abandon(fault);
    if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
    ::close(fd);
    SyncFolder(folder);
    return true;
}
