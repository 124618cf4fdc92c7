#include "windows/PlayerStart.h"

#include <exception>
#include <functional>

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

constexpr int kHintPause = 1000;
constexpr int kHintHidePause = 10000;
constexpr TPlaylistTab kTabs[] = {TPlaylistTab::PL1, TPlaylistTab::CD, TPlaylistTab::PL2};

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

// A slot file that does not read whole is kept before the exit writes over it.
void LoadSlotFile(TPlaylistModel& model, TPlaylistTab tab) {
    const std::filesystem::path file = SlotFilePath(AppDir, tab);
    TMasPLayList& list = model.Slot(tab).List;
    bool damaged = false;
    if (!ReadAtStart([&] { model.LoadPlaylistFile(list, file, &damaged); })) {
        list = TMasPLayList{};
        damaged = true;
    }
    if (damaged) KeepBadFile(file);
}

}  // namespace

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
    if (option != kRunPlaylistEmpty) {
        for (TPlaylistTab tab : kTabs) LoadSlotFile(model, tab);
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
