#pragma once
// The main window's frame and panels as places by component name, and the arithmetic that
// shares a width or height change out among them. Plain data: the window reads its components
// into a layout, changes it and writes the places back.
#include <string_view>
#include <vector>

#include "windows/WindowLayouts.h"

class TChromeLayout {
public:
    // The places of the main window's table, at the start size.
    TChromeLayout();

    TPlace& operator[](std::string_view name);
    const TPlace& operator[](std::string_view name) const;
    const std::vector<TPlace>& Parts() const { return parts_; }

    // Four columns while the right artist panel shows, else three.
    bool RightArtistsShown = true;

private:
    std::vector<TPlace> parts_;
};

// A change of the window's size.
struct TChromeChange {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TChromeChange&, const TChromeChange&) = default;
};

// The column shares of a width change D: left artists, albums and songs, playlist, right artists.
struct TColumnShares {
    int S[4] = {};
};
TColumnShares ColumnShares(const TChromeLayout& layout, int D);

// A width change of the panel columns (the tabs centred over the playlist box again).
void WidenPanels(TChromeLayout& layout, int D);
// A width change of the frame, the bars and everything right of the panels.
void WidenChrome(TChromeLayout& layout, int D);
// A height change of the panels and everything below them.
void HeightenPanels(TChromeLayout& layout, int D);

// The window size the frame pictures give.
int WindowWidthOf(const TChromeLayout& layout);
int WindowHeightOf(const TChromeLayout& layout);

// A width change held to the narrowest layout: no part of the panels or the chrome below
// 1 pixel. A widening is never held.
int HeldWidthChange(const TChromeLayout& layout, int D);
// A height change held to the lowest layout: the album panel keeps two lines (two item heights
// and a pixel), no part goes below 1 pixel.
int HeldHeightChange(const TChromeLayout& layout, int D, int albumItemHeight);

// What full screen on a screen of the size changes: the window's left and top, and the width
// and height that make the frame fill the screen with its outer margins off it (negative when
// the window is larger than the screen).
struct TFullScreenPlace {
    int Left = 0;
    int Top = 0;
    TChromeChange Change;
};
TFullScreenPlace FullScreenPlace(const TChromeLayout& layout, int screenWidth, int screenHeight);
// The same for the normal size the window returns to.
TChromeChange FullScreenChangeFrom(const TChromeLayout& layout, int normalWidth, int normalHeight, int screenWidth,
                                   int screenHeight);
