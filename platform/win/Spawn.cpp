#include "platform/win/Spawn.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

constexpr std::string_view kShowCommandVariable = "SORVEK_SHOWCMD=";

std::vector<std::string> ChildEnvironment(int showCommand) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        // A negative showCommand passes an inherited value through untouched. Otherwise the
        // inherited entry is dropped first, so the child sees one value and not two.
        if (showCommand >= 0 && std::string_view(*entry).starts_with(kShowCommandVariable)) continue;
        environment.emplace_back(*entry);
    }
    if (showCommand >= 0) environment.push_back(std::string(kShowCommandVariable) + std::to_string(showCommand));
    return environment;
}

// The pointers borrow the strings' buffers, so texts must stay alive and unchanged until the spawn
// call returns. The closing nullptr marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// 0 for an executable regular file, else the errno its start would give.
int CheckProgramFile(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || ::access(file.c_str(), X_OK) != 0) return EACCES;
    return 0;
}

void ReapInBackground(pid_t pid) {
    // An exited child stays a zombie until somebody waits for it. EINTR only means that a signal
    // broke the wait, so the loop tries again; another error ends it.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace

int SpawnProgram(const std::vector<std::string>& argv, int showCommand, pid_t& pid) {
    if (argv.empty() || argv[0].empty()) return ENOENT;
    // posix_spawn takes pointers to non-const char, hence a copy of argv.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = ChildEnvironment(showCommand);
    std::vector<char*> argumentPointers = Pointers(arguments);
    std::vector<char*> environmentPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The same set serves twice: empty as the child's mask, then full as the list of signals put
    // back to their default action.
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const bool searchPath = argv[0].find('/') == std::string::npos;
    int error = searchPath ? posix_spawnp(&pid, argumentPointers[0], &actions, &attributes,
                                          argumentPointers.data(), environmentPointers.data())
                           : posix_spawn(&pid, argumentPointers[0], &actions, &attributes,
                                         argumentPointers.data(), environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

int LocateProgram(const std::string& name, std::string& file) {
    if (name.empty()) return ENOENT;
    if (name.find('/') != std::string::npos) {
        file = name;
        return CheckProgramFile(name);
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/bin:/usr/bin";
    int error = ENOENT;
    for (;;) {
        const size_t end = folders.find(':');
        const std::string_view folder = folders.substr(0, end);
        // An empty entry is the working folder, as in execvp.
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        const int found = CheckProgramFile(candidate);
        if (found == 0) {
            file = candidate;
            return 0;
        }
        if (found == EACCES) error = EACCES;  // kept unless a later folder has a program
        if (end == std::string_view::npos) return error;
        folders.remove_prefix(end + 1);
    }
}

int SpawnDetached(const std::vector<std::string>& argv, int showCommand) {
    pid_t pid = 0;
    int error = SpawnProgram(argv, showCommand, pid);
    if (error == 0) ReapInBackground(pid);
    return error;
}

int WaitForExit(pid_t pid, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR) return -1;
        // The deadline is tested after the poll, so even a timeout of 0 looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ReapInBackground(pid);
    return -1;
}
