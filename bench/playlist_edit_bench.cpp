// An album of 1,000 songs dropped into the middle of a playlist of 50,000, and undoing it, through
// the main window's and the list window's real boxes under the offscreen platform.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/PlaylistBench.h"
#include "platform/vcl/Forms.h"
#include "windows/Main.h"
#include "windows/PanelTables.h"
#include "windows/PlaylistEditing.h"
#include "windows/Vintar.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kPlaylistSongs = 50000;
constexpr int32_t kInserted = 1000;

// The two windows the playlist boxes live in, in an empty start folder.
class Windows {
public:
    Windows() {
        std::string folder = (fs::temp_directory_path() / "sorvek-bench-edit-XXXXXX").string();
        if (!::mkdtemp(folder.data())) std::abort();
        start_ = folder;
        fs::current_path(start_);
        Application.CreateForm(Form1);
        Application.CreateForm(Vantir);
        Form1->Show();
        Vantir->Show();
        QApplication::processEvents();
    }
    ~Windows() {
        delete Vantir;
        delete Form1;
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(start_);
    }

    // The playlist shown in both boxes.
    static void Show(const TPlist& playlist) {
        static_cast<TPlist&>(Form1->List()) = playlist;
        Form1->ClearPlaylistBoxes();
        Form1->FillPlaylistBox(0, 1, playlist.Count);
    }

private:
    fs::path start_;
};

void UseAlbum() {
    AlbumSongRows = playlistbench::MakeSongRows(kInserted, kPlaylistSongs);
    AlbumSongRows.resize(kInserted + 2);
    AlbumSongCount = kInserted;
}

void DropAnAlbumIntoTheMiddle(benchmark::State& state) {
    Windows windows;
    TPlist start;
    playlistbench::FillPlaylist(start, kPlaylistSongs);
    UseAlbum();
    for (auto _ : state) {
        state.PauseTiming();
        Windows::Show(start);
        DragSourceKind = pkAlbums;
        state.ResumeTiming();
        Form1->DropOnPlaylist(kPlaylistSongs / 2, 0);
    }
    if (Form1->ListBox5->Items().Count() != kPlaylistSongs + kInserted) state.SkipWithError("the songs are not shown");
}
BENCHMARK(DropAnAlbumIntoTheMiddle)->Unit(benchmark::kMillisecond);

void UndoTheDrop(benchmark::State& state) {
    Windows windows;
    TPlist start;
    playlistbench::FillPlaylist(start, kPlaylistSongs);
    Windows::Show(start);
    UseAlbum();
    DragSourceKind = pkAlbums;
    Form1->DropOnPlaylist(kPlaylistSongs / 2, 0);
    for (auto _ : state) Form1->ImgUndoClick(Form1->ImgUndo);  // each undo swaps back and forth
    if (Vantir->ListBox6->Items().Count() % 1000 != 0) state.SkipWithError("the list window shows another list");
}
BENCHMARK(UndoTheDrop)->Unit(benchmark::kMillisecond);

}  // namespace
