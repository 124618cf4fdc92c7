#include "windows/PlaylistLines.h"

#include "platform/win/Conversions.h"
#include "windows/NumberedText.h"

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

std::string SongText(const TSongRow& row, bool titleOnly, const char* joint) {
    if (titleOnly) return row[scTitle];
    return row[scArtist] + joint + row[scTitle];
}

}  // namespace

// Built in one piece: the boxes are refilled with every line of long playlists.
std::string FilledLineText(const TSongRow& row, int32_t k, TPlaylistLineStyle style) {
    const std::string number = style.Numbering ? std::to_string(k) + ". " : std::string();
    const std::string_view artist = style.TitleOnly ? std::string_view() : std::string_view(row[scArtist]);
    const std::string_view joint = style.TitleOnly ? std::string_view() : std::string_view("- ");
    std::string line;
    line.reserve(number.size() + artist.size() + joint.size() + row[scTitle].size());
    line.append(number).append(artist).append(joint).append(row[scTitle]);
    return line;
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
    for (int32_t k = 1; k <= list.Count && static_cast<size_t>(k) < list.Rows.size(); ++k)
        megabytes += static_cast<double>(ColumnNumber(list.Rows[static_cast<size_t>(k)][scFileSize])) / kBytesPerMegabyte;
    return FloatToStrF(megabytes, TFloatFormat::ffFixed, 10, 2) + "Mb";
}

