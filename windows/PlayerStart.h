#pragma once
// The player's windows and its start without a saved configuration.

// Creates the eight windows in their order: main, equalizer, mini, list, scan, copy, welcome
// and options window. Each window's creation handler runs inside its creation.
void CreatePlayerWindows();

// Selects the BASS engine at the default volume and switches the analyser's timer on. The
// configuration loader takes this over once the saved options are applied at start-up.
void SelectDefaultEngine();
