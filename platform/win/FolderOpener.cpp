/*
 * Opens files by name relative to a cached folder descriptor, falling back on the full path and
 * then on ResolvePath; the cache has no lock, so one opener serves one thread at a time.
 */
#include "platform/win/FolderOpener.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/win/FileSystem.h"

TFolderOpener::~TFolderOpener() { CloseFolder(); }

void TFolderOpener::CloseFolder() {
    if (folderFd_ >= 0) ::close(folderFd_);
    folderFd_ = -1;
    tried_ = false;
}

int TFolderOpener::FolderOf(std::string_view folder) {
    // A new folder is only remembered; the next file in it opens the descriptor. tried_ keeps a
    // failed open from being repeated for each file.
    if (folder != folder_) {
        CloseFolder();
        folder_ = folder;
        return -1;
    }
    if (!tried_) {
        tried_ = true;
        constexpr int kFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        folderFd_ = ::open(folder_.c_str(), kFlags);
        if (folderFd_ < 0) folderFd_ = ::open(ResolvePath(folder_).c_str(), kFlags);
    }
    return folderFd_;
}

int TFolderOpener::Open(const std::string& path, int flags) {
    flags |= O_CLOEXEC;
    // Drive-letter and relative names are mapped by ResolvePath alone.
    const size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/') return ::open(ResolvePath(path).c_str(), flags);
    const char* name = path.c_str() + slash + 1;
    // "/m/a.mp3" gives folder "/m"; "/a.mp3" keeps the slash and gives "/".
    const int folder = FolderOf(std::string_view(path).substr(0, slash == 0 ? 1 : slash));
    const int fd = folder >= 0 ? ::openat(folder, name, flags) : ::open(path.c_str(), flags);
    if (fd >= 0) return fd;
    // Not there as written (another case below the start folder, say).
    return ::open(ResolvePath(path).c_str(), flags);
}
