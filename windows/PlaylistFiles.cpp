#include "windows/PlaylistFiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace {

constexpr size_t kLineBytesGuess = 256;
constexpr size_t kSpareRows = 5;

bool ReadInt(TTextLineReader& reader, std::string& line, int32_t& value) {
    reader.ReadLine(line);  // a missing line reads as empty text, which is not a number
    return TryStrToInt(line, value);
}

// Line 5: whole seconds, kept in ms; a position that is negative or too large reads as 0.
bool ReadPositionMs(TTextLineReader& reader, std::string& line, int32_t& ms) {
    reader.ReadLine(line);
    double seconds = 0;
    if (!TryStrToFloat(line, seconds)) return false;
    const double value = std::nearbyint(seconds * 1000.0);
    ms = value >= 0 && value <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(value) : 0;
    return true;
}

// Rows a file of fileBytes needs, judged by the lines read so far; reserving them spares the
// copies of a table that grows line by line.
size_t EstimatedRows(int64_t fileBytes, size_t linesRead, size_t bytesRead) {
    const double perLine = static_cast<double>(bytesRead) / static_cast<double>(linesRead);
    return static_cast<size_t>(static_cast<double>(fileBytes) / perLine * 1.1) + kSpareRows;
}

struct TBodyRead {
    int64_t fileBytes = 0;
    size_t maxTracks = 0;
    bool damaged = false;
};

// Track k goes into row k; the rows already there are written over, so their strings keep
// their buffers. Rows past the last track come out empty. The current track follows its line.
void ReadSongs(TTextLineReader& reader, std::string& line, TPlist& list, TBodyRead& read) {
    constexpr size_t kSampleLines = 32;
    masTag& rows = list.Rows;
    const int64_t currentLine = list.Current;
    int32_t current = 0;
    size_t k = 0;
    int64_t lines = 0;
    size_t sampleBytes = 0;
    while (reader.ReadLine(line)) {
        ++lines;
        if (k == read.maxTracks || !HoldsSongField(line)) {
            read.damaged = true;
            if (k == read.maxTracks) break;  // the most a playlist holds
            continue;
        }
        ++k;
        if (lines == currentLine) current = static_cast<int32_t>(k);
        if (k <= kSampleLines) {
            sampleBytes += line.size() + 2;
            if (k == kSampleLines && read.fileBytes > 0)
                rows.reserve(std::min(EstimatedRows(read.fileBytes, k, sampleBytes), read.maxTracks + kSpareRows));
        }
        if (rows.size() < k + kSpareRows) rows.resize(k + kSpareRows);
        SetSongRowFromLine(rows[k], line);
    }
    rows.resize(k + kSpareRows);
    std::fill(rows.begin() + static_cast<std::ptrdiff_t>(k) + 1, rows.end(), TSongRow{});
    list.Count = static_cast<int32_t>(k);
    list.Current = current;
}

// Everything after line 2; stops at the first header line that is not a number.
void ReadBody(TTextLineReader& reader, TPlist& list, TBodyRead& read) {
    std::string line;
    int32_t value = 0;
    list.Count = 0;
    read.damaged = true;  // until the header is whole
    if (ReadInt(reader, line, value)) {
        list.Current = value;
        if (ReadInt(reader, line, value)) {
            list.State = value >= kStateStopped && value <= kStatePaused ? value : kStateStopped;
            if (ReadPositionMs(reader, line, list.Position)) {
                read.damaged = false;
                ReadSongs(reader, line, list, read);
            }
        }
    }
    if (list.Current < 0 || list.Current > list.Count) list.Current = 0;
}

}  // namespace

std::string_view SlotFileName(TPlaylistTab tab) {
    switch (tab) {
    case TPlaylistTab::CD: return "PlayListMainCD.spl";
    case TPlaylistTab::PL2: return "PlayListMainPL2.spl";
    case TPlaylistTab::PL1: break;
    }
    return "PlayListMainPL1.spl";
}

std::filesystem::path SlotFilePath(const std::filesystem::path& startFolder, TPlaylistTab tab) {
    return startFolder / "PlayLists" / SlotFileName(tab);
}

std::string WithPlaylistExtension(std::string fileName) {
    if (!std::string_view(fileName).ends_with(kPlaylistExtension)) fileName += kPlaylistExtension;
    return fileName;
}

void SavePlaylistFile(const TPlayMasiv& slot, const std::filesystem::path& file) {
    const TPlist& list = slot.List;
    TTextWriter writer;
    writer.Add(kPlaylistMagic);
    if (list.Count == 0) {
        writer.Add(kEmptyPlaylistLine);
    } else {
        writer.Reserve(static_cast<size_t>(list.Count) * kLineBytesGuess);
        writer.Add(kNonEmptyPlaylistLine);
        writer.Add(IntToStr(list.Current));
        writer.Add(IntToStr(list.State));
        writer.Add(IntToStr(Round(list.Position / 1000.0)));
        std::string line;
        for (int32_t k = 1; k <= list.Count; ++k) {
            JoinSongFieldsInto(line, list.Rows[static_cast<size_t>(k)]);
            writer.Add(line);
        }
    }
    std::error_code ec;
    if (!writer.Commit(file, ec)) throw EInOutError(file, ec);
}

bool ReadPlaylistFile(const std::filesystem::path& file, TPlist& list, const std::function<void()>& accepted,
                      bool* damaged, int32_t maxTracks) {
    bool ignored = false;
    bool& bad = damaged ? *damaged : ignored;
    bad = false;
    TTextLineReader reader;
    if (!reader.Open(file)) {
        bad = FileExists(file);
        return false;
    }
    std::string line;
    reader.ReadLine(line);
    DropByteOrderMark(line);
    if (line != kPlaylistMagic) {
        bad = true;
        return false;
    }
    reader.ReadLine(line);
    if (line == kEmptyPlaylistLine) return false;
    if (accepted) accepted();
    TBodyRead read{FileSize64(file), static_cast<size_t>(std::max(maxTracks, 0))};
    ReadBody(reader, list, read);
    bad = read.damaged || line != kNonEmptyPlaylistLine;
    return true;
}
