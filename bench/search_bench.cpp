// One keystroke of the library search (filter and panel fill) in the main window over a library
// of 50,000 songs, 5,000 artists and 8,000 albums, for every target in both modes; the first
// search of the whole library, which reads allsong.sft, apart.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "bench/BenchPlayer.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"

namespace {

enum TTarget { kArtists, kSongsInLibrary, kAlbumsInLibrary, kAlbumsInArtist, kSongsInAlbum, kSongsInArtist };

TMenuItem* TargetItem(int target) {
    const std::array<TMenuItem*, 6> items = {Form1->mArtist,           Form1->mSongInAllLibrary,
                                             Form1->mAlbomInAllLibrary, Form1->mAlbomInActivArtist,
                                             Form1->mSongInActiveAlbum, Form1->mSongInActivArtist};
    return items[size_t(target)];
}

// Two texts of a length that a keystroke alternates between: a broad one letter, or two.
std::array<std::string, 2> Patterns(int letters) {
    if (letters == 1) return {"a", "e"};
    return {"ra", "ka"};
}

// An artist with two albums, as the active artist and album.
void SelectSomeArtist() {
    SelectArtist(std::string(ArtistRows[1][0]));
    ActiveAlbumName = SongRows[1][scAlbum];
}

void Choose(int target, bool startsWith) {
    benchplayer::StartPlayer();
    TargetItem(target)->Click();
    (startsWith ? Form1->mStartAt : Form1->mConsistof)->Click();
    Form1->CmdSearch->SetText("");
    SelectSomeArtist();
}

void BM_Keystroke(benchmark::State& state) {
    const int target = int(state.range(0));
    Choose(target, state.range(1) != 0);
    const auto patterns = Patterns(int(state.range(2)));
    Form1->CmdSearch->SetText(patterns[1]);  // the first search is measured apart
    size_t k = 0;
    for (auto _ : state) {
        if (target == kAlbumsInArtist) {
            // Each search narrows the artist's songs in place: it starts from all of them.
            state.PauseTiming();
            SelectSomeArtist();
            state.ResumeTiming();
        }
        Form1->CmdSearch->SetText(patterns[k++ % 2]);
    }
    state.counters["found"] = double(target == kArtists ? Form1->ListBox1->Items().Count() + Form1->ListBox2->Items().Count()
                                                        : Form1->ListBox4->Items().Count());
}

void KeystrokeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"target", "startsWith", "letters"});
    for (int target = kArtists; target <= kSongsInArtist; ++target)
        for (int startsWith : {0, 1})
            for (int letters : {1, 2}) b->Args({target, startsWith, letters});
}
BENCHMARK(BM_Keystroke)->Apply(KeystrokeArgs)->Unit(benchmark::kMillisecond);

// The first song or album search after the artist panels were filled: allsong.sft is read.
void BM_FirstSearch(benchmark::State& state) {
    Choose(int(state.range(0)), false);
    const auto patterns = Patterns(2);
    size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        AllSongRowsStale = true;
        state.ResumeTiming();
        Form1->CmdSearch->SetText(patterns[k++ % 2]);
    }
    state.counters["songs"] = double(AllSongCount);
}
BENCHMARK(BM_FirstSearch)->ArgName("target")->Arg(kSongsInLibrary)->Arg(kAlbumsInLibrary)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchplayer::RunBenchmarks(argc, argv); }
