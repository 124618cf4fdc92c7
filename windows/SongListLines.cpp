/*
 * Writes song rows into a string list, as the row's bytes with a 32-bit argument when
 * SongLineArgument gives one, else as finished text.
 */
#include "windows/SongListLines.h"

#include <algorithm>
#include <string>

void ShowsSongLines(TStrings& lines) { lines.SetLineMaker(MakeSongLine); }

void PutSongLine(TStrings& lines, int index, const TSongLine& line) {
    const std::optional<uint32_t> argument = SongLineArgument(line);
    const bool append = index >= lines.Count();
    if (!argument) {
        const std::string text = SongLineText(line);
        return append ? lines.Add(text) : lines.Put(index, text);
    }
    if (append) lines.AddMade(line.row.Bytes(), *argument);
    else lines.PutMade(index, line.row.Bytes(), *argument);
}

void AddSongLines(TStrings& lines, const masTag& rows, int32_t first, int32_t last, TSongLineForm form,
                  TPlaylistLineStyle style) {
    // Row 0 is never listed, and last is cut to the table: 11 rows allow 1 to 10.
    first = std::max(first, 1);
    last = std::min<int32_t>(last, int32_t(rows.size()) - 1);
    const int count = std::max(last - first + 1, 0);
    auto lineAt = [&](int i) { return TSongLine{rows[size_t(first + i)], first + i, form, style}; };
    // Only the last line, with the highest number, is tested; the lambda then dereferences the
    // argument of each line on the strength of it.
    if (count == 0 || SongLineArgument(lineAt(count - 1))) {
        lines.AddMade(count, [&](int i) {
            const TSongLine line = lineAt(i);
            return TStrings::TMadeLine{line.row.Bytes(), *SongLineArgument(line)};
        });
        return;
    }
    // Declared outside the lambda because the returned view points into it.
    std::string text;
    lines.AddStrings(count, [&](int i) { return std::string_view(text = SongLineText(lineAt(i))); });
}
