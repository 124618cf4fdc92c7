#pragma once
// Calls from the configuration loader into parts of the windows that are not built yet. Each
// does nothing until its part fills it in.

// The main window's size change by D pixels, shared out among the panels and bars.
void WidenPanels(int D);
void WidenChrome(int D);
void HeightenPanels(int D);
