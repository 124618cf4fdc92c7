// The random fill of the main window: 100 % of a library of 50,000 songs (reading allsong.sft,
// the draws, both playlist boxes filled, the first track started), and the shuffle of a
// playlist of 50,000 tracks.
#include <benchmark/benchmark.h>

#include "bench/BenchPlayer.h"
#include "windows/Main.h"

namespace {

void BM_FillFromWholeLibrary(benchmark::State& state) {
    benchplayer::StartPlayer();
    Form1->mShuffLib100->Click();
    for (auto _ : state) Form1->ImgShuffleClick(Form1->ImgShuffle);
    state.counters["tracks"] = double(Form1->List().Count);
}
BENCHMARK(BM_FillFromWholeLibrary)->Unit(benchmark::kMillisecond);

void BM_ShufflePlaylist(benchmark::State& state) {
    benchplayer::StartPlayer();
    Form1->mShuffLib100->Click();
    Form1->ImgShuffleClick(Form1->ImgShuffle);
    Form1->mShuffPlist->Click();
    for (auto _ : state) Form1->ImgShuffleClick(Form1->ImgShuffle);
    state.counters["tracks"] = double(Form1->List().Count);
}
BENCHMARK(BM_ShufflePlaylist)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchplayer::RunBenchmarks(argc, argv); }
