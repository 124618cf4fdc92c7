#pragma once
// Message boxes for code without Qt. The form layer installs the shower that puts them on the
// GUI thread; until it does (or in a process with no GUI) caption and text go to standard
// error and the answer is IDOK.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/Messages.h"

// Buttons.
inline constexpr uint32_t MB_OK = 0x00000000;
inline constexpr uint32_t MB_OKCANCEL = 0x00000001;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr uint32_t MB_YESNOCANCEL = 0x00000003;
inline constexpr uint32_t MB_YESNO = 0x00000004;
inline constexpr uint32_t MB_RETRYCANCEL = 0x00000005;
inline constexpr uint32_t MB_TYPEMASK = 0x0000000F;
// Icons.
inline constexpr uint32_t MB_ICONHAND = 0x00000010;
inline constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
inline constexpr uint32_t MB_ICONQUESTION = 0x00000020;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONASTERISK = 0x00000040;
inline constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr uint32_t MB_ICONMASK = 0x000000F0;
// Default button and modality.
inline constexpr uint32_t MB_DEFBUTTON1 = 0x00000000;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x00000100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x00000200;
inline constexpr uint32_t MB_DEFMASK = 0x00000F00;
inline constexpr uint32_t MB_APPLMODAL = 0x00000000;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x00001000;
inline constexpr uint32_t MB_TASKMODAL = 0x00002000;
inline constexpr uint32_t MB_TOPMOST = 0x00040000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a message box owned by the window `owner` (or the active window) and waits for the
// answer. Callable from any thread.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags);
// Shows a message box whose answer nobody waits for: queued, never blocking.
void PostMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags);

// What shows the boxes; the form layer installs it.
struct TMessageBoxShower {
    std::function<int(HWND, const std::string&, const std::string&, uint32_t)> Show;
    std::function<void(HWND, const std::string&, const std::string&, uint32_t)> Post;
};
void SetMessageBoxShower(TMessageBoxShower shower);
// The answer of the default button of a box with these flags (IDOK for MB_OK, IDNO for
// MB_YESNO | MB_DEFBUTTON2, ...).
int DefaultMessageBoxAnswer(uint32_t flags);
