// Sorting a playlist by title: the exchange sort's exact order, the current track followed.
#include <benchmark/benchmark.h>

#include "bench/PlaylistBench.h"
#include "windows/PlaylistEditing.h"

namespace {

void SortByTitle(benchmark::State& state) {
    const auto songs = static_cast<int32_t>(state.range(0));
    TPlist start;
    playlistbench::FillPlaylist(start, songs);
    // Titles in no order, some of them equal.
    for (int32_t k = 1; k <= songs; ++k)
        start.Rows[size_t(k)].Set(scTitle,
                                  "Song " + std::to_string(uint32_t(k) * 2654435761u % uint32_t(songs / 2 + 1)));
    playlistbench::NullView view;
    TPlaylistModel model(view);
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<TPlist&>(model.List()) = start;
        state.ResumeTiming();
        SortPlaylist(model, view, psTitle);
    }
    if (model.List().Count != songs) state.SkipWithError("the playlist lost songs");
}
BENCHMARK(SortByTitle)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
