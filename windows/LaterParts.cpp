#include "windows/LaterParts.h"

void LoadLanguage(const std::string&, const std::string&, const std::string&, const std::string&, const std::string&) {}
void WidenPanels(int) {}
void WidenChrome(int) {}
void HeightenPanels(int) {}
void RemoveTrayIcon() {}
