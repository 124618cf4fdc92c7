#include "platform/win/StagedCopy.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::atomic<uint64_t> lastTemp{0};
constexpr std::string_view kTempPrefix = ".sorvek-copy-";

// The writer's process id in a temporary copy's name ".sorvek-copy-<pid>-<n>", or 0.
pid_t WriterOf(std::string_view name) {
    if (name.substr(0, kTempPrefix.size()) != kTempPrefix) return 0;
    const std::string rest(name.substr(kTempPrefix.size()));
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    return pid > 0 && *end == '-' ? static_cast<pid_t>(pid) : 0;
}

// Removes the temporary copies of writers that are gone (a copy killed mid-song).
void RemoveAbandonedCopies(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t writer = WriterOf(it->path().filename().string());
        if (writer != 0 && writer != ::getpid() && ::kill(writer, 0) != 0 && errno == ESRCH && it->is_regular_file(ec))
            ::unlink(it->path().c_str());
    }
}

bool FileId(const fs::path& file, std::pair<uint64_t, uint64_t>& id) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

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
    TFileId a, b;
    return FileId(ResolvePath(source), a) && FileId(ResolvePath(target), b) && a == b;
}

size_t TStagedCopies::NameLimit(const fs::path& folder) {
    const long limit = ::pathconf(ResolvePath(folder.empty() ? fs::path(".") : folder).c_str(), _PC_NAME_MAX);
    return limit > 0 ? size_t(limit) : NAME_MAX;
}

void TStagedCopies::Protect(const fs::path& file) {
    TFileId id;
    if (FileId(ResolvePath(file), id)) protected_.insert(id);
}

bool TStagedCopies::Refused(const fs::path& target, std::error_code& ec) const {
    TFileId id;
    const bool taken = targets_.count(target) != 0 || (FileId(target, id) && protected_.count(id) != 0);
    if (taken) ec = std::make_error_code(std::errc::file_exists);
    return taken;
}

bool TStagedCopies::Stage(const fs::path& source, const fs::path& target, std::error_code& ec) {
    ec.clear();
    const fs::path to = ResolvePath(target).lexically_normal();
    if (Refused(to, ec)) return false;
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
    if (cleanedFolders_.insert(to.parent_path()).second) RemoveAbandonedCopies(to.parent_path());
    const fs::path temp =
        to.parent_path() / (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" + std::to_string(++lastTemp));
    TFd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    struct stat made {};
    if (out.fd < 0 || ::fstat(out.fd, &made) != 0) {
        ec.assign(errno, std::generic_category());
        if (out.fd >= 0) ::unlink(temp.c_str());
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
    const TFileId id{made.st_dev, made.st_ino};
    staged_.push_back({temp, to, id});
    protected_.insert(id);
    targets_.insert(to);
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
        if (ok) {
            folders.insert(copy.target.parent_path());
        } else {
            ::unlink(copy.temp.c_str());
            protected_.erase(copy.id);
            targets_.erase(copy.target);
        }
        done(i, ok);
    }
    for (const fs::path& folder : folders) {
        TFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (fd.fd >= 0) ::fsync(fd.fd);
    }
    staged_.clear();
    bytes_ = 0;
}
