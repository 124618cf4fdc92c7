#pragma once
// Opening many files of the same folders, as a scan does: once a second file of a folder is
// opened, the folder stays open, and its files are opened relative to it so that only their own
// names are looked up. A file is found as ResolvePath finds it; a folder moved while its files
// are being opened is still read where it went.
#include <string>
#include <string_view>

class TFolderOpener {
public:
    TFolderOpener() = default;
    ~TFolderOpener();
    TFolderOpener(const TFolderOpener&) = delete;
    TFolderOpener& operator=(const TFolderOpener&) = delete;

    // A new descriptor of the file (open's flags, O_CLOEXEC added), or -1 with errno set.
    int Open(const std::string& path, int flags);

private:
    // The open folder when it is the last file's folder too, else -1.
    int FolderOf(std::string_view folder);
    void CloseFolder();

    std::string folder_;  // of the last file
    int folderFd_ = -1;
    bool tried_ = false;  // folder_ was opened, or could not be
};
