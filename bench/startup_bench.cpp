// The player's start: from starting the process to its first painted main window, with three
// playlists of 10,000 songs in the slot files, under the offscreen platform on the silent device,
// with a fresh bus folder each time. The player reports its painted window through an automation
// script and quits without saving.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/PlaylistBench.h"
#include "windows/ConfigFile.h"
#include "windows/PlaylistFiles.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSongsPerPlaylist = 10000;

fs::path MakeFolder(const char* pattern) {
    std::string name = (fs::temp_directory_path() / pattern).string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
}

// An installed start folder with the saved settings and the three playlists.
fs::path PrepareStartFolder() {
    const fs::path start = MakeFolder("sorvek-bench-start-XXXXXX");
    const char* build = std::getenv("SORVEK_TEST_BINARY_DIR");
    if (!build) std::abort();
    for (const char* component : {"player", "skin"}) {
        const std::string install = "cmake --install '" + std::string(build) + "' --prefix '" + start.string() +
                                    "' --component " + component + " >/dev/null";
        if (std::system(install.c_str()) != 0) std::abort();
    }
    fs::create_directories(start / "PlayLists");
    WriteConfigRecord(SystemFilePath(start, kConfigFileName), DefaultConfigRecord());
    int32_t seed = 0;
    for (TPlaylistTab tab : {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2}) {
        TPlayMasiv slot;
        slot.List.Rows = playlistbench::MakeSongRows(kSongsPerPlaylist, seed += kSongsPerPlaylist);
        slot.List.Rows.resize(size_t(kSongsPerPlaylist) + 3);
        slot.List.Count = kSongsPerPlaylist;
        slot.List.Current = kSongsPerPlaylist / 3;
        SavePlaylistFile(slot, SlotFilePath(start, tab));
    }
    const std::string script = "wait 0\ndump TForm1\nquit\n";
    if (FILE* f = std::fopen((start / "first-paint.txt").c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    }
    return start;
}

// Starts the player and answers the seconds until it reports its main window.
double StartOnce(const fs::path& start) {
    const fs::path bus = MakeFolder("sorvek-bench-bus-XXXXXX");
    ::setenv("SORVEK_BUS_DIR", bus.c_str(), 1);
    ::setenv("SORVEK_AUTOMATION", "first-paint.txt", 1);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string program = (start / "sorvek").string();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[256];
    ssize_t n = 0;
    while (output.find("TForm1:") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, size_t(n));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    fs::remove_all(bus);
    if (output.find("TForm1:") == std::string::npos || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    return seconds;
}

fs::path startFolder;

void StartToFirstPaint(benchmark::State& state) {
    StartOnce(startFolder);  // warm-up: the page cache holds the program, its libraries and the files
    for (auto _ : state) state.SetIterationTime(StartOnce(startFolder));
}
BENCHMARK(StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    startFolder = PrepareStartFolder();
    if (::chdir(startFolder.c_str()) != 0) return 1;
    benchmark::RunSpecifiedBenchmarks();
    fs::remove_all(startFolder);
    return 0;
}
