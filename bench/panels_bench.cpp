// The library panels of the main window: the artist list of a library with 5,000 artists and
// 50,000 songs, selecting an artist with 5,000 songs (file read, album list, sorts and fills),
// and the song sort menu over 20,000 rows a search put into the song panel.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "library/LibraryFiles.h"
#include "platform/win/TextFile.h"
#include "windows/DataFolders.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"
#include "windows/PlayerStart.h"

namespace fs = std::filesystem;

namespace {

constexpr int kArtists = 5000;
constexpr int kSongsPerArtist = 10;
constexpr int kBigArtistSongs = 5000;
constexpr int kSearchRows = 20000;
const char* const kBigArtist = "Big Artist";

// For k = 20 this gives "Кино 58380": stem 20 % 6 = 2 and 158380 % 100000. As 7919 and 100,000
// share no factor, the numbers of the 5,000 artists are all different.
std::string ArtistName(int k) {
    static const char* const stems[] = {"Ария ", "Abba ", "Кино ", "Queen ", "5ivesta ", "Ёлка "};
    return stems[k % 6] + std::to_string((k * 7919) % 100000);
}

std::string SongLine(const std::string& artist, int k) {
    std::array<std::string, kSongFieldCount> f{};
    f[scArtist] = artist;
    f[scAlbum] = "Album " + std::to_string(k % 97);
    f[scTitle] = "Song " + std::to_string((k * 7919) % 100003);
    f[scYear] = std::to_string(1960 + k % 60);
    f[scTrackNumber] = std::to_string(k % 23);
    f[scBitRate] = "192";
    f[scDuration] = "205000";
    // Built from the title set above, so the title has to be filled in first.
    f[scPath] = "/music/" + artist + "/" + f[scTitle] + ".mp3";
    return JoinSongFields(f);
}

// Passes line the numbers 1 to count, not 0 to count - 1. A failed commit aborts the program,
// since measurements over a partial library would mean nothing.
void WriteLines(const fs::path& file, int count, const std::function<std::string(int)>& line) {
    TTextWriter writer;
    for (int k = 1; k <= count; ++k) writer.Add(line(k));
    std::error_code ec;
    if (!writer.Commit(file, ec)) std::abort();
}

// The start folder with library LB1, made once.
fs::path StartFolder() {
    static const fs::path folder = [] {
        // The process id keeps the folders of two runs at the same time apart.
        const fs::path root = fs::temp_directory_path() / ("sorvek-panels-bench-" + std::to_string(::getpid()));
        CreateDataFolders(root);
        const fs::path library = LibraryFolder(root, "LB1");
        // The big artist takes the last index line, number 5,001, and its songs go into the file
        // of the same number below. The two numbers have to stay in step.
        WriteLines(library / kArtistIndexFile, kArtists + 1, [](int k) {
            return ArtistIndexLine(k <= kArtists ? ArtistName(k) : kBigArtist, size_t(k));
        });
        for (int a = 1; a <= kArtists; ++a)
            WriteLines(library / ArtistFileName(size_t(a)), kSongsPerArtist, [a](int k) { return SongLine(ArtistName(a), k); });
        WriteLines(library / ArtistFileName(kArtists + 1), kBigArtistSongs, [](int k) { return SongLine(kBigArtist, k); });
        return root;
    }();
    return folder;
}

// The player's windows over the start folder, made once.
void Windows() {
    static const bool made = [] {
        // The working directory is moved before the windows are created, so that they come up over
        // the generated library.
        fs::current_path(StartFolder());
        CreatePlayerWindows();
        return true;
    }();
    (void)made;
}

void BM_LoadArtistList(benchmark::State& state) {
    Windows();
    for (auto _ : state) LoadArtistList();
    state.counters["artists"] = ArtistCount;
}
BENCHMARK(BM_LoadArtistList)->Unit(benchmark::kMillisecond);

void BM_SelectArtist(benchmark::State& state) {
    Windows();
    LoadArtistList();
    for (auto _ : state) SelectArtist(kBigArtist);
    state.counters["songs"] = SongCount;
    state.counters["albums"] = AlbumCount;
}
BENCHMARK(BM_SelectArtist)->Unit(benchmark::kMillisecond);

// Each click chooses the order that is not checked, so every one sorts and refills.
void BM_SongSortMenu(benchmark::State& state) {
    Windows();
    // Rows count from 1: row 0 stays unused, and one blank row follows the last song.
    SongRows.assign(kSearchRows + 2, TSongRow{});
    // k % 100 spreads the rows over 100 artists, so each artist name occurs 200 times among the
    // rows.
    for (int k = 1; k <= kSearchRows; ++k) SongRows[size_t(k)] = SplitSongRow(SongLine(ArtistName(k % 100), k));
    SongCount = kSearchRows;
    AlbumSongCount = 0;
    FillSongBox(SongRows, SongCount);
    for (auto _ : state) (Form1->mByNomSong->Checked() ? Form1->mByAZsong : Form1->mByNomSong)->Click();
    state.counters["rows"] = kSearchRows;
}
BENCHMARK(BM_SongSortMenu)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    Application.Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // A copy of the list, so deleting forms cannot disturb the walk. They go in reverse order, and
    // while app still exists, as Qt widgets must be destroyed before their QApplication.
    std::vector<TForm*> forms = Application.Forms();
    for (auto form = forms.rbegin(); form != forms.rend(); ++form) delete *form;
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so the shutdown below
    // still runs.
    fs::remove_all(StartFolder(), ec);
    benchmark::Shutdown();
    return 0;
}
