#pragma once
// Private-profile INI files with the Windows semantics: sections and keys compared without regard
// to case, the first match wins, values trimmed; writes keep everything else in the file, create
// it on first write, are serialised by a lock file "<file>.lock" and replace the file atomically.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The value of key in section, or fallback; cut to bufferSize - 1 bytes at a character boundary.
// A null key answers the section's keys, a null section the file's sections, each followed by a
// NUL. Texts that are not valid UTF-8 are decoded with the legacy code page.
std::string GetPrivateProfileString(const char* section, const char* key, const std::string& fallback,
                                    size_t bufferSize, const std::filesystem::path& file);

// The value read as a decimal number (leading digits with an optional sign), or fallback when the
// key is missing; a value without leading digits gives 0.
int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t fallback,
                             const std::filesystem::path& file);

// Writes key=value into section. A null value deletes the key, a null key the whole section.
// A value or key holding CR or LF is refused. False when the file cannot be written.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file);

// One change of a batch: a value sets the key, none deletes it.
struct TIniChange {
    std::string Section;
    std::string Key;
    std::optional<std::string> Value;
};

// Applies the changes in order under one lock and replaces the file once. Nothing is written when
// any section, key or value holds CR or LF, or the file cannot be written.
bool WritePrivateProfileChanges(const std::vector<TIniChange>& changes, const std::filesystem::path& file);
