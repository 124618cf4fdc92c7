// The memory a song takes in the player, measured on the installed program as a child process by
// its peak resident memory:
// - in a playlist: three slot files of 16,667 songs against three empty ones, per song, next to
//   the bytes a song takes in the slot files (the goal: no more than that);
// - in the song panel: one search that finds all 50,000 songs of the library against none, per
//   song, next to the mean line of allsong.sft (the goal: no more than 1.5 times that).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/PlayerProcess.h"
#include "bench/PlaylistBench.h"
#include "bench/SongLibrary.h"
#include "library/LibraryFiles.h"
#include "windows/PlaylistFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kSongsPerSlot = 16667;
constexpr int32_t kSlotSongs = 3 * kSongsPerSlot;
constexpr int kRuns = 3;
constexpr TPlaylistTab kTabs[] = {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2};

// The median of the peak resident memory of kRuns runs, in bytes.
double MedianPeakBytes(const fs::path& start, const std::string& script, const std::string& until) {
    std::vector<long> peaks;
    for (int run = 0; run < kRuns; ++run)
        peaks.push_back(playerprocess::RunPlayer(start, script, until).peakResidentKiB);
    std::sort(peaks.begin(), peaks.end());
    return double(peaks[kRuns / 2]) * 1024.0;
}

// The three slot files with `songs` songs each (none: files marked empty); their bytes.
uintmax_t WriteSlots(const fs::path& start, int32_t songs) {
    uintmax_t bytes = 0;
    int32_t seed = 0;
    for (TPlaylistTab tab : kTabs) {
        TPlayMasiv slot;
        if (songs > 0) playlistbench::FillPlaylist(slot.List, songs, seed += songs);
        slot.List.State = kStateStopped;  // no track starts: the engine's memory is no song's
        SavePlaylistFile(slot, SlotFilePath(start, tab));
        bytes += fs::file_size(SlotFilePath(start, tab));
    }
    return bytes;
}

void PlaylistSongMemory(benchmark::State& state) {
    const fs::path start = playerprocess::InstallStartFolder();
    const std::string script = "wait 0\ndump TForm1.ListBox5\nquit\n";
    double perSong = 0, filePerSong = 0;
    for (auto _ : state) {
        const uintmax_t emptyBytes = WriteSlots(start, 0);
        const double empty = MedianPeakBytes(start, script, "Count=0");
        const uintmax_t fullBytes = WriteSlots(start, kSongsPerSlot);
        const double full = MedianPeakBytes(start, script, "Count=" + std::to_string(kSongsPerSlot));
        perSong = (full - empty) / kSlotSongs;
        filePerSong = double(fullBytes - emptyBytes) / kSlotSongs;
    }
    fs::remove_all(start);
    state.counters["bytes_per_song"] = perSong;
    state.counters["file_bytes_per_song"] = filePerSong;
    state.counters["x_file"] = perSong / filePerSong;
    state.SetLabel("goal: x_file <= 1.0");
}
BENCHMARK(PlaylistSongMemory)->Iterations(1)->Unit(benchmark::kSecond);

void PanelSongMemory(benchmark::State& state) {
    const fs::path start = playerprocess::InstallStartFolder();
    const fs::path library = LibraryFolder(start, "LB1");
    songlibrary::WriteLibrary(library);
    const std::string choose = "click TForm1.mSongInAllLibrary\nwait 0\n";
    const std::string until = "TForm1.ListBox4:";
    double perSong = 0, meanLine = 0;
    for (auto _ : state) {
        const double before = MedianPeakBytes(start, choose + "dump TForm1.ListBox4\nquit\n", until);
        // Every title has two words or more, so a blank finds every song.
        const double after = MedianPeakBytes(start, choose + "type TForm1.CmdSearch  \ndump TForm1.ListBox4\nquit\n",
                                             "Count=" + std::to_string(songlibrary::kSongs));
        perSong = (after - before) / songlibrary::kSongs;
        meanLine = double(fs::file_size(library / kAllSongsFile)) / songlibrary::kSongs;
    }
    fs::remove_all(start);
    state.counters["bytes_per_song"] = perSong;
    state.counters["allsong_line_bytes"] = meanLine;
    state.counters["x_line"] = perSong / meanLine;
    state.SetLabel("goal: x_line <= 1.5");
}
BENCHMARK(PanelSongMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
