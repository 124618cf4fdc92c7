// The main window's keys: the Ctrl shortcuts on the active playlist, typing into the command
// line CmdSearch from anywhere on the window, and the commands Enter runs there. Typed commands
// never pass through a shell.
#include <climits>
#include <string>
#include <string_view>

#include "platform/win/CodePage.h"
#include "platform/win/Shell.h"
#include "windows/Main.h"

namespace {

constexpr TKeyChar kCtrlL = 12, kCtrlS = 19, kCtrlZ = 26, kBackspace = 8, kEnter = 13;

bool IsPrintable(TKeyChar c) { return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0); }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "scheme://" at the start: a letter, then letters, digits, "+", "-" or ".".
bool StartsWithScheme(std::string_view address) {
    const size_t end = address.find("://");
    if (end == std::string_view::npos || end == 0 || !IsAsciiLetter(address[0])) return false;
    for (char c : address.substr(1, end - 1))
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    return true;
}

bool StartsWithEither(std::string_view text, std::string_view a, std::string_view b) {
    return text.starts_with(a) || text.starts_with(b);
}

// The words after one "\" or "/", compared case-sensitively; any other word does nothing.
constexpr struct {
    std::string_view Word;
    void (*Run)(TForm1&);
} kCommandWords[] = {
    {"pause", [](TForm1& f) { f.PauseResume(); }},
    {"play", [](TForm1& f) { f.PlayCurrent(); }},
    {"cp", [](TForm1& f) { f.ClearPlayList1Click(&f); }},
    {"close", [](TForm1& f) { f.ExitPlayer(TExitPath::CloseCommand); }},
    {"reboot", [](TForm1& f) { f.ExitPlayer(TExitPath::RebootCommand); }},
};

// Three slashes: a web address; two: a program's command line, or else a document; one: a word.
void RunTypedCommand(TForm1& form, const std::string& line) {
    if (StartsWithEither(line, "\\\\\\", "///")) {
        const std::string address = line.substr(3);
        WinExec("explorer " + (StartsWithScheme(address) ? address : "http://" + address), SW_RESTORE);
    } else if (StartsWithEither(line, "\\\\", "//")) {
        const std::string program = line.substr(2);
        if (WinExec(program, SW_RESTORE) <= 31)
            ShellExecute(kNoWindow, nullptr, program.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    } else if (StartsWithEither(line, "\\", "/")) {
        const std::string_view word = std::string_view(line).substr(1);
        for (const auto& command : kCommandWords) {
            if (command.Word != word) continue;
            command.Run(form);
            break;
        }
    }
}

}  // namespace

void TForm1::BindKeys() {
    KeyPreview = true;
    OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState shift) { FormKeyDown(s, key, shift); };
    OnKeyPress = [this](TObject* s, TKeyChar& key) { FormKeyPress(s, key); };
    CmdSearch->OnKeyPress = [this](TObject* s, TKeyChar& key) { CmdSearchKeyPress(s, key); };
}

// Only Ctrl is tested, so Ctrl+Shift+S saves too.
void TForm1::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    if (!Shift.Contains(ssCtrl)) return;
    if (Key == VK_DELETE) ClearPlayList1Click(this);
    else if (Key == 'S') SavePlaylist1Click(this);
    else if (Key == 'L') LoadPlaylist1Click(this);
}

// Every character that reaches the window; the control that has the keyboard still gets it.
void TForm1::FormKeyPress(TObject*, TKeyChar& Key) {
    if (Key == kCtrlZ) {
        Model.UndoPlaylist();
        return;
    }
    if (Key == kCtrlS || Key == kCtrlL) return;  // the key-down shortcuts handle them
    if (!CmdSearch->Visible()) ImgAnClick(ImgAn);
    if (CmdSearch->Focused() || Key == kEnter) return;
    // Any key moves the keyboard to the line, but only printable characters go into it.
    const std::string text = CmdSearch->Text();
    if (Key == kBackspace) {
        if (!text.empty()) CmdSearch->SetText(std::string(Utf8Left(text, Utf8Length(text) - 1)));
    } else if (IsPrintable(Key)) {
        std::string typed = text;
        AppendUtf8(typed, Key);
        CmdSearch->SetText(typed);
    }
    CmdSearch->SetFocus();
    CmdSearch->SetSelStart(INT_MAX);  // after the last character
}

// Enter runs the line's command, if it is one, and empties the line in every case.
void TForm1::CmdSearchKeyPress(TObject*, TKeyChar& Key) {
    if (Key != kEnter) return;
    const std::string line = CmdSearch->Text();
    try {
        RunTypedCommand(*this, line);
    } catch (...) {
        CmdSearch->SetText("");
        throw;
    }
    CmdSearch->SetText("");
}
