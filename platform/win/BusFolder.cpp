/*
 * Represents windows as files in one private folder, which is chosen and checked once per process.
 * A file's name carries the handle, process id in the upper 32 bits and window id in the lower, so
 * listing the folder is enough to find the windows. Info files are written under a dot name and
 * renamed into place; the name parser skips dot names, so a half-written one is not listed. A
 * flock on an info file marks it as held, and a separate lock file lets a caller join several
 * steps into one.
 */
#include "platform/win/BusFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The longest window file name: both numbers at their widest.
constexpr size_t kLongestSocketName = sizeof("4294967295.4294967295.sock") - 1;
constexpr size_t kMaxInfoSize = 64 * 1024;

struct FolderState {
    std::once_flag once;
    fs::path folder;
    std::string error;
};

FolderState& State() {
    static FolderState* state = new FolderState;  // used until the process ends
    return *state;
}

// An empty SORVEK_BUS_DIR counts as unset. A relative one is made absolute, so a later change of
// the working directory does not move the folder.
fs::path ChooseFolder() {
    const char* configured = std::getenv("SORVEK_BUS_DIR");
    if (configured && *configured) return fs::absolute(configured);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return fs::path(runtime) / "sorvek-bus";
    return "/tmp/sorvek-bus-" + std::to_string(::geteuid());
}

// The handle 0x000004D200000007 with ".sock" gives "1234.7.sock".
std::string WindowName(HWND window, const char* suffix) {
    const uint64_t bits = window;
    return std::to_string(bits >> 32) + "." + std::to_string(bits & 0xFFFFFFFFu) + suffix;
}

// With a refused folder the path is empty and the names built on it are relative to the working
// directory, which is why the functions here that write or delete check BusFolder first.
const fs::path& FolderOrEmpty() {
    static const fs::path none;
    const fs::path* folder = BusFolder();
    return folder ? *folder : none;
}

// A line break in the class name would otherwise push its rest into the title's line.
std::string OneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line)
        if (c == '\n' || c == '\r') c = ' ';
    return line;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads decimal digits up to the separator into a 32-bit number.
bool ReadNumber(std::string_view& text, char separator, uint64_t& number) {
    size_t end = text.find(separator);
    // Ten digits cannot overflow 64 bits, so the range check at the end is reliable: 4294967296 is
    // read in full and then refused.
    if (end == 0 || end == std::string_view::npos || end > 10) return false;
    number = 0;
    for (char c : text.substr(0, end)) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<uint64_t>(c - '0');
    }
    text.remove_prefix(end + 1);
    return number <= 0xFFFFFFFFu;
}

// "<pid>.<id>.info"; kNoWindow for any other name.
HWND ParseInfoName(std::string_view name) {
    uint64_t pid = 0, id = 0;
    // What remains after both numbers must be exactly "info", so "12.3.sock" is refused. A name
    // starting with a dot fails at the first number, which would be empty.
    if (!ReadNumber(name, '.', pid) || !ReadNumber(name, '.', id) || name != "info" || pid == 0) return kNoWindow;
    return static_cast<HWND>(pid << 32 | id);
}

bool ReadInfo(const fs::path& file, TBusWindowFile& info) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st {};
    // The checks go through the open descriptor, so they concern the very file that is read, even
    // if the name is replaced meanwhile.
    bool usable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
                  st.st_size <= static_cast<off_t>(kMaxInfoSize);
    std::string text;
    if (usable) {
        text.resize(static_cast<size_t>(st.st_size));
        ssize_t n = ::read(fd, text.data(), text.size());
        usable = n >= 0;
        text.resize(usable ? static_cast<size_t>(n) : 0);
    }
    ::close(fd);
    if (!usable) return false;
    // Without a line break the whole text is the class name and the title stays empty.
    size_t end = text.find('\n');
    info.className = text.substr(0, end);
    if (end != std::string::npos) {
        size_t titleEnd = text.find('\n', end + 1);
        info.title = text.substr(end + 1, titleEnd == std::string::npos ? std::string::npos : titleEnd - end - 1);
    }
    info.changedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Answers the locked descriptor when held, which the caller then owns, 0 for a plain write and -1
// on failure.
int WriteInfo(HWND window, const std::string& className, const std::string& title, bool held) {
    if (!BusFolder()) return -1;
    std::string temp = (FolderOrEmpty() / ("." + WindowName(window, ".info-XXXXXX"))).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // The lock comes before the rename, so the file is already held when it appears under its
    // name. A flock belongs to the open file and not to the name, so it survives the rename, and
    // it ends with the process at the latest unless a child shares the descriptor.
    bool written = (!held || ::flock(fd, LOCK_EX) == 0) && WriteAll(fd, OneLine(className) + "\n" + OneLine(title) + "\n") &&
                   ::rename(temp.c_str(), BusInfoPath(window).c_str()) == 0;
    if (!written) ::unlink(temp.c_str());
    if (written && held) return fd;
    ::close(fd);
    return written ? 0 : -1;
}

}  // namespace

bool PrepareBusFolder(const fs::path& folder, std::string& error) {
    // The ".sock" names are the longest, at 26 bytes. With the 108 bytes of sun_path on Linux a
    // folder may have 80: 80 + 1 + 26 = 107, which leaves one for the closing zero.
    const size_t longest = folder.string().size() + 1 + kLongestSocketName;
    if (longest >= sizeof(sockaddr_un{}.sun_path)) {
        error = "the window-message bus folder " + folder.string() + " is too long for a socket path (" +
                std::to_string(longest) + " of at most " + std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) +
                " bytes)";
        return false;
    }
    // An existing folder is no error here; the check below decides whether it will do.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "the window-message bus folder " + folder.string() + " cannot be created: " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // lstat looks at a link itself, so a link to a folder is refused. Any bit for group or others
    // also refuses it: 0750 & 077 = 050.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 077) != 0) {
        error = "the window-message bus folder " + folder.string() + " is not a private folder of this user";
        return false;
    }
    return true;
}

const fs::path* BusFolder() {
    FolderState& state = State();
    // Threads that come here at the same time wait for the first to finish. A refusal is final for
    // this process, as the choice is not made again.
    std::call_once(state.once, [&state] {
        fs::path folder = ChooseFolder();
        if (PrepareBusFolder(folder, state.error)) state.folder = folder;
        else std::fprintf(stderr, "sorvek: %s\n", state.error.c_str());
    });
    return state.folder.empty() ? nullptr : &state.folder;
}

fs::path BusSocketPath(HWND window) { return FolderOrEmpty() / WindowName(window, ".sock"); }
fs::path BusInfoPath(HWND window) { return FolderOrEmpty() / WindowName(window, ".info"); }
fs::path BusPendingSocketPath(HWND window) { return FolderOrEmpty() / WindowName(window, ".new"); }

bool WriteBusWindowInfo(HWND window, const std::string& className, const std::string& title) {
    return WriteInfo(window, className, title, false) == 0;
}

int WriteHeldBusWindowInfo(HWND window, const std::string& className, const std::string& title) {
    return WriteInfo(window, className, title, true);
}

bool BusWindowInfoIsHeld(HWND window) {
    int fd = ::open(BusInfoPath(window).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // The shared lock fails at once while someone has the exclusive one. Being shared, it keeps
    // two simultaneous tests from taking each other for a holder.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

void RemoveBusWindowFiles(HWND window) {
    if (!BusFolder()) return;
    ::unlink(BusInfoPath(window).c_str());
    ::unlink(BusSocketPath(window).c_str());
    ::unlink(BusPendingSocketPath(window).c_str());
}

std::vector<TBusWindowFile> ReadBusWindowFiles() {
    std::vector<TBusWindowFile> windows;
    const fs::path* folder = BusFolder();
    if (!folder) return windows;
    DIR* dir = ::opendir(folder->c_str());
    if (!dir) return windows;
    while (const dirent* entry = ::readdir(dir)) {
        TBusWindowFile info;
        info.handle = ParseInfoName(entry->d_name);
        // A file that has vanished since the folder was read, or that ReadInfo refuses, is left
        // out without an error.
        if (info.handle != kNoWindow && ReadInfo(*folder / entry->d_name, info)) windows.push_back(std::move(info));
    }
    ::closedir(dir);
    return windows;
}

TBusFolderLock::TBusFolderLock() {
    if (!BusFolder()) return;
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor and with it the
    // lock.
    fd_ = ::open((FolderOrEmpty() / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0)
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
}

TBusFolderLock::~TBusFolderLock() {
    // Closing releases the lock. The file stays, since a waiter could otherwise lock a removed
    // file while others lock a new one.
    if (fd_ >= 0) ::close(fd_);
}
