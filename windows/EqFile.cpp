/*
 * Reads and writes the equalizer gains as text: a header line, then one whole number per line.
 * Reading takes the file whole or not at all, as one unreadable line gives all zeros. LoadEqFile
 * also deals with a damaged file and passes every band on to the caller.
 */
#include "windows/EqFile.h"

#include <algorithm>

#include "platform/win/Conversions.h"
#include "platform/win/TextFile.h"
#include "platform/win/FileSystem.h"
#include "windows/BadFile.h"
#include "windows/ConfigFile.h"

TEqValues ReadEqFile(const std::filesystem::path& file, bool* damaged) {
    bool ignored = false;
    bool& bad = damaged ? *damaged : ignored;
    TEqValues values{};
    TTextLineReader reader;
    std::string line;
    // An existing file counts as damaged until the last band is read, so every early return
    // reports it; a missing file is not damage.
    bad = FileExists(file);
    if (!reader.Open(file) || !reader.ReadLine(line)) return {};
    DropByteOrderMark(line);
    if (line != kEqFileHeader) return {};
    for (size_t band = 0; band < kEqBandCount; ++band) {
        int64_t gain = 0;
        if (!reader.ReadLine(line) || !TryStrToInt64(Trim(line), gain)) return {};
        // A gain out of range is limited, not treated as damage, and this happens before the
        // narrowing to 32 bits.
        values[band] = static_cast<int32_t>(std::clamp<int64_t>(gain, -kMaxEqGain, kMaxEqGain));
    }
    bad = false;
    return values;
}

void WriteEqFile(const std::filesystem::path& file, const TEqValues& values) {
    TTextWriter writer;
    writer.Add(kEqFileHeader);
    for (size_t k = 0; k < kEqValuesWritten; ++k) writer.Add(IntToStr(values[k]));
    std::error_code ec;
    if (!writer.Commit(file, ec)) throw EInOutError(file, ec);
}

void LoadEqFile(const std::filesystem::path& startFolder, std::string_view name, TEqValues& values,
                const std::function<void(int band, int32_t gain)>& apply) {
    const std::filesystem::path file = SystemFilePath(startFolder, name);
    bool damaged = false;
    values = ReadEqFile(file, &damaged);
    if (damaged) KeepBadFile(file);
    // Bands are numbered from 1 for the caller. After a failed read this sends zeros, so old gains
    // do not linger.
    for (size_t band = 1; band <= kEqBandCount; ++band) apply(static_cast<int>(band), values[band - 1]);
}

void SaveEqFile(const std::filesystem::path& startFolder, std::string_view name, const TEqValues& values) {
    WriteEqFile(SystemFilePath(startFolder, name), values);
}
