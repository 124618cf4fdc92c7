#pragma once
// The user's shell folders where shortcuts go. The desktop is the XDG desktop folder; the start
// menu, its programs folder and the quick-launch bar (which has no counterpart here) are the
// user's applications folder. SORVEK_SHELL_FOLDERS names a folder standing in for them all
// (its "Desktop" and "applications" folders). Looking a folder up writes nothing.
//
// The Windows directory, where cdplayer.ini lives, is ${XDG_CONFIG_HOME:-~/.config}/sorvek.
#include <filesystem>

enum class TShellFolder { Desktop, QuickLaunch, SendTo, StartMenu, Programs };

// The folder, or an empty path where the desktop has none (send-to).
std::filesystem::path ShellFolderPath(TShellFolder folder);

// The Windows directory; it may not exist yet.
std::filesystem::path GetWindowsDirectory();
