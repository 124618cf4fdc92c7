#include "windows/PlaylistLines.h"

#include <algorithm>

#include "platform/win/Conversions.h"
#include "windows/NumberedText.h"

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

std::string SongText(const TSongRow& row, bool titleOnly, const char* joint) {
    if (titleOnly) return row[scTitle];
    return row[scArtist] + joint + row[scTitle];
}

// Long playlists' rows and titles lie scattered over the heap: the passes over every row ask
// for the row this far ahead, so they do not wait on each.
constexpr size_t kReadAhead = 16;

// Written over the reused buffer of `line`: the boxes are refilled with every line of long
// playlists.
void WriteFilledLineText(std::string& line, const TSongRow& row, int32_t k, TPlaylistLineStyle style) {
    line.clear();
    if (style.Numbering) line.append(std::to_string(k)).append(". ");
    if (!style.TitleOnly) line.append(row[scArtist]).append("- ");
    line.append(row[scTitle]);
}

}  // namespace

std::string FilledLineText(const TSongRow& row, int32_t k, TPlaylistLineStyle style) {
    std::string line;
    WriteFilledLineText(line, row, k, style);
    return line;
}

const std::string& TFilledLines::Line(int32_t k) {
    if (k + int32_t(kReadAhead) <= last_) __builtin_prefetch(rows_[size_t(k) + kReadAhead][scTitle].data());
    WriteFilledLineText(line_, rows_[size_t(k)], k, style_);
    return line_;
}

std::optional<std::string> MarkedLineText(const TSongRow& row, int32_t k, bool current, TPlaylistLineStyle style) {
    if (!style.Numbering) return std::nullopt;
    std::string text = SongText(row, style.TitleOnly, " - ");
    return current ? text : NumberedText(text, k);
}

bool IsCdRow(const TSongRow& row) { return row[scGenre] == "CD"; }

std::string NowPlayingText(const TSongRow& row) {
    if (!IsCdRow(row)) return row[scArtist] + " - " + row[scTitle];
    int32_t track = 0;
    const bool belowTen = TryStrToInt(row[scTrackNumber], track) && track < 10;
    return (belowTen ? "CD - Track 0" : "CD - Track ") + row[scTrackNumber];
}

std::string MarqueeTextOf(const TSongRow& row, const std::string& trackLengthText) {
    if (IsCdRow(row)) return "CD - " + row[scTitle];
    std::string text = row[scArtist] + " - " + row[scAlbum] + " - " + row[scTitle] + " - ";
    if (row[scYear] != "0000") text += row[scYear] + " - ";
    return text + row[scBitRate] + " kbps - " + trackLengthText + " - " + row[scChannelMode];
}

std::string PlaylistSizeText(const TPlist& list) {
    double megabytes = 0;
    const size_t end = std::min(static_cast<size_t>(std::max(list.Count, 0)) + 1, list.Rows.size());
    for (size_t k = 1; k < end; ++k) {
        if (k + kReadAhead < end) __builtin_prefetch(&list.Rows[k + kReadAhead][scFileSize]);
        megabytes += static_cast<double>(ColumnNumber(list.Rows[k][scFileSize])) / kBytesPerMegabyte;
    }
    return FloatToStrF(megabytes, TFloatFormat::ffFixed, 10, 2) + "Mb";
}

