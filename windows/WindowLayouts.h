#pragma once
// Where the components of the player's windows lie, in their form's client coordinates. The
// main window's table is its geometry at the start size of 692 x 513: the resize and full-screen
// arithmetic works on the places it gives, and the default skin is drawn to its sizes.
#include <array>
#include <string_view>

struct TPlace {
    std::string_view Name;
    int Left;
    int Top;
    int Width;
    int Height;
};

inline constexpr int kMainWidth = 692;
inline constexpr int kMainHeight = 513;

// In creation order: later components lie above earlier ones.
inline constexpr std::array kMainLayout = std::to_array<TPlace>({
    // The hidden pictures the list bars and the list boxes are drawn with.
    {"imgPl", 0, 0, 16, 17},
    {"ImgPz", 0, 0, 16, 17},
    {"ImgPalkaForSkroll", 0, 0, 4, 15},
    {"ImgSkroll", 0, 0, 10, 63},
    // Frame: corners and edges.
    {"ImgVerhLEvo", 0, 0, 12, 56},
    {"ImgVerhCenter", 12, 0, 418, 56},
    {"ImgVerhPravo", 430, 0, 252, 56},
    {"imgLeftLine", 0, 56, 12, 390},
    {"imgRigthLine", 670, 56, 12, 390},
    {"ImgNizLevo", 0, 446, 12, 57},
    {"ImgNizCenter", 12, 446, 430, 57},
    {"ImgNizPravo", 442, 446, 240, 57},
    // Top bar: marquee and window buttons, then the mark button, seek bar, times, volume, sleep.
    {"Label3", 18, 9, 402, 16},
    {"ImgCDmp3Libr", 474, 8, 72, 17},
    {"ImgFullScreen", 566, 8, 17, 17},
    {"ImgTray", 586, 8, 17, 17},
    {"ImgMini", 606, 8, 17, 17},
    {"ImgVniz", 626, 8, 17, 17},
    {"ImgClose", 652, 8, 17, 17},
    {"ImgMark", 16, 32, 24, 16},
    {"TimeSKRL", 44, 32, 196, 16},
    {"MarkL", 44, 28, 5, 4},
    {"MarkR", 44, 28, 5, 4},
    {"StaticText1", 244, 32, 80, 16},
    {"StaticText2", 326, 32, 94, 16},
    {"StaticText3", 326, 32, 94, 16},
    {"VolumeSKRL", 426, 32, 174, 16},
    {"ImgSleep", 608, 32, 44, 16},
    {"ImgOptSleep", 654, 32, 15, 16},
    // Left artist column.
    {"ImgPolosaLeftArt", 12, 56, 124, 18},
    {"ImgRusArt", 14, 57, 90, 16},
    {"ImgLsrtSortBy", 118, 57, 16, 16},
    {"ListBox1", 12, 74, 112, 370},
    {"ZBKScrollerVr1", 125, 74, 10, 370},
    // Album and song column.
    {"ImgPolosaAlb", 136, 56, 154, 18},
    {"ImgAlbAlboms", 138, 57, 90, 16},
    {"ImgAblSortBy", 272, 57, 16, 16},
    {"ListBox3", 136, 74, 142, 160},
    {"ZBKScrollerVr3", 279, 74, 10, 160},
    {"ImgPolosaSong", 136, 234, 154, 18},
    {"ImgSongSongs", 138, 235, 90, 16},
    {"ImgSongSortBy", 272, 235, 16, 16},
    {"ListBox4", 136, 252, 142, 192},
    {"ZBKScrollerVr4", 279, 252, 10, 192},
    // Playlist column: header, tab strip with the three tabs, the box with its bar at its left.
    {"ImgPolosaPlist", 290, 56, 244, 18},
    {"ImgPlayListAZ", 292, 57, 100, 16},
    {"ImgPlistSortBy", 516, 57, 16, 16},
    {"ImgLeftPlist", 290, 74, 8, 22},
    {"ImgCenterPlist", 298, 74, 228, 22},
    {"ImgRigthPlist", 526, 74, 8, 22},
    {"Img2Pl1", 362, 74, 109, 22},
    {"Img2CD", 362, 74, 109, 22},
    {"Img2PL2", 362, 74, 109, 22},
    {"ZBKScrollerVr5", 291, 96, 10, 348},
    {"ListBox5", 302, 96, 230, 348},
    // Right artist column, its bar at its left.
    {"ImgingCenter", 534, 56, 136, 18},
    {"ImgEng", 536, 57, 90, 16},
    {"ImgEngSortBy", 652, 57, 16, 16},
    {"ZBKScrollerVr2", 535, 74, 10, 370},
    {"ListBox2", 546, 74, 123, 370},
    // Bottom bar: transport and analyser at the left, search and spectrum in the middle, the
    // playlist and window buttons at the right.
    {"ImgPlayPause", 16, 455, 38, 38},
    {"ImgStop", 58, 460, 28, 28},
    {"ImgPrev", 88, 460, 28, 28},
    {"ImgNext", 118, 460, 28, 28},
    {"ImgAnStr", 152, 466, 9, 16},
    {"ImgAn", 161, 462, 26, 24},
    {"ImgVis", 189, 462, 26, 24},
    {"ImgVisStr", 215, 466, 9, 16},
    {"ImgCmdPref", 228, 462, 26, 24},
    {"CmdSearch", 262, 464, 196, 20},
    {"PaintFrame", 260, 456, 200, 36},
    {"pnlSpectrum", 260, 456, 200, 36},
    {"Gauge1", 260, 490, 200, 4},
    {"ImgRepStr", 466, 466, 9, 16},
    {"ImgRepeat", 475, 462, 26, 24},
    {"ImgUndo", 503, 462, 26, 24},
    {"ImgShuffle", 531, 462, 26, 24},
    {"ImgShuffStr", 557, 466, 9, 16},
    {"ImgHelp", 570, 462, 24, 24},
    {"ImgEqualizer", 596, 462, 24, 24},
    {"ImgLibrary", 622, 462, 24, 24},
    {"ImgPref", 648, 462, 24, 24},
});

// The mini window (client area 701 x 33 as designed).
inline constexpr std::array kMiniLayout = std::to_array<TPlace>({
    {"Imgfon", 10, 2, 673, 24},
    {"ImgLeft", 2, 2, 8, 24},
    {"ImgRigth", 682, 2, 11, 24},
    {"Label3", 82, 7, 221, 13},
    {"ImgPlayPause", 11, 6, 18, 18},
    {"ImgStop", 29, 6, 18, 18},
    {"ImgPrew", 47, 6, 18, 18},
    {"ImgNext", 65, 6, 18, 18},
    {"StaticText1", 303, 7, 149, 15},
    {"ImgPls", 455, 6, 18, 18},
    {"SCRLtimeMIN", 476, 7, 141, 8},
    {"SCRLvolumeMIN", 476, 13, 141, 9},
    {"ImgTray", 617, 5, 17, 17},
    {"ImgNormal", 634, 5, 17, 17},
    {"ImgMinimize", 652, 5, 17, 17},
    {"ImgClose", 670, 5, 17, 17},
    // Standard bars below the visible area, cut away by the window's shape.
    {"SCRLtimeMIN1", 510, 112, 147, 7},
    {"SCRLvolumeMIN1", 512, 125, 147, 7},
});

// The list window (213 x 291).
inline constexpr std::array kListLayout = std::to_array<TPlace>({
    {"ImgFon", 4, 0, 198, 280},
    {"ListBox6", 21, 13, 154, 254},
    {"ZBKScrollerVr6", 177, 12, 10, 255},
});

// The equalizer window (367 x 187); band slider k lies at 60 + 18 (k - 1), slider 17 at 30.
inline constexpr std::array kEqLayout = std::to_array<TPlace>({
    {"ImgFonEq", 8, 4, 351, 158},
    {"ImgPreset", 286, 12, 44, 15},
    {"ImgEnabled", 240, 12, 47, 15},
    {"ImgClose", 331, 9, 19, 19},
});
inline constexpr int kEqSliderTop = 34;
inline constexpr int kEqSliderWidth = 10;
inline constexpr int kEqSliderHeight = 108;
constexpr int EqSliderLeft(int k) { return k == 17 ? 30 : 60 + 18 * (k - 1); }

// The welcome window (451 x 568): the background, the two radio pairs each in a panel of its own
// (their places within the panel), the three shortcut boxes and the two buttons at the bottom.
inline constexpr int kWelcomeWidth = 451;
inline constexpr int kWelcomeHeight = 568;
inline constexpr std::array kWelcomeLayout = std::to_array<TPlace>({
    {"Image1", 0, 0, 451, 568},
    {"Panel1", 34, 170, 150, 62},
    {"Special", 12, 8, 130, 22},
    {"Classic", 12, 33, 130, 22},
    {"Panel2", 34, 286, 150, 62},
    {"Eng", 12, 8, 130, 22},
    {"Rus", 12, 33, 130, 22},
    {"Deckt", 46, 402, 130, 22},
    {"Qlanch", 46, 427, 130, 22},
    {"Start", 46, 452, 130, 22},
    {"Image3", 34, 502, 120, 38},
    {"Image2", 297, 502, 120, 38},
});

// The place of a component in a table; a name that is not there is a build error.
template <size_t N>
constexpr TPlace PlaceIn(const std::array<TPlace, N>& table, std::string_view name) {
    for (const TPlace& place : table)
        if (place.Name == name) return place;
    throw "no such component";
}
