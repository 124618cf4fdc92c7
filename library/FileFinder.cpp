/*
 * Builds the job's path list from the library's old paths, the files handed in and a walk of the
 * job's folders, then starts the scanner or ends the job if the list is empty. The old paths fill
 * the front of paths_, and prevFileCount_ marks where the new ones begin, which the counter and
 * the removal of repeats rely on. The walk goes down through open folder descriptors and notes
 * each folder's device and inode, so links cannot lead it in circles.
 */
#include "library/FileFinder.h"

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "library/LibraryCommit.h"
#include "library/LibraryFiles.h"
#include "library/Scaner.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace fs = std::filesystem;

namespace {

// "C:\": a whole drive.
bool IsDriveRoot(const std::string& folder) {
    // Only separators may follow the colon: "D:" and "D:\" pass this last test, while "D:\Music"
    // fails at the M.
    return folder.size() >= 2 && folder[1] == ':' && IsDriveLetterName(folder) &&
           folder.find_first_not_of("\\/", 2) == std::string::npos;
}

// A line break in a name would split the line that holds its path in the library's files.
bool HoldsLineBreak(std::string_view name) { return name.find_first_of("\r\n") != std::string_view::npos; }

// The kernel's own folders, never walked from a drive root.
bool IsPseudoFolder(const std::string& path) {
    // Whole paths are compared, so a music folder that merely happens to be called "proc" deeper
    // down is still walked.
    return path == "/proc" || path == "/sys" || path == "/dev" || path == "/run";
}

}  // namespace

bool TFileFinder::MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks) {
    return TFileMasks(masks).MatchesAny(name);
}

void TFileFinder::FindFiles() {
    CTagAndLib& job = Job();
    EnableBox(job.GetFindingFilesBox());
    FinishLibraryCommit(ResolvePath(job.GetLibraryPath()));  // a killed build's, before it is read
    // With no path list there is nothing to add to, and the build goes on as a fresh one instead
    // of failing in ReadLibraryPaths.
    if (!FileExists(fs::path(job.GetLibraryPath()) / kPathsFile)) job.AddMode = false;
    if (job.AddMode) ReadLibraryPaths();
    prevFileCount_ = paths_.size();
    job.SetPrevFileCount(static_cast<int32_t>(prevFileCount_));

    for (const std::string& file : JobFiles())
        if (!HoldsLineBreak(file)) paths_.push_back(file);
    const std::vector<std::string> folders = JobFolders();
    masks_.emplace(JobMasks());
    for (const std::string& folder : folders) {
        Look();
        // The drive test needs the folder as the job gives it, with letter and colon, not the
        // resolved path.
        if (!folder.empty() && !HoldsLineBreak(folder)) SearchFolder(ResolvePath(folder).string(), IsDriveRoot(folder));
    }
    if (job.AddMode) DropRepeatedPaths();
    JobFiles() = std::move(paths_);

    TickBox(job.GetFindingFilesBox());
    if (JobFiles().empty()) {
        job.TickNoFilesBox();
        EndJob(TJobEnd::NoFiles);
        return;
    }
    StartNext<TScaner>(job.RunScaner, job.GetScanPriority());
}

// A failed read throws, so that adding to a library never goes on as if its old songs were gone.
void TFileFinder::ReadLibraryPaths() {
    const fs::path file = fs::path(Job().GetLibraryPath()) / kPathsFile;
    const auto holdsPath = [](std::string_view line) { return !line.empty(); };
    if (!ReadTextLines(file, paths_, holdsPath))
        throw std::runtime_error("The library's path list " + file.string() + " cannot be read");
}

// Inode numbers repeat between file systems, so the device belongs to the identity.
bool TFileFinder::EnterOnce(uint64_t device, uint64_t inode) { return entered_.insert({device, inode}).second; }

void TFileFinder::SearchFolder(const std::string& folder, bool driveRoot) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && EnterOnce(st.st_dev, st.st_ino))
        WalkFolder(fd, folder, driveRoot ? std::optional<uint64_t>(st.st_dev) : std::nullopt);
    ::close(fd);
}

// The caller keeps ownership of folderFd and closes it. The path must not be empty, as its last
// character is read; it is taken by value because a slash may be added.
void TFileFinder::WalkFolder(int folderFd, std::string folder, std::optional<uint64_t> ownDevice) {
    std::vector<TFolderEntry> entries;
    if (!ListOpenFolder(folderFd, entries)) return;
    if (folder.back() != '/') folder += '/';
    for (const TFolderEntry& entry : entries) {
        Look();
        if (HoldsLineBreak(entry.name)) continue;  // passed over as if it could not be read
        if (entry.isFolder) {
            const std::string path = folder + entry.name;
            // This test comes before EnterOnce, so a folder skipped here is not marked as entered
            // and can still be walked if the job names it itself.
            if (ownDevice && (entry.device != *ownDevice || IsPseudoFolder(path))) continue;
            if (!EnterOnce(entry.device, entry.inode)) continue;
            // Opened by its name in the folder: the path is not walked again.
            const int fd = ::openat(folderFd, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) continue;
            // Each level keeps its descriptor open until its subfolders are done, so a deep tree
            // holds as many descriptors as it has levels.
            WalkFolder(fd, path, ownDevice);
            ::close(fd);
        } else if (masks_->MatchesAny(entry.name)) {
            AddFound(folder + entry.name);
        }
    }
}

void TFileFinder::AddFound(std::string path) {
    paths_.push_back(std::move(path));
    ShowCount(Job().GetFilesCounter(), static_cast<int64_t>(paths_.size() - prevFileCount_));
    ShowText(Job().GetInfoField(), paths_.back());
}

void TFileFinder::DropRepeatedPaths() {
    // With old paths a, b and new paths b, c, c the result is a, b, c. The old part is never
    // shortened, even if it repeats itself. The set owns copies, so moving strings within paths_
    // does not disturb it.
    std::unordered_set<std::string> held(paths_.begin(), paths_.begin() + static_cast<std::ptrdiff_t>(prevFileCount_));
    size_t kept = prevFileCount_;
    for (size_t i = prevFileCount_; i < paths_.size(); ++i) {
        if (!held.insert(paths_[i]).second) continue;
        if (kept != i) paths_[kept] = std::move(paths_[i]);
        ++kept;
    }
    paths_.resize(kept);
}
