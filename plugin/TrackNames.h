#pragma once
// The drive and the track number of a CD track name: a path whose last part holds the number
// ("D:\Track05.cda") or "cd://" drive ":" number ("cd://d:5").
#include <cstdint>
#include <string>
#include <string_view>

// "D:" for both forms; empty when the name has no colon.
std::string ExtractCDDrive(std::string_view name);

// The first run of digits in the track part; 0 when there is none. A run too long for the type
// gives its largest value.
uint32_t ExtractTrackNumber(std::string_view name);

// The drive's root as the configuration keeps it: "D:\".
std::string CDDriveRoot(std::string_view name);

// Case of the ASCII letters only, as drive letters and extensions are compared.
std::string LowerCase(std::string_view text);
std::string UpperCase(std::string_view text);
