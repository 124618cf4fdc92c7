/*
 * Writes a job's songs and paths as text files: an artist index, one song file per artist, a list
 * of all songs and one of all paths. WriteLibrary opens a staging for the library folder,
 * WriteStaged fills it through TPlainLines, and Commit runs only after every file was closed.
 * Before each song or path line comes a Look, so a stop leaves by exception and skips the commit.
 */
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

// Lines written plainly into a new file of the staging folder, each ending with CR LF; the staging
// takes the file when it is closed and the commit waits for it to be on disk.
class TPlainLines {
public:
    TPlainLines(TLibraryStaging& staging, std::string_view name) : staging_(staging), file_(staging.Folder() / name) {
        fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0) ThrowFileError(errno, file_);
    }
    // Still holds the descriptor only when Close was not reached or its Flush threw; lines left in
    // the buffer are then dropped.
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
        // Flush needs fd_, so it runs before the exchange. After that the staging has the
        // descriptor, and the -1 keeps the destructor from closing it again.
        Flush();
        staging_.Written(std::exchange(fd_, -1), file_);
    }

private:
    static constexpr size_t kBufferBytes = 1 << 16;

    void Flush() {
        // write may take only part of the buffer, so done advances by what was taken and the rest
        // is tried again. A return of 0 sets no errno and is reported as a full disk.
        for (size_t done = 0; done < buffer_.size();) {
            const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) ThrowFileError(n < 0 ? errno : ENOSPC, file_);
            done += static_cast<size_t>(n);
        }
        buffer_.clear();
    }

    TLibraryStaging& staging_;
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
    // The three passes share their boundary positions: with 4 songs and 4 paths they cover 0 to 3,
    // 3 to 6 and 6 to 9. No songs gives -3, which SetProgressMaximum raises to 0.
    SetProgressMaximum(3 * (songs - 1));
    const fs::path folder = ResolvePath(Job().GetLibraryPath());
    if (!DirectoryExists(folder)) throw std::runtime_error("The library folder " + folder.string() + " does not exist");
    TLibraryStaging staging(folder);
    WriteStaged(staging);
    staging.Commit();
    TickBox(job.GetSavingTagsBox());
    TickBox(job.GetUpdatingLibraryBox());
    EndJob(TJobEnd::Finished);
}

void TTagWriter::WriteStaged(TLibraryStaging& staging) {
    const std::vector<std::string>& songs = JobSongs();
    const int64_t n = static_cast<int64_t>(songs.size());
    WriteArtistFiles(staging);
    WriteList(staging, kAllSongsFile, songs, n - 1);
    WriteList(staging, kPathsFile, JobFiles(), 2 * n - 2);
}

void TTagWriter::WriteArtistFiles(TLibraryStaging& staging) {
    const std::vector<std::string>& songs = JobSongs();
    std::vector<TArtistRun> runs = ArtistRuns(songs, Collator());
    TPlainLines index(staging, kArtistIndexFile);
    // Without songs a first artist file is still written, empty, beside an empty index.
    if (runs.empty()) TPlainLines(staging, ArtistFileName(1)).Close();
    for (size_t k = 1; k <= runs.size(); ++k) {
        const TArtistRun& run = runs[k - 1];
        index.Add(ArtistIndexLine(run.artist, k));
        TPlainLines file(staging, ArtistFileName(k));
        for (size_t i = run.first; i < run.first + run.count; ++i) {
            Look();
            file.Add(songs[i]);
            // i is the index in the whole song list, so the bar does not fall back at the next
            // artist.
            SetProgress(static_cast<int64_t>(i));
        }
        file.Close();
    }
    index.Close();
}

void TTagWriter::WriteList(TLibraryStaging& staging, std::string_view name, const std::vector<std::string>& lines,
                           int64_t firstPosition) {
    TPlainLines file(staging, name);
    for (size_t i = 0; i < lines.size(); ++i) {
        Look();
        file.Add(lines[i]);
        SetProgress(firstPosition + static_cast<int64_t>(i));
    }
    file.Close();
}
