#pragma once
// Shortcuts that start a program, written into the user's shell folders as desktop entries.
#include <cstdint>
#include <string>

// The Location of CreateShortcut.
enum TShortcutLocation : uint8_t { slDesktop, slQuickLaunch, slSendTo, slStartMenu, slGivenFolder };

// Writes a shortcut named after Target's file (with the shortcut extension) into the location's
// folder: below SubFolder there when one is given, except for slGivenFolder, whose folder is
// SubFolder itself. It starts Target with the arguments in WorkingFolder (Target's folder when
// empty) and shows the icon file. Answers the shortcut's path, or "" when the location has no
// folder or the shortcut cannot be written. An existing shortcut of that path is replaced.
std::string CreateShortcut(const std::string& Target, uint8_t Location, const std::string& SubFolder,
                           const std::string& WorkingFolder, const std::string& Arguments,
                           const std::string& Description, const std::string& IconFile = "");

// A shell folder by name ("Desktop", "SendTo", "Start Menu", "Programs") followed by "/"; "" for
// one the desktop does not have.
std::string GetShellFolder(const std::string& Name);
// The start menu's programs folder.
std::string GetProgramsFolder();
