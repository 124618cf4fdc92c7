// The main window's buttons that open the other windows and the external player's equalizer,
// the files dropped on it, and the check at the first start that shows the welcome window.
#include "library/LibraryFiles.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/FileSystem.h"
#include "platform/win/Shell.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "windows/CopyringFiles.h"
#include "windows/DroppedFiles.h"
#include "windows/Eq.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/Welcome1.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"
#include "windows/Vintar.h"

namespace {

constexpr int kFirstRunDelay = 1000;

// A key press to a window of the external player, answered before the next step looks for its
// windows (a posted one would arrive after them).
void SendKey(HWND window, char key, uint32_t scanCodeOf) {
    if (window == kNoWindow) return;
    SendMessage(window, WM_KEYDOWN, WPARAM(uint16_t(VkKeyScan(key))), LPARAM(MapVirtualKey(scanCodeOf, 0)));
}

bool AnyLibraryExists() {
    for (std::string_view tag : kLibraryTags)
        if (FileExists(LibraryFolder(AppDir, tag) / kPathsFile)) return true;
    return false;
}

}  // namespace

void OpenHelpPage() { WinExec("explorer " + (std::filesystem::path(AppDir) / "help" / "help.htm").string(), SW_RESTORE); }

void ShowInFront(TForm* form) {
    form->Show();
    form->BringToFront();
}

void TForm1::ImgLibraryClick(TObject*) { ShowInFront(SorvekTagFinder); }
void TForm1::ImgPrefClick(TObject*) { SorvekPreferences->Show(); }
void TForm1::ImgMiniClick(TObject*) { ShowMiniWindow(); }
void TForm1::ImgHelpClick(TObject*) { OpenHelpPage(); }
void TForm1::PlayListFileCoper1Click(TObject*) { ShowInFront(Form2); }
void TForm1::PlayListFileCoper2Click(TObject*) { ShowInFront(Form2); }

void TForm1::ShowMiniWindow() {
    if (Vantir) {
        Vantir->ZBKScrollerVr6->SetPosition(0);
        Vantir->ZBKScrollerVr6->SetMax(ZBKScrollerVr5->Max());
        Vantir->ListBox6->SetTopIndex(0);
    }
    MinFrm->SetWindowState(wsNormal);
    MinFrm->Show();
    Hide();
}

// The external player's own equalizer: closed when open, opened by its key, then shown on top.
void TForm1::ImgEqualizerClick(TObject*) {
    if (SorvekPreferences->En_Apollo->Checked()) {
        SendKey(FindWindow(nullptr, kApolloEqualizerTitle), kApolloCloseEqualizerKey, 27);
        SendKey(FindWindow(kApolloMainWindowClass, nullptr), kApolloOpenEqualizerKey, 101);
        const HWND equalizer = FindWindow(nullptr, kApolloEqualizerTitle);
        if (equalizer == kNoWindow) return;
        ShowWindow(equalizer, SW_SHOW);
        SetWindowPos(equalizer, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    } else if (SorvekPreferences->En_Bass->Checked()) {
        Equalizer->Show();
    }
}

void TForm1::WMDropFiles(const std::vector<std::string>& names) {
    const TDroppedNames dropped = SplitDroppedNames(names);
    SorvekTagFinder->ScanDropped(dropped.Files, dropped.Folders);
    ListBox1->Items().Clear();
    ListBox2->Items().Clear();
    LoadArtistList();
}

void TForm1::Timer4Timer(TObject*) {
    Timer4->SetEnabled(false);
    if (AnyLibraryExists()) return;
    SorvekPreferences->O_Run_ScanAndClearLibrury->SetChecked(false);
    ShowInFront(Welcome);
}

void TForm1::BindButtonEvents() {
    Timer4 = new TTimer(this);
    Timer4->SetName("Timer4");
    Timer4->SetInterval(kFirstRunDelay);
    Timer4->OnTimer = Bound(&TForm1::Timer4Timer);
    ImgLibrary->OnClick = Bound(&TForm1::ImgLibraryClick);
    ImgPref->OnClick = Bound(&TForm1::ImgPrefClick);
    ImgMini->OnClick = Bound(&TForm1::ImgMiniClick);
    ImgHelp->OnClick = Bound(&TForm1::ImgHelpClick);
    ImgEqualizer->OnClick = Bound(&TForm1::ImgEqualizerClick);
    PlayListFileCoper1->OnClick = Bound(&TForm1::PlayListFileCoper1Click);
    PlayListFileCoper2->OnClick = Bound(&TForm1::PlayListFileCoper2Click);
    OnDropFiles = [this](TObject*, const std::vector<std::string>& names) { WMDropFiles(names); };
    DragAcceptFiles(true);
}
