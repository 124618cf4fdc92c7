#include "library/LibraryCommit.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "library/LibraryFiles.h"
#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace {

// Written files whose data may still be on its way to disk: the oldest is waited for beyond this.
constexpr size_t kPendingFiles = 32;

std::atomic<bool> exchangeAvailable{true};

bool ExchangeFolders(const fs::path& a, const fs::path& b) {
    if (!exchangeAvailable) {
        errno = EINVAL;
        return false;
    }
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

[[noreturn]] void ThrowFileError(int error, const fs::path& file) {
    throw std::system_error(error, std::generic_category(), file.string());
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) ThrowFileError(errno, folder);
    const int failed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (failed != 0) ThrowFileError(error, folder);
}

// The library folder as one name: no trailing separator, links followed where it exists.
fs::path RealFolder(const fs::path& folder) {
    fs::path path = folder.lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    return ec ? path : real;
}

fs::path Beside(const fs::path& folder, std::string_view suffix) {
    return folder.parent_path() / ("." + folder.filename().string() + std::string(suffix));
}
fs::path StagingOf(const fs::path& folder) { return Beside(folder, ".staging"); }
fs::path CompleteOf(const fs::path& folder) { return Beside(folder, ".new"); }
constexpr std::string_view kTrashSuffix = ".old-";

bool IsFolder(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sub-folders (not links to folders) of one folder into another. A name that is taken there
// fails unless keepTaken, when that sub-folder stays where it is.
void MoveSubFolders(const fs::path& from, const fs::path& to, bool keepTaken) {
    std::vector<TFolderEntry> entries;
    ListFolder(from, entries);
    for (const TFolderEntry& entry : entries) {
        if (!entry.isFolder || entry.isLink) continue;
        const fs::path source = from / entry.name, target = to / entry.name;
        if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0 &&
            !(keepTaken && errno == EEXIST))
            ThrowFileError(errno, source);
    }
}

// Removes whole folders one after another on a thread of its own, at the lowest priority. At exit
// it stops between two entries; what is left goes the next time the library is opened.
class TTrashRemover {
public:
    static TTrashRemover& Instance() {
        static TTrashRemover remover;
        return remover;
    }
    ~TTrashRemover() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Remove(fs::path folder) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(folder));
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        wake_.notify_all();
    }

    void WaitUntilIdle() {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return queue_.empty() && !busy_; });
    }

private:
    TTrashRemover() = default;

    void Run() {
        // Removing yields to everything else, as the idle priority of the stages does.
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            const fs::path folder = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            RemoveTree(folder);
            lock.lock();
            busy_ = false;
            wake_.notify_all();
        }
    }

    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void RemoveTree(const fs::path& folder) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        std::vector<std::string> folders;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (Stopping()) break;
            if (::unlinkat(::dirfd(dir), entry->d_name, 0) != 0 && errno == EISDIR) folders.emplace_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : folders) RemoveTree(folder / name);
        ::rmdir(folder.c_str());  // fails while a stop left entries in it
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<fs::path> queue_;
    bool stopping_ = false;
    bool busy_ = false;
    std::thread thread_;
};

// A folder that is no longer the library, or never became it: renamed out of the way at once and
// removed in the background.
void Discard(const fs::path& leftover, const fs::path& folder) {
    static std::atomic<unsigned> counter{0};
    for (;;) {
        const fs::path trash = Beside(folder, std::string(kTrashSuffix) + std::to_string(::getpid()) + "-" +
                                                  std::to_string(counter++));
        if (::renameat2(AT_FDCWD, leftover.c_str(), AT_FDCWD, trash.c_str(), RENAME_NOREPLACE) == 0) {
            TTrashRemover::Instance().Remove(trash);
            return;
        }
        if (errno != EEXIST) ThrowFileError(errno, leftover);
    }
}

// A leftover of a killed build: sub-folders it took from the library folder go back first.
void DiscardLeftover(const fs::path& leftover, const fs::path& folder) {
    if (!IsFolder(leftover)) return;
    if (IsFolder(folder)) MoveSubFolders(leftover, folder, true);
    Discard(leftover, folder);
}

void RemoveOldTrash(const fs::path& folder) {
    const std::string prefix = "." + folder.filename().string() + std::string(kTrashSuffix);
    std::vector<TFolderEntry> entries;
    ListFolder(folder.parent_path(), entries);
    for (const TFolderEntry& entry : entries)
        if (entry.isFolder && !entry.isLink && entry.name.starts_with(prefix))
            TTrashRemover::Instance().Remove(folder.parent_path() / entry.name);
}

}  // namespace

TLibraryStaging::TLibraryStaging(const fs::path& folder) : folder_(RealFolder(folder)), staging_(StagingOf(folder_)) {
    FinishLibraryCommit(folder_);
    if (::mkdir(staging_.c_str(), 0777) != 0) ThrowFileError(errno, staging_);
}

TLibraryStaging::~TLibraryStaging() {
    CloseAll();
    if (committed_) return;
    try {
        DiscardLeftover(staging_, folder_);
    } catch (const std::exception&) {
        // The next build clears it.
    }
}

void TLibraryStaging::Written(int fd, const fs::path& file) {
    pending_.push_back({fd, file});
    // Started now, the writing goes on while the next files are made.
    if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0) ThrowFileError(errno, file);
    if (pending_.size() > kPendingFiles) {
        WaitForDisk(pending_.front());
        pending_.pop_front();
    }
}

void TLibraryStaging::WaitForDisk(TPending& pending) {
    const unsigned flags = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    int error = ::sync_file_range(pending.fd, 0, 0, flags) == 0 ? 0 : errno;
    if (::close(std::exchange(pending.fd, -1)) != 0 && error == 0) error = errno;
    if (error != 0) ThrowFileError(error, pending.file);
}

void TLibraryStaging::CloseAll() {
    for (TPending& pending : pending_)
        if (pending.fd >= 0) ::close(pending.fd);
    pending_.clear();
}

void TLibraryStaging::Commit() {
    for (TPending& pending : pending_) WaitForDisk(pending);
    pending_.clear();
    struct stat st {};
    if (::stat(folder_.c_str(), &st) == 0) ::chmod(staging_.c_str(), st.st_mode & 07777);
    MoveSubFolders(folder_, staging_, false);  // one named as a library file fails the commit
    // The files' data is on disk; the file system's journal takes their names there before the
    // renames below, so no sync of the staging folder is needed.
    // From here a killed build has left a whole new library.
    const fs::path complete = CompleteOf(folder_);
    if (::rename(staging_.c_str(), complete.c_str()) != 0) ThrowFileError(errno, staging_);
    staging_ = complete;
    if (ExchangeFolders(complete, folder_)) {
        committed_ = true;
        Discard(complete, folder_);  // the old library
    } else {
        if (errno != EINVAL && errno != ENOSYS) ThrowFileError(errno, folder_);
        // No exchange here: a library folder found missing is finished from ".new".
        const fs::path old = Beside(folder_, ".old");
        if (::rename(folder_.c_str(), old.c_str()) != 0) ThrowFileError(errno, folder_);
        if (::rename(complete.c_str(), folder_.c_str()) != 0) {
            const int error = errno;
            ::rename(old.c_str(), folder_.c_str());
            ThrowFileError(error, complete);
        }
        committed_ = true;
        Discard(old, folder_);
    }
    SyncFolder(folder_.parent_path());
}

void FinishLibraryCommit(const fs::path& libraryFolder) {
    const fs::path folder = RealFolder(libraryFolder);
    const fs::path complete = CompleteOf(folder);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 && errno == ENOENT && IsFolder(complete)) {
        if (::rename(complete.c_str(), folder.c_str()) != 0) ThrowFileError(errno, complete);
        SyncFolder(folder.parent_path());
    }
    DiscardLeftover(StagingOf(folder), folder);
    DiscardLeftover(complete, folder);
    DiscardLeftover(Beside(folder, ".old"), folder);
    RemoveOldTrash(folder);
}

void WaitForLibraryTrash() { TTrashRemover::Instance().WaitUntilIdle(); }

void SetFolderExchangeAvailable(bool available) { exchangeAvailable = available; }

bool FinishLibraryCommits(const fs::path& startFolder) noexcept {
    bool all = true;
    for (std::string_view tag : kLibraryTags) {
        try {
            FinishLibraryCommit(LibraryFolder(startFolder, tag));
        } catch (const std::exception&) {
            all = false;
        }
    }
    return all;
}
