// Saving and loading a playlist of library size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/PlaylistBench.h"
#include "windows/PlaylistFiles.h"

namespace {

// The process id keeps two runs at the same time from writing to one file. Both benchmarks use
// this path, and each removes the file when it is done.
const std::filesystem::path& BenchFile() {
    static const std::filesystem::path file = "/tmp/sorvek-bench-playlist-" + std::to_string(::getpid()) + ".spl";
    return file;
}

void SavePlaylist(benchmark::State& state) {
    TPlayMasiv slot;
    playlistbench::FillPlaylist(slot.List, static_cast<int32_t>(state.range(0)));
    for (auto _ : state) SavePlaylistFile(slot, BenchFile());
    // The size has to be read before the file is removed.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(BenchFile()));
    std::filesystem::remove(BenchFile());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(SavePlaylist)->Arg(50000)->Unit(benchmark::kMillisecond);

// Over a playlist of the same size (the menu's load), or into an empty one (the start).
void LoadPlaylist(benchmark::State& state) {
    const bool intoEmpty = state.range(1) != 0;
    TPlayMasiv slot;
    playlistbench::FillPlaylist(slot.List, static_cast<int32_t>(state.range(0)));
    SavePlaylistFile(slot, BenchFile());
    playlistbench::NullView view;
    TPlaylistModel model(view);
    // A reference into the model's own slot, so each pass loads into the same list.
    TPlist& target = model.PlaylistSlots.PL1.List;
    for (auto _ : state) {
        if (intoEmpty) {
            // Freeing the songs of the previous load is kept out of the time. Without this step,
            // each load from the second on replaces the 50,000 songs of the one before.
            state.PauseTiming();
            target = TPlist{};
            state.ResumeTiming();
        }
        model.LoadPlaylistFile(target, BenchFile());
        benchmark::DoNotOptimize(target.Count);
    }
    // Checks the last load only; a wrong count turns the result into an error instead of a time.
    if (target.Count != state.range(0)) state.SkipWithError("the playlist did not load");
    std::filesystem::remove(BenchFile());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(LoadPlaylist)->ArgNames({"songs", "into_empty"})->Args({50000, 0})->Args({50000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
