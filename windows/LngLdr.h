#pragma once
// The language files applied to the five windows that carry texts: the main, mini, options,
// copy and scan windows. Each file sets, line by line, the captions, hints, menu captions, radio
// items and tree nodes its table names; what no table names keeps the form's text.
#include <string>

#include "windows/LangFile.h"

// Each reads its file and applies it to its window (nothing when the window does not exist).
// A file that cannot be opened raises ELangFileError and leaves the window as it was.
void ApplyMainLang(const std::string& fileName);
void ApplyMiniLang(const std::string& fileName);
void ApplyOptionsLang(const std::string& fileName);
void ApplyCopyLang(const std::string& fileName);
void ApplyScanLang(const std::string& fileName);

// Applies the five files in the order main, mini, options, copy, scan. A file that cannot be
// opened stops the load there: the windows before it keep their new texts.
void LoadLanguage(const std::string& mainFile, const std::string& miniFile, const std::string& copyFile,
                  const std::string& scanFile, const std::string& optionsFile);
