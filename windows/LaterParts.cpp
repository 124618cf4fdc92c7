#include "windows/LaterParts.h"

void WidenPanels(int) {}
void WidenChrome(int) {}
void HeightenPanels(int) {}
void ShowHintHandler(std::string&, bool&, THintInfo&) {}
void PrepareCdSlot(bool) {}
