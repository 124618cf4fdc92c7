/*
 * Builds the new contents in a uniquely named file in the target's own folder and puts it in place
 * with a single rename. ReplaceFileContents first resolves links and settles the permission bits,
 * then opens, writes, flushes and renames, asking the installed hook for a fault before each of
 * these steps. A failure after the temporary file exists unlinks it again, so the target itself is
 * touched by nothing but the rename.
 */
#include "platform/win/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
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
        // The mask can only be read by setting it, hence the second call that puts it back. With
        // mask 022 a new file gets 0666 & ~022 = 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    // The same folder means the same file system, which rename needs. mkstemp overwrites the X's
    // in place.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    if (int fault = InjectedFault(TReplaceStep::Open, target)) return Fail(ec, fault);
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail(ec, errno);

    // The error is passed by value, so an errno given here survives the close and unlink.
    auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(ec, error);
    };
    if (int fault = InjectedFault(TReplaceStep::Write, target)) return abandon(fault);
    if (!WriteAll(fd, bytes)) return abandon(errno);
    // mkstemp creates the file as 0600, so the mode has to be set explicitly.
    if (::fchmod(fd, mode) != 0) return abandon(errno);
    if (int fault = InjectedFault(TReplaceStep::Flush, target)) return abandon(fault);
    // Without the flush a crash after the rename could leave the name on contents that never
    // reached the disk.
    if (::fsync(fd) != 0) return abandon(errno);
    // From here on abandon must not be used: it would close the descriptor a second time.
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Fail(ec, error);
    }
    if (int fault = InjectedFault(TReplaceStep::Rename, target)) {
        ::unlink(temp.c_str());
        return Fail(ec, fault);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Fail(ec, error);
    }
    return true;
}
