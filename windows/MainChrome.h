#pragma once
// The main window's size changes by D pixels (negative to shrink), shared out among its panels
// and bars. A change by the user, by full screen or at start takes WidenPanels and WidenChrome
// with the same D; merging and splitting the artist panels take WidenChrome alone. The caller
// ends a change with ApplyWindowShape.
void WidenPanels(int D);
void WidenChrome(int D);
// Also sets each panel's bar maximum for its new height.
void HeightenPanels(int D);

// The screen point where the last resize step was applied; 0 while unset.
extern int DragStartX;
extern int DragStartY;
