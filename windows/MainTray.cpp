// The main window's global hot keys, its notification-area icon and the going to and coming back
// from the tray. The taskbar button is the main window's own: hiding the window hides it.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/win/CodePage.h"
#include "platform/win/HotKeys.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/VirtualKeys.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

// Tells which window the way back from the tray leads to: the mini window when true, the main one
// when false. Each way into the tray sets it before MinimizeToTray, which reads it too.
bool FromMini = false;

namespace {

// The message the icon sends to this window: AddTrayIcon registers it and WndProc receives it.
constexpr uint32_t WM_TRAYICON = WM_USER + 123;
constexpr uint32_t kTrayIconId = 1;
constexpr int kVolumeStep = 10;

// The values are indexes into kHotKeys and hotKeyAtoms_, so the order must match the table below.
enum THotKey { VolumeUp, VolumeDown, Next, Previous, PlayPause, ToMini, ToTray, ToMain };

constexpr struct {
    const char* Atom;
    uint32_t Key;
} kHotKeys[] = {{"Hotkey1", VK_UP},    {"Hotkey2", VK_DOWN},  {"Hotkey3", VK_RIGHT}, {"Hotkey4", VK_LEFT},
                {"Hotkey5", VK_SPACE}, {"Hotkey6", VK_PRIOR}, {"Hotkey7", VK_NEXT},  {"Hotkey8", VK_HOME}};
// Guards the number of entries only; their order has to be kept by hand.
static_assert(std::size(kHotKeys) == 8);

// Shown and not minimised.
bool Showing(const TForm* form) { return form && form->Visible() && form->WindowState() != wsMinimized; }

void ShowRestored(TForm* form) {
    if (!form) return;
    form->SetWindowState(wsNormal);
    form->Show();
}

void HideForm(TForm* form) {
    if (form) form->Hide();
}

// The window and the number together identify the icon, so adding and removing both start from
// this record.
NOTIFYICONDATA IconData(const TForm& form) {
    NOTIFYICONDATA data;
    data.cbSize = NOTIFYICONDATA_V1_SIZE;
    data.hWnd = form.Handle();
    data.uID = kTrayIconId;
    return data;
}

// The volume step of Win+Up and Win+Down: up to the maximum at most; below 10 it stays.
int VolumeStep(THotKey key, int position, int max) {
    // With a maximum of 1000, Up at 995 gives 5 and Down at 7 gives 0. A step of 0 makes WMHotKey
    // leave the volume alone.
    if (key == VolumeUp) return position + kVolumeStep > max ? max - position : kVolumeStep;
    return position - kVolumeStep < 0 ? 0 : -kVolumeStep;
}

}  // namespace

void TForm1::CreateTrayMenu() {
    TrayMenu = new TPopupMenu(this);
    TrayMenu->SetName("TrayMenu");
    RestoreItem = new TMenuItem(TrayMenu);
    RestoreItem->SetName("RestoreItem");
    RestoreItem->SetCaption("&Восстановить");
    (new TMenuItem(TrayMenu))->SetCaption("-");
    FileExitItem1 = new TMenuItem(TrayMenu);
    FileExitItem1->SetName("FileExitItem1");
    FileExitItem1->SetCaption("Выход");
    RestoreItem->OnClick = Bound(&TForm1::RestoreItemClick);
    FileExitItem1->OnClick = Bound(&TForm1::FileExitItem1Click);
    ImgTray->OnClick = Bound(&TForm1::ImgTrayClick);
}

// A key another program holds is not reported: that hot key never arrives.
void TForm1::RegisterHotKeys() {
    for (size_t k = 0; k < hotKeyAtoms_.size(); ++k) {
        // An atom already held is used again, since each GlobalAddAtom adds a reference that would
        // need its own delete. The atom serves as the hot key's identifier and comes back in
        // WParam.
        if (hotKeyAtoms_[k] == 0) hotKeyAtoms_[k] = GlobalAddAtom(kHotKeys[k].Atom);
        RegisterHotKey(Handle(), hotKeyAtoms_[k], MOD_WIN, kHotKeys[k].Key);
    }
}

// Undoes RegisterHotKeys and takes the icon away. Zeroed atoms make a second call skip the keys
// and let RegisterHotKeys start afresh.
void TForm1::LeaveDesktop() {
    for (ATOM& atom : hotKeyAtoms_) {
        if (atom == 0) continue;
        UnregisterHotKey(Handle(), atom);
        GlobalDeleteAtom(atom);
        atom = 0;
    }
    RemoveTrayIcon(this);
}

void TForm1::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_HOTKEY: WMHotKey(message); break;
    case WM_TRAYICON: WMTrayIcon(message); break;
    case WM_SYSCOMMAND: WMSysCommand(message); break;
    default: TForm::WndProc(message); break;
    }
}

void TForm1::WMHotKey(TMessage& message) {
    // An empty slot holds 0 and must not match a message whose WParam is 0.
    const auto found = std::find_if(hotKeyAtoms_.begin(), hotKeyAtoms_.end(),
                                    [&](ATOM atom) { return atom != 0 && atom == message.WParam; });
    if (found == hotKeyAtoms_.end()) return;
    // The slot found is the command: index 4 is PlayPause, the key Win+Space.
    const auto key = static_cast<THotKey>(found - hotKeyAtoms_.begin());
    switch (key) {
    case VolumeUp:
    case VolumeDown:
        if (int step = VolumeStep(key, VolumeSKRL->Position(), VolumeSKRL->Max())) ApplyVolume(VolumeSKRL->Position() + step);
        break;
    case Next: PlayNext(); break;
    case Previous: PlayPrevious(); break;
    case PlayPause: PauseResume(); break;
    case ToMini:
        // The second test looks at the windows again after the first has acted. It applies when
        // neither window is showing, and then the one named by FromMini comes back.
        if (Showing(this) && !Showing(MinFrm)) ShowMiniWindow();
        if (!Showing(this) && !Showing(MinFrm)) RestoreItemClick(this);
        break;
    case ToTray:
        if (Showing(this)) {
            FromMini = false;
            MinimizeToTray();
        }
        if (Showing(MinFrm)) {
            HideForm(Vantir);
            HideForm(MinFrm);
            FromMini = true;
            MinimizeToTray();
        }
        break;
    case ToMain:
        // Cleared first, because RestoreItemClick would otherwise bring back the mini window and
        // leave this one hidden.
        FromMini = false;
        RestoreItemClick(this);
        HideForm(Vantir);
        ShowRestored(this);
        HideForm(MinFrm);
        BringToFront();
        break;
    }
}

void TForm1::WMTrayIcon(TMessage& message) {
    // LParam carries the mouse message: a double click restores, a right press opens the menu.
    if (message.LParam == WM_LBUTTONDBLCLK) {
        RestoreItemClick(this);
    } else if (message.LParam == WM_RBUTTONDOWN) {
        const TPoint cursor = GetCursorPos();
        // Windows closes a tray menu on a click elsewhere only if its owner is in the foreground,
        // so the window is raised before the popup.
        BringToFront();
        TrayMenu->Popup(cursor.X, cursor.Y);
    }
}

void TForm1::WMSysCommand(TMessage& message) {
    // The base class handles the command first; after a minimise the window then goes on to the
    // tray.
    TForm::WndProc(message);
    if (message.WParam == SC_MINIMIZE) {
        FromMini = false;
        MinimizeToTray();
    }
}

void TForm1::AddTrayIcon(TForm* Form) {
    NOTIFYICONDATA data = IconData(*Form);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = &Application.Icon;
    // One byte of szTip is left for the closing zero, and the title is cut to what remains.
    const std::string_view tip = Utf8CutBytes(Application.Title, sizeof(data.szTip) - 1);
    std::memcpy(data.szTip, tip.data(), tip.size());
    Shell_NotifyIcon(NIM_ADD, &data);
}

void TForm1::RemoveTrayIcon(TForm* Form) {
    const NOTIFYICONDATA data = IconData(*Form);
    Shell_NotifyIcon(NIM_DELETE, &data);
}

void TForm1::HideAppWindows() {
    Application.ShowMainForm = false;
    Hide();
}

void TForm1::ShowAppWindows() {
    // On the way back to the mini window the main one stays hidden; RestoreItemClick shows the
    // other.
    if (FromMini) return;
    Application.ShowMainForm = true;
    ShowRestored(this);
}

void TForm1::MinimizeToTray() {
    // Without a tray a hidden window could not be brought back from an icon, so the window in use
    // is minimised instead. GoToTray has already hidden the mini window, hence SetVisible.
    if (!IsSystemTrayAvailable()) {
        TForm* left = FromMini && MinFrm ? static_cast<TForm*>(MinFrm) : this;
        left->SetWindowState(wsMinimized);
        left->SetVisible(true);
        return;
    }
    HideAppWindows();
    AddTrayIcon(this);
}

// The icon goes in either case, then FromMini decides which window appears. The hot keys call this
// too, even when no icon is present.
void TForm1::RestoreItemClick(TObject*) {
    ShowAppWindows();
    RemoveTrayIcon(this);
    if (FromMini) {
        Hide();
        ShowRestored(MinFrm);
    }
}

void TForm1::FileExitItem1Click(TObject*) { ExitPlayer(TExitPath::TrayExit); }

void TForm1::ImgTrayClick(TObject*) {
    FromMini = false;
    MinimizeToTray();
}
