#pragma once
// Calls from the options window, the configuration loader and the start-up into parts of the
// windows that are not built yet. Each does nothing until its part fills it in.
#include <string>

#include "platform/vcl/Forms.h"

// The application's hint hook: the main window's hint texts.
void ShowHintHandler(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

// The CD slot prepared when its tab is the visible one (at start: AtStart).
void PrepareCdSlot(bool AtStart);
