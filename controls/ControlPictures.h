#pragma once
// The pictures the skinned controls are drawn with, painted here in code.
#include <string_view>

#include "platform/vcl/Graphics.h"

// The list scroll bar's track: 4 x 15, four vertical stripes of dark reds (9B595D, 5B1D20,
// 501517 and 400C0E from left to right).
TBitmap ScrollTrackPicture();
// The list scroll bar's thumb: 10 x 63, a dark-red rounded bar on black.
TBitmap ScrollThumbPicture();
// The marks of the playing line, 16 x 17, on pure red (the colour the list box leaves out).
TBitmap PlayMarkPicture();
TBitmap PauseMarkPicture();
// The arrows of the seek and volume bars by their resource names: "levoScroller" and
// "desnoScroller" (7 x 9, left and right), "goreScroller" and "doleScroller" (11 x 5, up and
// down). Black arrows on the colour of the bottom-left pixel, which is drawn transparent; an
// unknown name gives an empty bitmap.
TBitmap ScrollerGlyph(std::string_view name);
