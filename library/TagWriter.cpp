#include "library/TagWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "library/LibraryCommit.h"
#include "library/LibraryFiles.h"
#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowFileError(int error, const fs::path& file) {
    throw std::system_error(error, std::generic_category(), file.string());
}

// Lines written plainly into a new file, each ending with CR LF; the commit syncs them.
class TPlainLines {
public:
    explicit TPlainLines(fs::path file) : file_(std::move(file)) {
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) ThrowFileError(errno, file_);
    }
    ~TPlainLines() {
        if (fd_ >= 0) ::close(fd_);
    }
    TPlainLines(const TPlainLines&) = delete;
    TPlainLines& operator=(const TPlainLines&) = delete;

    void Add(std::string_view line) {
        buffer_.append(line);
        buffer_.append("\r\n");
        if (buffer_.size() >= kBufferBytes) Flush();
    }
    void Close() {
        Flush();
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0) ThrowFileError(errno, file_);
    }

private:
    static constexpr size_t kBufferBytes = 1 << 16;

    void Flush() {
        for (size_t done = 0; done < buffer_.size();) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ThrowFileError(n < 0 ? errno : ENOSPC, file_);
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    fs::path file_;
    int fd_ = -1;
    std::string buffer_;
};

}  // namespace

void TTagWriter::WriteLibrary() {
    CTagAndLib& job = Job();
    EnableBox(job.GetSavingTagsBox());
    const int64_t songs = static_cast<int64_t>(JobSongs().size());
    SetProgress(0);
    SetProgressMaximum(3 * (songs - 1));
    folder_ = ResolvePath(Job().GetLibraryPath());
    if (!DirectoryExists(folder_)) throw std::runtime_error("The library folder " + folder_.string() + " does not exist");
    staging_ = PrepareLibraryStaging(folder_);
    try {
        WriteStaged();
    } catch (...) {
        std::error_code ec;
        fs::remove_all(staging_, ec);
        throw;
    }
    CommitLibrary(folder_, written_);
    TickBox(job.GetSavingTagsBox());
    TickBox(job.GetUpdatingLibraryBox());
    EndJob(TJobEnd::Finished);
}

void TTagWriter::WriteStaged() {
    const std::vector<std::string>& songs = JobSongs();
    const int64_t n = static_cast<int64_t>(songs.size());
    WriteArtistFiles();
    WriteList(kAllSongsFile, songs, n - 1);
    WriteList(kPathsFile, JobFiles(), 2 * n - 2);
    written_.emplace_back(kArtistIndexFile);
}

void TTagWriter::WriteArtistFiles() {
    const std::vector<std::string>& songs = JobSongs();
    std::vector<TArtistRun> runs = ArtistRuns(songs, Collator());
    TPlainLines index(staging_ / kArtistIndexFile);
    if (runs.empty()) {
        written_.push_back(ArtistFileName(1));
        TPlainLines(staging_ / written_.back()).Close();
    }
    for (size_t k = 1; k <= runs.size(); ++k) {
        const TArtistRun& run = runs[k - 1];
        index.Add(ArtistIndexLine(run.artist, k));
        written_.push_back(ArtistFileName(k));
        TPlainLines file(staging_ / written_.back());
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            Look();
            file.Add(songs[i]);
            SetProgress(static_cast<int64_t>(i));
        }
        file.Close();
    }
    index.Close();
}

void TTagWriter::WriteList(std::string_view name, const std::vector<std::string>& lines, int64_t firstPosition) {
    TPlainLines file(staging_ / name);
    for (size_t i = 0; i < lines.size(); ++i) {
        Look();
        file.Add(lines[i]);
        SetProgress(firstPosition + static_cast<int64_t>(i));
    }
    file.Close();
    written_.emplace_back(name);
}
