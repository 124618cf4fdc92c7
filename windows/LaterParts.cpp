#include "windows/LaterParts.h"

void LoadLanguage(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}
void ShowHintHandler(std::string&, bool&, THintInfo&) {}
void PrepareCdSlot(bool) {}
void RemoveTrayIcon() {}
