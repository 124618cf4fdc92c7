#pragma once
// The plug-in's error messages: a box owned by a window, with the caption "Apollo - Tarnwell -
// Error" and the error icon. Without a shower (no GUI in the process) caption and text go to
// standard error.
#include <functional>
#include <string>

#include "platform/win/Messages.h"

inline constexpr char kTarnwellErrorCaption[] = "Apollo - Tarnwell - Error";

void ShowTarnwellError(HWND owner, const std::string& text);

using TErrorBoxShower = std::function<void(HWND owner, const std::string& text, const std::string& caption)>;
void SetErrorBoxShower(TErrorBoxShower shower);
