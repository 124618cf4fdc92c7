#pragma once
// The equalizer file SvSysFile/<EqFileName>: a header line, then the gains of the 16 bands and
// two spare entries, one decimal number a line, lines ending CR LF.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "windows/InOutError.h"

inline constexpr std::string_view kEqFileHeader = "Sorvek system File With EP Pef////\\\\\\\\\\ZZZZZZZZZZZ";
static_assert(kEqFileHeader.size() == 50);

inline constexpr size_t kEqBandCount = 16;
inline constexpr size_t kEqValueCount = 20;   // bands 1..16, then spare entries
inline constexpr size_t kEqValuesWritten = 18;
inline constexpr int32_t kMaxEqGain = 15;     // whole decibels, -15..15

// Gains of bands 1..16 in entries 0..15; entries 16..19 are spare.
using TEqValues = std::array<int32_t, kEqValueCount>;

// The gains of an equalizer file, each held within -15..15. A file that is missing, has another
// first line (after a byte-order mark), fewer than 16 numbers or a line that is not a number
// gives flat gains (all 0); damaged, when given, tells whether such a file exists.
TEqValues ReadEqFile(const std::filesystem::path& file, bool* damaged = nullptr);

// Writes the header and entries 0..17 by atomic replace; throws EInOutError when that fails.
void WriteEqFile(const std::filesystem::path& file, const TEqValues& values);

// Reads start folder/SvSysFile/name into values, then hands each band (1..16) and its gain to
// apply: the equalizer window's slider and the engine's band. A damaged file is kept as
// name + ".bad".
void LoadEqFile(const std::filesystem::path& startFolder, std::string_view name, TEqValues& values,
                const std::function<void(int band, int32_t gain)>& apply);
void SaveEqFile(const std::filesystem::path& startFolder, std::string_view name, const TEqValues& values);
