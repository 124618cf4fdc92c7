#pragma once
// The shuffle-share edits of the options window: a share of the random fill in per cent in the
// edit, the same in tenths of a per cent on its up-down (0..1000), and as a fraction (0..1).
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

inline constexpr int kMaxSharePosition = 1000;
inline constexpr size_t kShareCount = 5;

// The shares of the random fill as fractions: whole library, Russian artists, English artists,
// active artist, active album.
extern std::array<double, kShareCount> ShuffleShares;

// What leaving a share edit makes of its text.
struct TShareEditExit {
    std::string Text;  // "100" for a value above 100, else the text unchanged
    int Position = 0;  // the up-down's
    double Share = 0;
};

// The text as a decimal number in the user's locale; throws EConvertError when it is not one.
TShareEditExit LeaveShareEdit(std::string_view text);

// An up-down arrow moves the share by 0.001; the edit then shows share x 100.
double StepShare(double share, bool up);
std::string ShareEditText(double share);

// The up-down's position for an edit's text, read loosely (showing the Shuffle page).
int SharePositionOf(std::string_view text);
