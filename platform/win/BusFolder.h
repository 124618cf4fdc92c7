#pragma once
// The bus folder and its window files. A window is <pid>.<id>.sock (listening) and
// <pid>.<id>.info (UTF-8: line 1 the class name, line 2 the title). The folder is
// $SORVEK_BUS_DIR, else $XDG_RUNTIME_DIR/sorvek-bus, else /tmp/sorvek-bus-<uid>, private (0700)
// to this user.
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/win/Messages.h"

// The folder of this process, prepared on first use; nullptr when it is refused (the reason is
// printed once on standard error).
const std::filesystem::path* BusFolder();

// Creates the folder with mode 0700 when missing and checks it: a folder (not a link) of this
// user that no one else may enter, short enough for the socket paths. False with the reason.
bool PrepareBusFolder(const std::filesystem::path& folder, std::string& error);

inline pid_t WindowProcess(HWND window) { return static_cast<pid_t>(static_cast<uint64_t>(window) >> 32); }

std::filesystem::path BusSocketPath(HWND window);
std::filesystem::path BusInfoPath(HWND window);
// Where a window's socket listens before it takes its name.
std::filesystem::path BusPendingSocketPath(HWND window);

// Writes the info file whole (temporary file and rename). Line breaks in the texts become blanks.
bool WriteBusWindowInfo(HWND window, const std::string& className, const std::string& title);
// The same, holding a lock on the new file for as long as the returned descriptor stays open
// (-1 on failure). An info file without a socket stands for a window only while it is held:
// a reservation, or a window whose socket is about to come up.
int WriteHeldBusWindowInfo(HWND window, const std::string& className, const std::string& title);
// Whether a process holds the window's info file.
bool BusWindowInfoIsHeld(HWND window);
void RemoveBusWindowFiles(HWND window);

struct TBusWindowFile {
    HWND handle = kNoWindow;
    std::string className;
    std::string title;
    int64_t changedNs = 0;  // the info file's modification time
};

// Every window info of this user in the folder, live or not.
std::vector<TBusWindowFile> ReadBusWindowFiles();

// Holds the folder's lock file, so a test for a window and a reservation happen as one step.
class TBusFolderLock {
public:
    TBusFolderLock();
    ~TBusFolderLock();
    TBusFolderLock(const TBusFolderLock&) = delete;
    TBusFolderLock& operator=(const TBusFolderLock&) = delete;

private:
    int fd_ = -1;
};
