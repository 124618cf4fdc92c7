#pragma once
// The player's start after the single-instance test: its windows, the saved options, the
// playlists and the follow thread.
#include <filesystem>

// Reads the three slot files of the start folder, each on a thread of its own, while the windows
// are made; LoadPlaylistsAtStart takes what it read (and reads them itself when nothing was read
// for its start folder). Unread with the start option "Load empty PlayList", the reads are
// dropped: they change nothing.
void StartReadingSlotFiles(const std::filesystem::path& startFolder);

// Creates the eight windows in their order: main, equalizer, mini, list, scan, copy, welcome
// and options window. Each window's creation handler runs inside its creation.
void CreatePlayerWindows();

// After the windows: the hints, the configuration record ("Conf.scf"), the playlists with the
// follow thread, and the library's artist list.
void StartPlayer();

// The equalizer file, then (unless the start option is "Load empty PlayList") the three slot
// files, the visible tab's slot as the active playlist, playing again with "Load Current
// PlayList and Play Song"; then the follow thread.
void LoadPlaylistsAtStart();
