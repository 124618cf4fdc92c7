#include "windows/LaterParts.h"

void WidenPanels(int) {}
void WidenChrome(int) {}
void HeightenPanels(int) {}
