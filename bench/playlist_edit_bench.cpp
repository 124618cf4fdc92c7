// Inserting songs into the middle of a long playlist with the undo copy every edit takes, and
// undoing it.
#include <benchmark/benchmark.h>

#include "bench/PlaylistBench.h"

namespace {

constexpr int32_t kPlaylistSongs = 50000;
constexpr int32_t kInserted = 1000;

// A panel's insertion: the undo copy, the rows, the current track kept on its song.
void InsertWithUndo(TPlaylistModel& model, const masTag& songs) {
    TMasPLayList& list = model.List();
    list.RestartOnUndo = false;
    model.SaveUndo();
    const int32_t at = list.Count / 2;
    model.InsertTracks(songs, 1, kInserted, at);
    if (at <= list.Current) list.Current += kInserted;
    model.SumPrevDurations();
}

void InsertIntoTheMiddle(benchmark::State& state) {
    const masTag songs = playlistbench::MakeSongRows(kInserted, kPlaylistSongs);
    TPlist start;
    playlistbench::FillPlaylist(start, kPlaylistSongs);
    playlistbench::NullView view;
    TPlaylistModel model(view);
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<TPlist&>(model.List()) = start;
        state.ResumeTiming();
        InsertWithUndo(model, songs);
    }
    if (model.List().Count != kPlaylistSongs + kInserted) state.SkipWithError("the songs were not inserted");
}
BENCHMARK(InsertIntoTheMiddle)->Unit(benchmark::kMillisecond);

void UndoTheInsertion(benchmark::State& state) {
    playlistbench::NullView view;
    TPlaylistModel model(view);
    playlistbench::FillPlaylist(model.List(), kPlaylistSongs);
    InsertWithUndo(model, playlistbench::MakeSongRows(kInserted, kPlaylistSongs));
    for (auto _ : state) model.UndoPlaylist();  // each undo swaps back and forth
    benchmark::DoNotOptimize(model.List().Count);
}
BENCHMARK(UndoTheInsertion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
