/*
 * Shares a change of the main window's size out among named places and finds how far a narrowing
 * may go. A width change needs both WidenPanels for the columns and WidenChrome for the frame
 * around them, while a height change needs HeightenPanels alone. These functions edit the layout
 * they are given, so the limits are found by running the same functions on copies. The window size
 * is not stored: it is worked out from the places of the frame pictures, and the full-screen sums
 * build on it.
 */
#include "windows/ChromeLayout.h"

#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace {

using Names = std::initializer_list<std::string_view>;

void AddWidth(TChromeLayout& layout, Names names, int d) {
    for (std::string_view name : names) layout[name].Width += d;
}

void AddLeft(TChromeLayout& layout, Names names, int d) {
    for (std::string_view name : names) layout[name].Left += d;
}

void AddHeight(TChromeLayout& layout, Names names, int d) {
    for (std::string_view name : names) layout[name].Height += d;
}

void AddTop(TChromeLayout& layout, Names names, int d) {
    for (std::string_view name : names) layout[name].Top += d;
}

// Zero would give 1, but the callers reach this only with a nonzero D.
int Sign(int d) { return d < 0 ? -1 : 1; }

// The column (1-based) the odd pixels of a width change start at.
int StartColumn(const TChromeLayout& layout, int columns, int D) {
    const int L = layout["ImgPolosaLeftArt"].Width;
    const int A = layout["ImgPolosaAlb"].Width - 14;
    const int P = layout["ImgPolosaPlist"].Width - 4;
    const int G = layout["ImgingCenter"].Width;
    // From equal values, one-pixel widenings of four columns go to 1, 2, 3, 4 and then 1 again,
    // because each pixel given changes the comparison that picks the next column. Later tests
    // override earlier ones.
    int start = 1;
    if (A < L) start = 2;
    if (columns == 4) {
        if (P < A) start = 3;
        if (P > G) start = 4;
    } else if (A > P) {
        start = 3;
    }
    // A narrowing walks the columns backwards and starts one before the column a widening would
    // pick, so the pixel given last is the first taken back. With four columns, 1 becomes 4 and 3
    // becomes 2.
    if (D < 0) start = start == 1 ? columns : start - 1;
    return start;
}

// Whether every part a change made smaller or larger keeps at least one pixel.
template <class Size>
bool NoPartBelowOnePixel(const TChromeLayout& before, const TChromeLayout& after, Size size) {
    // Index k means the same part in both layouts, since each is filled from the same table in the
    // same order.
    for (size_t k = 0; k < before.Parts().size(); ++k) {
        const int now = size(after.Parts()[k]);
        // A part the change leaves alone is not tested, so one that is already without size does
        // not block a narrowing.
        if (now != size(before.Parts()[k]) && now < 1) return false;
    }
    return true;
}

int WidthOf(const TPlace& place) { return place.Width; }
int HeightOf(const TPlace& place) { return place.Height; }

// The change closest to D, from 0 towards it, that `allowed` takes (a narrowing only). A
// narrowing that is allowed allows every smaller one, so the limit is found by halving.
template <class Allowed>
int HeldChange(int D, Allowed allowed) {
    if (D >= 0 || allowed(D)) return D;
    // refused is always a change that failed and held one that passed, or 0, which counts as
    // allowed without a trial. For D = -10 and a limit of -3 the middles are -5 (refused), -3
    // (held) and -4 (refused); the two are then neighbours and -3 is returned.
    int refused = D, held = 0;
    while (held - refused > 1) {
        const int middle = refused + (held - refused) / 2;
        (allowed(middle) ? held : refused) = middle;
    }
    return held;
}

}  // namespace

TChromeLayout::TChromeLayout() : parts_(kMainLayout.begin(), kMainLayout.end()) {}

TPlace& TChromeLayout::operator[](std::string_view name) {
    for (TPlace& place : parts_)
        if (place.Name == name) return place;
    // A misspelt name ends here instead of being passed over, which also stops a change half way
    // through its list of names.
    throw std::out_of_range("no component " + std::string(name));
}

const TPlace& TChromeLayout::operator[](std::string_view name) const {
    // The lookup changes nothing, so const is cast away to share it and comes back with the return
    // type.
    return const_cast<TChromeLayout&>(*this)[name];
}

TColumnShares ColumnShares(const TChromeLayout& layout, int D) {
    const int columns = layout.RightArtistsShown ? 4 : 3;
    TColumnShares shares;
    // Division truncates towards zero, so the rest has the sign of D. For D = -7 in four columns
    // each share is -1 and the rest -3; starting at column 2 the extra pixels come off 2, 1 and 4,
    // giving -2, -2, -1, -2. With three columns the fourth share stays 0.
    for (int c = 0; c < columns; ++c) shares.S[c] = D / columns;
    const int rest = D % columns;
    int column = rest != 0 ? StartColumn(layout, columns, D) : 1;
    for (int k = 0; k < std::abs(rest); ++k) {
        shares.S[column - 1] += Sign(D);
        column += Sign(D);
        if (column > columns) column = 1;
        if (column < 1) column = columns;
    }
    return shares;
}

// Each column grows by its own share and moves by the sum of the shares to its left; whatever
// stands at a column's right edge moves by that column's share too.
void WidenPanels(TChromeLayout& layout, int D) {
    const auto [S1, S2, S3, S4] = ColumnShares(layout, D).S;
    AddWidth(layout, {"ImgPolosaLeftArt", "ListBox1"}, S1);
    AddLeft(layout, {"ImgLsrtSortBy", "ZBKScrollerVr1", "ImgAlbAlboms", "ImgSongSongs"}, S1);
    AddWidth(layout, {"ImgPolosaAlb", "ImgPolosaSong", "ListBox3", "ListBox4"}, S2);
    AddLeft(layout, {"ImgPolosaAlb", "ImgPolosaSong", "ListBox3", "ListBox4"}, S1);
    AddLeft(layout, {"ImgAblSortBy", "ImgSongSortBy", "ZBKScrollerVr3", "ZBKScrollerVr4", "ZBKScrollerVr5",
                     "ImgPlayListAZ", "ImgLeftPlist"},
            S1 + S2);
    AddWidth(layout, {"ImgPolosaPlist", "ListBox5", "ImgCenterPlist"}, S3);
    AddLeft(layout, {"ImgPolosaPlist", "ListBox5", "ImgCenterPlist"}, S1 + S2);
    AddLeft(layout, {"ImgPlistSortBy", "ImgRigthPlist", "ZBKScrollerVr2", "ImgEng"}, S1 + S2 + S3);
    AddWidth(layout, {"ImgingCenter", "ListBox2"}, S4);
    AddLeft(layout, {"ImgingCenter", "ListBox2"}, S1 + S2 + S3);
    AddLeft(layout, {"ImgEngSortBy"}, S1 + S2 + S3 + S4);
    // The tabs are placed from the box's new left and width, so this must follow the changes to
    // ListBox5.
    const TPlace& playlist = layout["ListBox5"];
    const int tabLeft = playlist.Left + (playlist.Width - layout["Img2Pl1"].Width) / 2;
    for (std::string_view tab : {"Img2Pl1", "Img2CD", "Img2PL2"}) layout[tab].Left = tabLeft;
}

void WidenChrome(TChromeLayout& layout, int D) {
    AddWidth(layout, {"ImgVerhCenter", "ImgNizCenter", "CmdSearch", "Label3", "PaintFrame", "pnlSpectrum", "Gauge1"}, D);
    int seek = D / 2, volume = D / 2;
    if (D % 2 != 0) {
        // Multiplying by D turns the comparison round for a narrowing: the odd pixel goes to the
        // narrower slider or comes off the wider one, and a tie falls to TimeSKRL. At equal
        // widths, D = 5 gives 3 and 2, and D = -5 gives -3 and -2.
        if (layout["TimeSKRL"].Width * D <= layout["VolumeSKRL"].Width * D) seek += Sign(D);
        else volume += Sign(D);
    }
    layout["TimeSKRL"].Width += seek;
    layout["VolumeSKRL"].Width += volume;
    layout["VolumeSKRL"].Left += seek;
    layout["StaticText1"].Left += seek;
    TPlace& elapsed = layout["StaticText2"];
    // Set from StaticText1 rather than shifted, so it has to come after that label's move.
    elapsed.Left = layout["StaticText1"].Left + layout["StaticText1"].Width + 2;
    layout["StaticText3"].Left = elapsed.Left;
    layout["StaticText3"].Width = elapsed.Width;
    AddLeft(layout, {"ImgRepStr", "ImgRepeat", "ImgUndo", "ImgShuffle", "ImgShuffStr", "ImgHelp", "ImgEqualizer",
                     "ImgLibrary", "ImgPref", "ImgNizPravo", "imgRigthLine", "ImgVerhPravo", "ImgCDmp3Libr", "ImgTray",
                     "ImgMini", "ImgVniz", "ImgClose", "ImgFullScreen", "ImgSleep", "ImgOptSleep"},
            D);
}

void HeightenPanels(TChromeLayout& layout, int D) {
    int albums = D / 2, songs = D / 2;
    if (D % 2 != 0) {
        if (layout["ListBox3"].Height * D <= (layout["ListBox4"].Height - 32) * D) albums += Sign(D);
        else songs += Sign(D);
    }
    AddHeight(layout, {"ListBox1", "ZBKScrollerVr1", "ListBox2", "ZBKScrollerVr2", "ListBox5", "ZBKScrollerVr5",
                       "imgLeftLine", "imgRigthLine"},
              D);
    AddHeight(layout, {"ListBox3", "ZBKScrollerVr3"}, albums);
    AddHeight(layout, {"ListBox4", "ZBKScrollerVr4"}, songs);
    // The song part moves down by the albums' share and its list grows by its own. The two add up
    // to D, so the bottom edge of the list keeps pace with the bar below.
    AddTop(layout, {"ListBox4", "ZBKScrollerVr4", "ImgSongSongs", "ImgPolosaSong", "ImgSongSortBy"}, albums);
    AddTop(layout, {"ImgNizLevo", "ImgNizCenter", "ImgNizPravo", "ImgPlayPause", "ImgStop", "ImgPrev", "ImgNext",
                    "ImgAnStr", "ImgAn", "ImgVis", "ImgVisStr", "ImgCmdPref", "pnlSpectrum", "CmdSearch", "PaintFrame",
                    "Gauge1", "ImgRepStr", "ImgRepeat", "ImgUndo", "ImgShuffle", "ImgShuffStr", "ImgHelp",
                    "ImgEqualizer", "ImgLibrary", "ImgPref"},
           D);
}

int WindowWidthOf(const TChromeLayout& layout) {
    const TPlace& corner = layout["ImgNizPravo"];
    return corner.Left + corner.Width + 10;
}

int WindowHeightOf(const TChromeLayout& layout) {
    const TPlace& bottom = layout["ImgNizCenter"];
    return bottom.Top + bottom.Height + 10;
}

int HeldWidthChange(const TChromeLayout& layout, int D) {
    return HeldChange(D, [&](int d) {
        // Each trial starts from a fresh copy, so trials do not pile up and the caller's layout
        // stays as it was.
        TChromeLayout trial = layout;
        WidenPanels(trial, d);
        WidenChrome(trial, d);
        return NoPartBelowOnePixel(layout, trial, WidthOf);
    });
}

int HeldHeightChange(const TChromeLayout& layout, int D, int albumItemHeight) {
    return HeldChange(D, [&](int d) {
        TChromeLayout trial = layout;
        HeightenPanels(trial, d);
        // With items 16 pixels high the list keeps 33. If it is already lower than that, every
        // narrowing is refused and the result is 0.
        return trial["ListBox3"].Height >= 2 * albumItemHeight + 1 && NoPartBelowOnePixel(layout, trial, HeightOf);
    });
}

namespace {

// The frame's outer margins: left, right, top, bottom.
struct TMargins {
    int Left, Right, Top, Bottom;
};

TMargins MarginsOf(const TChromeLayout& layout) {
    const int width = WindowWidthOf(layout), height = WindowHeightOf(layout);
    const TPlace& right = layout["imgRigthLine"];
    const TPlace& bottom = layout["ImgNizCenter"];
    return {layout["imgLeftLine"].Left, width - right.Left - right.Width, layout["ImgVerhCenter"].Top,
            height - bottom.Top - bottom.Height};
}

}  // namespace

TChromeChange FullScreenChangeFrom(const TChromeLayout& layout, int normalWidth, int normalHeight, int screenWidth,
                                   int screenHeight) {
    const TMargins m = MarginsOf(layout);
    // The margins are added because they lie outside the screen: from 692 to a screen 1920 wide,
    // with 5 pixels on either side, the change is 1920 - 692 + 10 = 1238.
    return {screenWidth - normalWidth + m.Left + m.Right, screenHeight - normalHeight + m.Top + m.Bottom};
}

TFullScreenPlace FullScreenPlace(const TChromeLayout& layout, int screenWidth, int screenHeight) {
    const TMargins m = MarginsOf(layout);
    return {-m.Left, -m.Top,
            FullScreenChangeFrom(layout, WindowWidthOf(layout), WindowHeightOf(layout), screenWidth, screenHeight)};
}
