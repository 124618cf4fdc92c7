#pragma once
// The notification-area icon over QSystemTrayIcon. Its double-click, click and context request
// are posted to the icon's window as its callback message, with the icon's id in wParam and the
// mouse message (WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONDOWN) in lParam.
#include <QIcon>
#include <cstdint>

#include "platform/win/Messages.h"

inline constexpr uint32_t NIM_ADD = 0;
inline constexpr uint32_t NIM_DELETE = 2;
inline constexpr uint32_t NIF_MESSAGE = 0x1;
inline constexpr uint32_t NIF_ICON = 0x2;
inline constexpr uint32_t NIF_TIP = 0x4;
// The size of the record's first form, which the callers pass.
inline constexpr uint32_t NOTIFYICONDATA_V1_SIZE = 88;

// An icon for the duration of the call (the tray keeps a copy); nullptr: the application's icon.
using HICON = const QIcon*;

struct NOTIFYICONDATA {
    uint32_t cbSize = NOTIFYICONDATA_V1_SIZE;
    HWND hWnd = kNoWindow;
    uint32_t uID = 0;
    uint32_t uFlags = 0;
    uint32_t uCallbackMessage = 0;
    HICON hIcon = nullptr;
    char szTip[64] = {};  // UTF-8, ended by a zero byte
};

// NIM_ADD shows an icon of the window and id, NIM_DELETE removes it. False when there is no
// tray, no widgets application, or (for NIM_ADD) the icon exists already or (NIM_DELETE) not.
bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA* data);

// Whether the desktop has a notification area at all.
bool IsSystemTrayAvailable();
