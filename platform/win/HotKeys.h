#pragma once
// Global hot keys: key grabs on the X11 display that Qt uses. A pressed hot key is posted to its
// window as WM_HOTKEY (wParam the id, lParam the MOD_ flags in the low word and the virtual key
// in the high word), also while NumLock or CapsLock is on. Without an X11 display (offscreen,
// Wayland) registration fails and nothing else changes.
#include <cstdint>

#include "platform/win/Messages.h"

inline constexpr uint32_t MOD_ALT = 0x0001;
inline constexpr uint32_t MOD_CONTROL = 0x0002;
inline constexpr uint32_t MOD_SHIFT = 0x0004;
inline constexpr uint32_t MOD_WIN = 0x0008;

// False, reporting nothing, when there is no X11 display, the key is not one of the arrows,
// Space, Page Up, Page Down, Home, End, a letter or a digit, the window already has the id, the
// keys are taken here, or another program holds the grab.
bool RegisterHotKey(HWND window, int id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(HWND window, int id);
