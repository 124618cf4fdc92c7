#include "platform/win/StagedCopy.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> lastTemp{0};

// Closes a descriptor when it goes.
struct TFd {
    int fd = -1;
    explicit TFd(int f) : fd(f) {}
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

bool CopyBytes(int from, int to, uint64_t& copied) {
    bool kernelCopy = true;
    for (;;) {
        ssize_t n = -1;
        if (kernelCopy) {
            n = ::copy_file_range(from, nullptr, to, nullptr, size_t(1) << 30, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopy = false;
                continue;
            }
        } else {
            static thread_local char buffer[1 << 17];
            n = ::read(from, buffer, sizeof buffer);
            for (ssize_t done = 0; n > 0 && done < n;) {
                ssize_t w = ::write(to, buffer + done, size_t(n - done));
                if (w < 0 && errno != EINTR) return false;
                if (w > 0) done += w;
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        copied += uint64_t(n);
    }
}

}  // namespace

TStagedCopies::~TStagedCopies() {
    for (const TStaged& copy : staged_) ::unlink(copy.temp.c_str());
}

bool TStagedCopies::SameFile(const fs::path& source, const fs::path& target) {
    struct stat a {}, b {};
    return ::stat(ResolvePath(source).c_str(), &a) == 0 && ::stat(ResolvePath(target).c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool TStagedCopies::Stage(const fs::path& source, const fs::path& target, std::error_code& ec) {
    ec.clear();
    const fs::path to = ResolvePath(target);
    TFd from(::open(ResolvePath(source).c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (from.fd < 0 || ::fstat(from.fd, &st) != 0) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        ec = std::make_error_code(std::errc::is_a_directory);
        return false;
    }
    const fs::path temp = to.parent_path() / (".sorvek-copy-" + std::to_string(::getpid()) + "-" + std::to_string(++lastTemp));
    TFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (out.fd < 0) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    uint64_t copied = 0;
    const bool written = CopyBytes(from.fd, out.fd, copied);
    // The disk starts on the copy while the next one is made; the commit waits for it.
    if (written) ::sync_file_range(out.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (!written || ::close(std::exchange(out.fd, -1)) != 0) {
        ec.assign(errno, std::generic_category());
        ::unlink(temp.c_str());
        return false;
    }
    staged_.push_back({temp, to});
    bytes_ += copied;
    return true;
}

void TStagedCopies::Commit(const std::function<void(size_t, bool)>& done) {
    // One sync per file system carries every staged copy's data to disk before any rename.
    std::set<dev_t> synced;
    for (const TStaged& copy : staged_) {
        struct stat st {};
        if (::stat(copy.temp.c_str(), &st) != 0 || !synced.insert(st.st_dev).second) continue;
        TFd fd(::open(copy.temp.c_str(), O_RDONLY | O_CLOEXEC));
        if (fd.fd >= 0) ::syncfs(fd.fd);
    }
    std::set<fs::path> folders;
    for (size_t i = 0; i < staged_.size(); ++i) {
        const TStaged& copy = staged_[i];
        const bool ok = ::rename(copy.temp.c_str(), copy.target.c_str()) == 0;
        if (!ok) ::unlink(copy.temp.c_str());
        else folders.insert(copy.target.parent_path());
        done(i, ok);
    }
    for (const fs::path& folder : folders) {
        TFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.fd >= 0) ::fsync(fd.fd);
    }
    staged_.clear();
    bytes_ = 0;
}
