/*
 * Runs window benchmarks against one player instance that StartPlayer builds on first call and
 * StopPlayer tears down. The StartFolder path is the shared state: non-empty means the windows
 * exist, so repeated calls return at once. The process works inside that folder meanwhile.
 */
#include "bench/BenchPlayer.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/SongLibrary.h"
#include "library/LibraryFiles.h"
#include "platform/vcl/Forms.h"
#include "windows/DataFolders.h"
#include "windows/Main.h"
#include "windows/PlayerStart.h"

namespace fs = std::filesystem;

namespace benchplayer {

namespace {

fs::path& StartFolder() {
    static fs::path folder;
    return folder;
}

void StopPlayer() {
    std::vector<TForm*> forms = Application.Forms();
    // Newest first, over a copy of the list, so deleting a form cannot disturb the iteration.
    for (auto form = forms.rbegin(); form != forms.rend(); ++form) delete *form;
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    fs::remove_all(StartFolder(), ec);
    StartFolder().clear();
}

}  // namespace

void StartPlayer() {
    if (!StartFolder().empty()) return;
    std::string name = (fs::temp_directory_path() / "sorvek-bench-player-XXXXXX").string();
    if (!::mkdtemp(name.data())) std::abort();
    StartFolder() = name;
    CreateDataFolders(name);
    songlibrary::WriteLibrary(LibraryFolder(name, "LB1"));
    fs::current_path(name);
    CreatePlayerWindows();
    ::StartPlayer();
    Form1->Show();
}

int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    Application.Initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Must run while app is still alive, since the windows need the QApplication.
    StopPlayer();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchplayer
