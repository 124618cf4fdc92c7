#pragma once
// Calls from the options window, the configuration loader and the start-up into parts of the
// windows that are not built yet. Each does nothing until its part fills it in.
#include <string>

// The five language files, applied in the order main, mini, options, copy, scan.
void LoadLanguage(const std::string& mainFile, const std::string& miniFile, const std::string& copyFile,
                  const std::string& scanFile, const std::string& optionsFile);

// The main window's size change by D pixels, shared out among the panels and bars.
void WidenPanels(int D);
void WidenChrome(int D);
void HeightenPanels(int D);

// The notification-area icon removed when the main window goes.
void RemoveTrayIcon();
