#pragma once
// The player's start after the single-instance test: its windows, the saved options, the
// playlists and the follow thread.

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
