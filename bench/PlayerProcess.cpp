/*
 * Installs the player into a temporary folder and runs it there as a child, measuring time and
 * memory from outside. A caller makes the start folder once with InstallStartFolder and may pass
 * it to several RunPlayer calls; nothing here deletes it. The child learns its bus folder and
 * script from environment variables set in this process, so runs must not overlap on several
 * threads. Any failed step aborts, so no figure comes from a broken run.
 */
#include "bench/PlayerProcess.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "windows/ConfigFile.h"
#include "windows/DataFolders.h"

extern char** environ;

namespace fs = std::filesystem;

namespace playerprocess {

namespace {

fs::path MakeFolder(const char* pattern) {
    // mkdtemp replaces the six X at the pattern's end in place, hence the writable copy.
    std::string name = (fs::temp_directory_path() / pattern).string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
}

void WriteFile(const fs::path& file, const std::string& text) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) std::abort();
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

}  // namespace

fs::path InstallStartFolder() {
    const fs::path start = MakeFolder("sorvek-bench-start-XXXXXX");
    const char* build = std::getenv("SORVEK_TEST_BINARY_DIR");
    if (!build) std::abort();
    for (const char* component : {"player", "skin", "lang"}) {
        const std::string install = "cmake --install '" + std::string(build) + "' --prefix '" + start.string() +
                                    "' --component " + component + " >/dev/null";
        if (std::system(install.c_str()) != 0) std::abort();
    }
    CreateDataFolders(start);
    WriteConfigRecord(SystemFilePath(start, kConfigFileName), DefaultConfigRecord());
    return start;
}

TPlayerRun RunPlayer(const fs::path& startFolder, const std::string& script, const std::string& until) {
    const fs::path bus = MakeFolder("sorvek-bench-bus-XXXXXX");
    const fs::path scriptFile = bus / "script.txt";
    WriteFile(scriptFile, script);
    ::setenv("SORVEK_BUS_DIR", bus.c_str(), 1);
    ::setenv("SORVEK_AUTOMATION", scriptFile.c_str(), 1);
    int out[2];
    // Close-on-exec leaves the child only the copies on descriptors 1 and 2, so the pipe ends when
    // the child does. The parent closes its own write end after the spawn, or read would wait
    // forever.
    if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    posix_spawn_file_actions_addchdir_np(&actions, startFolder.c_str());
    // The child changes folder before it starts the program, so startFolder must be absolute.
    const std::string program = (startFolder / "sorvek").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    TPlayerRun run;
    char buffer[4096];
    ssize_t n = 0;
    // Searches all output so far, so a text split between two reads is still found.
    while (run.output.find(until) == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, size_t(n));
    // The clock stops here; the reading goes on so that the child can't block on a full pipe
    // before it exits.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(n));
    ::close(out[0]);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    // wait4 reports this child's usage alone, not that of earlier runs; Linux gives the figure in
    // KiB.
    run.peakResidentKiB = usage.ru_maxrss;
    fs::remove_all(bus);
    if (run.output.find(until) == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the player failed; it printed:\n%s\n", run.output.c_str());
        std::abort();
    }
    return run;
}

}  // namespace playerprocess
