#include "library/FileFinder.h"

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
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
    return folder.size() >= 2 && folder[1] == ':' && IsDriveLetterName(folder) &&
           folder.find_first_not_of("\\/", 2) == std::string::npos;
}

// The kernel's own folders, never walked from a drive root.
bool IsPseudoFolder(const std::string& path) {
    return path == "/proc" || path == "/sys" || path == "/dev" || path == "/run";
}

}  // namespace

bool TFileFinder::MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks) {
    for (const std::string& mask : masks)
        if (MatchesMask(name, mask)) return true;
    return false;
}

void TFileFinder::FindFiles() {
    CTagAndLib& job = Job();
    EnableBox(job.GetFindingFilesBox());
    FinishLibraryCommit(ResolvePath(job.GetLibraryPath()));  // a killed build's, before it is read
    if (!FileExists(fs::path(job.GetLibraryPath()) / kPathsFile)) job.AddMode = false;
    if (job.AddMode) ReadLibraryPaths();
    prevFileCount_ = paths_.size();
    job.SetPrevFileCount(static_cast<int32_t>(prevFileCount_));

    for (const std::string& file : JobFiles()) paths_.push_back(file);
    const std::vector<std::string> folders = JobFolders();
    masks_ = JobMasks();
    for (const std::string& folder : folders) {
        Look();
        if (!folder.empty()) SearchFolder(ResolvePath(folder).string(), IsDriveRoot(folder));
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

void TFileFinder::ReadLibraryPaths() {
    const fs::path file = fs::path(Job().GetLibraryPath()) / kPathsFile;
    const auto holdsPath = [](std::string_view line) { return !line.empty(); };
    if (!ReadTextLines(file, paths_, holdsPath))
        throw std::runtime_error("The library's path list " + file.string() + " cannot be read");
}

bool TFileFinder::EnterOnce(uint64_t device, uint64_t inode) { return entered_.insert({device, inode}).second; }

bool TFileFinder::EnterOnce(const std::string& folder, struct stat& st) {
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && EnterOnce(st.st_dev, st.st_ino);
}

void TFileFinder::SearchFolder(const std::string& folder, bool driveRoot) {
    struct stat st {};
    if (!EnterOnce(folder, st)) return;
    WalkFolder(folder, driveRoot ? std::optional<uint64_t>(st.st_dev) : std::nullopt);
}

void TFileFinder::WalkFolder(std::string folder, std::optional<uint64_t> ownDevice) {
    std::vector<TFolderEntry> entries;
    if (!ListFolder(folder, entries)) return;
    if (folder.back() != '/') folder += '/';
    for (const TFolderEntry& entry : entries) {
        Look();
        if (entry.isFolder) {
            const std::string path = folder + entry.name;
            if (ownDevice && (entry.device != *ownDevice || IsPseudoFolder(path))) continue;
            if (EnterOnce(entry.device, entry.inode)) WalkFolder(path, ownDevice);
        } else if (MatchesAnyMask(entry.name, masks_)) {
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
    std::unordered_set<std::string> held(paths_.begin(), paths_.begin() + static_cast<std::ptrdiff_t>(prevFileCount_));
    size_t kept = prevFileCount_;
    for (size_t i = prevFileCount_; i < paths_.size(); ++i) {
        if (!held.insert(paths_[i]).second) continue;
        if (kept != i) paths_[kept] = std::move(paths_[i]);
        ++kept;
    }
    paths_.resize(kept);
}
