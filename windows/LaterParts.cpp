#include "windows/LaterParts.h"

void MergeArtistPanels() {}
void SplitArtistPanels() {}
void FillArtistPanels() {}
void LoadArtistList() {}
void WidenPanels(int) {}
void WidenChrome(int) {}
void HeightenPanels(int) {}
void ShowHintHandler(std::string&, bool&, THintInfo&) {}
void PrepareCdSlot(bool) {}
