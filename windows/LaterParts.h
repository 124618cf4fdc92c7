#pragma once
// Calls from the options window, the configuration loader and the start-up into parts of the
// windows that are not built yet. Each does nothing until its part fills it in.
#include <string>

#include "platform/vcl/Forms.h"

// The artist panels: one panel or two, and their rows written into the boxes again.
void MergeArtistPanels();
void SplitArtistPanels();
void FillArtistPanels();
// The library's artist list read into the artist panels at start-up.
void LoadArtistList();

// The main window's size change by D pixels, shared out among the panels and bars.
void WidenPanels(int D);
void WidenChrome(int D);
void HeightenPanels(int D);

// The application's hint hook: the main window's hint texts.
void ShowHintHandler(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

// The CD slot prepared when its tab is the visible one (at start: AtStart).
void PrepareCdSlot(bool AtStart);
