// The player's start: from starting the process to its main window mapped and painted with its
// skin and its playlist, on a private Xvfb server, with three playlists of 10,000 songs in the
// slot files and with empty ones, on the silent device, with a fresh bus folder each time. Each
// start of the player follows a start of a bare Qt widget in the same run (bare_qt_ms), and
// x_bare is the player's time over the bare widget's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/FirstPaint.h"
#include "bench/PlaylistBench.h"
#include "windows/ConfigFile.h"
#include "windows/PlaylistFiles.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeFolder(const char* pattern) {
    std::string name = (fs::temp_directory_path() / pattern).string();
    if (!::mkdtemp(name.data())) std::abort();
    return name;
}

const char* BuildFolder() {
    const char* build = std::getenv("SORVEK_TEST_BINARY_DIR");
    if (!build) std::abort();
    return build;
}

// A start folder as installed, with the saved settings and three playlists of that many songs.
fs::path PrepareStartFolder(int32_t songsPerPlaylist) {
    const fs::path start = MakeFolder("sorvek-bench-start-XXXXXX");
    const std::string install =
        "cmake --install '" + std::string(BuildFolder()) + "' --prefix '" + start.string() + "' >/dev/null";
    if (std::system(install.c_str()) != 0) std::abort();
    fs::create_directories(start / "PlayLists");
    WriteConfigRecord(SystemFilePath(start, kConfigFileName), DefaultConfigRecord());
    int32_t seed = 0;
    for (TPlaylistTab tab : {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2}) {
        TPlayMasiv slot;
        if (songsPerPlaylist > 0) {
            slot.List.Rows = playlistbench::MakeSongRows(songsPerPlaylist, seed += songsPerPlaylist);
            slot.List.Rows.resize(size_t(songsPerPlaylist) + 3);
            slot.List.Count = songsPerPlaylist;
            slot.List.Current = songsPerPlaylist / 3;
        }
        SavePlaylistFile(slot, SlotFilePath(start, tab));
    }
    return start;
}

firstpaint::XServer* server = nullptr;

double StartPlayer(const fs::path& start) {
    const fs::path bus = MakeFolder("sorvek-bench-bus-XXXXXX");
    const double seconds = firstpaint::StartToFirstPaint(
        server->display(), {(start / "sorvek").string(), start.string(), {"SORVEK_BUS_DIR=" + bus.string()}});
    fs::remove_all(bus);
    return seconds;
}

double StartBareWidget() {
    return firstpaint::StartToFirstPaint(server->display(),
                                         {(fs::path(BuildFolder()) / "bench" / "bare_qt_widget").string(), "", {}});
}

void StartToFirstPaint(benchmark::State& state) {
    const int32_t songs = int32_t(state.range(0));
    const fs::path start = PrepareStartFolder(songs);
    // Warm-up: the page cache holds both programs, their libraries and the files.
    StartBareWidget();
    StartPlayer(start);
    double bare = 0;
    double player = 0;
    for (auto _ : state) {
        bare += StartBareWidget();
        const double seconds = StartPlayer(start);
        player += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["bare_qt_ms"] = benchmark::Counter(bare * 1000, benchmark::Counter::kAvgIterations);
    state.counters["x_bare"] = player / bare;
    state.SetLabel(songs > 0 ? "three playlists of " + std::to_string(songs) + " songs" : "empty playlists");
    fs::remove_all(start);
}
BENCHMARK(StartToFirstPaint)->Arg(10000)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    firstpaint::XServer x;
    if (x.display().empty()) {
        std::printf("startup: skipped, no X server could start (%s)\n", x.reason().c_str());
        return 0;
    }
    server = &x;
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
