#pragma once
// Calls from the options window, the configuration loader and the start-up into parts of the
// windows that are not built yet. Each does nothing until its part fills it in.
#include <string>

#include "platform/vcl/Forms.h"

// The five language files, applied in the order main, mini, options, copy, scan.
void LoadLanguage(const std::string& mainFile, const std::string& miniFile, const std::string& copyFile,
                  const std::string& scanFile, const std::string& optionsFile);

// The application's hint hook: the main window's hint texts.
void ShowHintHandler(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);

// The CD slot prepared when its tab is the visible one (at start: AtStart).
void PrepareCdSlot(bool AtStart);

// The notification-area icon removed when the main window goes.
void RemoveTrayIcon();
