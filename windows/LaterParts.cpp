#include "windows/LaterParts.h"

void LoadLanguage(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}
void MergeArtistPanels() {}
void SplitArtistPanels() {}
void FillArtistPanels() {}
void LoadArtistList() {}
void ShowHintHandler(std::string&, bool&, THintInfo&) {}
void PrepareCdSlot(bool) {}
void RemoveTrayIcon() {}
