#include "windows/PlayerStart.h"

#include <array>
#include <exception>
#include <functional>
#include <future>
#include <utility>

#include "windows/BadFile.h"
#include "windows/ConfigFile.h"
#include "windows/Configuration.h"
#include "windows/Eq.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"
#include "windows/MainEditing.h"
#include "windows/MainTabs.h"
#include "windows/MiniForm.h"
#include "windows/CopyringFiles.h"
#include "windows/Welcome1.h"
#include "windows/Sorvek_Tag_Finder.h"
#include "windows/PlaylistFiles.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Vintar.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHintPause = 1000;
constexpr int kHintHidePause = 10000;
constexpr std::array kTabs = {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2};

// A reader at start that throws (memory runs out on a huge line) must not end the start: the
// failure is shown as a handler's would be, and the start goes on.
bool ReadAtStart(const std::function<void()>& read) {
    try {
        read();
        return true;
    } catch (...) {
        Application.HandleException(std::current_exception());
        return false;
    }
}

// A slot file as it was read into an untouched slot, with its totals, or the reader's failure.
struct TSlotRead {
    TMasPLayList List;
    bool Accepted = false;  // the file was taken: the load clears the boxes
    bool Damaged = false;
    std::exception_ptr Failure;
};
using TSlotReads = std::array<TSlotRead, kTabs.size()>;

TSlotRead ReadSlotFile(const fs::path& file) {
    TSlotRead read;
    try {
        ReadPlaylistWithTotals(file, read.List, [&read] { read.Accepted = true; }, &read.Damaged);
    } catch (...) {
        read.Failure = std::current_exception();
        read.List = TMasPLayList{};
    }
    return read;
}

// The slot files being read, each on a thread of its own.
struct TPendingReads {
    fs::path StartFolder;
    std::array<std::future<TSlotRead>, kTabs.size()> Reads;
};

TPendingReads& PendingReads() {
    static TPendingReads pending;
    return pending;
}

// What the reading threads read, or the files read now when they read another folder or none.
TSlotReads TakeSlotReads(const fs::path& startFolder) {
    TPendingReads pending = std::exchange(PendingReads(), {});
    const bool ahead = pending.Reads[0].valid() && pending.StartFolder == startFolder;
    TSlotReads reads;
    for (size_t k = 0; k < kTabs.size(); ++k)
        reads[k] = ahead ? pending.Reads[k].get() : ReadSlotFile(SlotFilePath(startFolder, kTabs[k]));
    return reads;
}

// Unused reads finish on their thread, which the end of the program waits for.
void DropSlotReads() {
    static TPendingReads dropped;
    dropped = std::exchange(PendingReads(), {});
}

// As a load of each slot file into its slot: an undo copy, and the boxes cleared when the file
// is taken. A slot file that does not read whole, or whose reader failed, is kept before the
// exit writes over it.
void LoadSlotFiles(TPlaylistModel& model) {
    TSlotReads reads = TakeSlotReads(AppDir);
    for (size_t k = 0; k < kTabs.size(); ++k) {
        TSlotRead& read = reads[k];
        model.SaveUndo();
        if (read.Accepted) Form1->ClearPlaylistBoxes();
        if (read.Failure) {
            ReadAtStart([&read] { std::rethrow_exception(read.Failure); });
            read.Damaged = true;
        }
        if (read.Accepted || read.Failure) model.Slot(kTabs[k]).List = std::move(read.List);
        if (read.Damaged) KeepBadFile(SlotFilePath(AppDir, kTabs[k]));
    }
}

}  // namespace

void StartReadingSlotFiles(const fs::path& startFolder) {
    TPendingReads& pending = PendingReads();
    pending = {startFolder, {}};
    for (size_t k = 0; k < kTabs.size(); ++k)
        pending.Reads[k] = std::async(std::launch::async, ReadSlotFile, SlotFilePath(startFolder, kTabs[k]));
}

void CreatePlayerWindows() {
    Application.CreateForm(Form1);
    Application.CreateForm(Equalizer);
    Application.CreateForm(MinFrm);
    Application.CreateForm(Vantir);
    Application.CreateForm(SorvekTagFinder);
    Application.CreateForm(Form2);
    Application.CreateForm(Welcome);
    Application.CreateForm(SorvekPreferences);
}

void StartPlayer() {
    Application.HintPause = kHintPause;
    Application.HintHidePause = kHintHidePause;
    Application.OnShowHint = ShowHintHandler;
    ReadAtStart([] { LoadConfig(std::string(kConfigFileName)); });
    LoadPlaylistsAtStart();
    ReadAtStart(LoadArtistList);
}

void LoadPlaylistsAtStart() {
    if (!ReadAtStart(LoadEqualizerGains)) KeepBadFile(SystemFilePath(AppDir, EqFileName));
    TPlaylistModel& model = Form1->Model;
    const TPlaylistTab visible = Form1->VisibleTab();
    const int32_t option = SorvekPreferences->O_Run_Playlist->ItemIndex();
    model.SlotFilesUnread = option == kRunPlaylistEmpty;
    if (option == kRunPlaylistEmpty) DropSlotReads();
    else {
        LoadSlotFiles(model);
        ReadAtStart([] { PrepareCdSlot(true); });
        CopyPlayMasiv(model.ActivePlaylist, model.Slot(visible));
        Form1->ClearPlaylistBoxes();
        Form1->FillPlaylistBox(0, 1, model.List().Count);
    }
    if (option == kRunPlaylistPlaySong) {
        model.AfterPlaylistLoad();
    } else {
        model.List().Current = 0;
        model.Slot(visible).List.Current = 0;
        Form1->ResetPlayPosition();
    }
    // Switching to a tab whose slot has a current track plays it again.
    for (TPlaylistTab tab : kTabs)
        if (model.Slot(tab).List.Current != 0) model.Slot(tab).List.State = kStatePlaying;
    Form1->ShowLoadedTimes();
    CreateSyncThread();
    if (model.List().Current != 0 && model.List().State != kStateStopped) SyncThread->Wake();
}
