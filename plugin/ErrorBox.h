#pragma once
// The plug-in's error messages: a box owned by a window, with the caption "Apollo - Tarnwell -
// Error" and the error icon, shown on the host's GUI thread (standard error without a GUI). The
// box is posted: the call that met the error (a play request of the host) is answered meanwhile.
#include <string>

#include "platform/win/Messages.h"

inline constexpr char kTarnwellErrorCaption[] = "Apollo - Tarnwell - Error";

void ShowTarnwellError(HWND owner, const std::string& text);
