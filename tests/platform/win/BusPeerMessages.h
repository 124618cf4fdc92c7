#pragma once
// The messages between the bus tests and their peer program.
#include "platform/win/Messages.h"

// To the peer.
inline constexpr uint32_t kPeerAdd = WM_USER + 1;     // answers wParam + lParam
inline constexpr uint32_t kPeerDouble = WM_USER + 2;  // posted: reported back doubled
inline constexpr uint32_t kPeerOrder = WM_USER + 4;   // posted: reported back with the window's number
inline constexpr uint32_t kPeerRename = WM_USER + 5;  // the peer's window takes the title "Renamed"

// To the test's window.
inline constexpr uint32_t kHostHello = WM_USER + 10;  // wParam: the peer's first window
inline constexpr uint32_t kHostDoubled = WM_USER + 11;
inline constexpr uint32_t kHostOrder = WM_USER + 12;
inline constexpr uint32_t kHostShown = WM_USER + 13;    // wParam: the SW_ value applied
inline constexpr uint32_t kHostTopmost = WM_USER + 14;  // wParam: 1 topmost, 0 not

// The exit code of "single" when another instance runs.
inline constexpr int kPeerFoundRunning = 3;
