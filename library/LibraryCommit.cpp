#include "library/LibraryCommit.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>
#include <unordered_set>

#include "library/LibraryFiles.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowFileError(int error, const fs::path& file) {
    throw std::system_error(error, std::generic_category(), file.string());
}

void SyncPath(const fs::path& path, bool wholeFileSystem = false) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) ThrowFileError(errno, path);
    const int failed = wholeFileSystem ? ::syncfs(fd) : ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (failed != 0) ThrowFileError(error, path);
}

void WriteFileList(const fs::path& file, const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) ThrowFileError(errno, file);
    const ssize_t written = ::write(fd, text.data(), text.size());
    const int error = written < 0 ? errno : ENOSPC;
    ::close(fd);
    if (written != static_cast<ssize_t>(text.size())) ThrowFileError(error, file);
}

void DeleteStaleFiles(const fs::path& folder, const std::vector<std::string>& names) {
    const std::unordered_set<std::string> fresh(names.begin(), names.end());
    std::vector<TFolderEntry> entries;
    ListFolder(folder, entries);
    for (const TFolderEntry& entry : entries) {
        if ((entry.isFolder && !entry.isLink) || fresh.contains(entry.name)) continue;
        ::unlink((folder / entry.name).c_str());  // one that cannot be deleted stays
    }
}

}  // namespace

fs::path PrepareLibraryStaging(const fs::path& folder) {
    FinishLibraryCommit(folder);
    const fs::path staging = folder / kLibraryStagingFolder;
    std::error_code ec;
    fs::remove_all(staging, ec);  // left behind by a build that was killed
    if (!fs::create_directory(staging, ec)) ThrowFileError(ec ? ec.value() : EEXIST, staging);
    return staging;
}

void CommitLibrary(const fs::path& folder, const std::vector<std::string>& names) {
    const fs::path staging = folder / kLibraryStagingFolder;
    WriteFileList(staging / kLibraryFileList, names);
    SyncPath(staging, true);  // every staged file at once: one sync instead of one a file
    if (::rename(staging.c_str(), (folder / kLibraryCommitFolder).c_str()) != 0) ThrowFileError(errno, staging);
    SyncPath(folder);
    FinishLibraryCommit(folder);
}

void FinishLibraryCommit(const fs::path& folder) {
    const fs::path commit = folder / kLibraryCommitFolder;
    if (!DirectoryExists(commit)) return;
    const fs::path list = commit / kLibraryFileList;
    std::vector<std::string> names;
    if (FileExists(list)) {
        if (!ReadTextLines(list, names)) ThrowFileError(EIO, list);
        for (const std::string& name : names) {
            const fs::path moved = commit / name;
            if (IsBareFileName(name) && ::rename(moved.c_str(), (folder / name).c_str()) != 0 && errno != ENOENT)
                ThrowFileError(errno, folder / name);
        }
        DeleteStaleFiles(folder, names);
        SyncPath(folder);
        if (::unlink(list.c_str()) != 0) ThrowFileError(errno, list);
    }
    std::error_code ec;
    fs::remove_all(commit, ec);
    if (ec) ThrowFileError(ec.value(), commit);
}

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
