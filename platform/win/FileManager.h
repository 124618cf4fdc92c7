#pragma once
// "Show file location": the desktop's file manager opens the file's folder with the file
// selected (org.freedesktop.FileManager1.ShowItems on the session bus); where no file manager
// answers, the folder is opened with xdg-open. SORVEK_OPEN_COMMAND replaces both (tests).
// Needs the Qt application; the answer comes later, so nothing waits.
#include <filesystem>

void ShowFileLocation(const std::filesystem::path& file);
