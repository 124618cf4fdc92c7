#pragma once
// How the external player is driven through the window-message bus: the class of its main
// window, the command message with its codes, the file to play and the posted key presses.
// Shared by the engines, the stand-in player and the plug-in.
#include "platform/win/Messages.h"

inline constexpr char kApolloMainWindowClass[] = "Apollo - Main Window";
// The title of the player's own equalizer window.
inline constexpr char kApolloEqualizerTitle[] = "Graphic Equalizer";

// The command message: wParam a code below, lParam its argument, the result the answer.
inline constexpr uint32_t WM_APOLLO_COMMAND = WM_USER + 3;

enum TApolloCommand : WPARAM {
    kApolloGetState = 1,      // answers 0 stopped, 1 playing, 2 paused (a byte)
    kApolloFinish = 9,        // sent after kApolloStop, and before the player is closed
    kApolloStop = 11,
    kApolloPauseResume = 13,  // one toggle; the plug-in also posts it after a read error
    kApolloSeek = 18,         // lParam: position in ms
    kApolloGetPosition = 19,  // answers the position in ms
    kApolloSetVolume = 20,    // lParam: the volume
};

// WM_COPYDATA with wParam 0 and this data kind carries a file name with its NUL: load and play it.
inline constexpr uintptr_t kApolloPlayFileDataKind = 2;

// Posted as WM_KEYDOWN (wParam VkKeyScan, lParam MapVirtualKey of the character): the E key to the
// main window opens the equalizer window, Escape to that window closes it.
inline constexpr char kApolloOpenEqualizerKey = 'e';
inline constexpr char kApolloCloseEqualizerKey = 27;

// The folder beside the player's program from which it loads input plug-ins.
inline constexpr char kApolloPluginFolder[] = "Plug-ins";
// The player's INI file is its program path with this extension.
inline constexpr char kApolloIniExtension[] = ".ini";
