/*
 * Builds the display texts of a song row from its columns. A list line reaches WriteSongLine by
 * two ways: SongLineText passes the line itself, while SongLineArgument packs its number, form and
 * options into 32 bits that MakeSongLine later unpacks beside the shared row bytes. Both ways must
 * agree on the bit layout, or a list would show another line than the one it was given. The
 * now-playing, marquee and size texts read the columns directly.
 */
#include "windows/PlaylistLines.h"

#include <algorithm>

#include "platform/win/Conversions.h"

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;

// The argument of a made line: the form in bits 0-2, the options in bits 3 and 4, the number above.
constexpr uint32_t kFormBits = 3;
constexpr uint32_t kNumberShift = kFormBits + 2;
constexpr uint32_t kNumberingBit = 1u << kFormBits;
constexpr uint32_t kTitleOnlyBit = 1u << (kFormBits + 1);
// The 27 bits left above the shift hold numbers up to 134217727.
constexpr int64_t kLargestPackedNumber = (int64_t(1) << (32 - kNumberShift)) - 1;

void AppendNumber(std::string& text, int32_t number) { text.append(std::to_string(number)).append(". "); }

void AppendSong(std::string& text, const TSongRow& row, bool titleOnly, std::string_view joint) {
    if (!titleOnly) text.append(row[scArtist]).append(joint);
    text.append(row[scTitle]);
}

// Clears the text first, so a caller can pass the same string again for line after line.
void WriteSongLine(const TSongLine& line, std::string& text) {
    text.clear();
    const TPlaylistLineStyle style = line.style;
    switch (line.form) {
    case TSongLineForm::Filled:
        if (style.Numbering) AppendNumber(text, line.number);
        return AppendSong(text, line.row, style.TitleOnly, "- ");
    case TSongLineForm::MarkedPrevious:
        AppendNumber(text, line.number);
        return AppendSong(text, line.row, style.TitleOnly, " - ");
    case TSongLineForm::MarkedCurrent: return AppendSong(text, line.row, style.TitleOnly, " - ");
    case TSongLineForm::NumberedTitle: AppendNumber(text, line.number); break;
    case TSongLineForm::Title: break;
    }
    text.append(line.row[scTitle]);
}

// Long playlists' rows lie scattered over the heap: the pass over every row asks for the row
// this far ahead, so it does not wait on each.
constexpr size_t kReadAhead = 16;

}  // namespace

std::string SongLineText(const TSongLine& line) {
    std::string text;
    WriteSongLine(line, text);
    return text;
}

// The number k is kept for the current track too, although the MarkedCurrent form does not write
// it.
std::optional<TSongLine> MarkedLine(const TSongRow& row, int32_t k, bool current, TPlaylistLineStyle style) {
    if (!style.Numbering) return std::nullopt;
    return TSongLine{row, k, current ? TSongLineForm::MarkedCurrent : TSongLineForm::MarkedPrevious, style};
}

std::optional<uint32_t> SongLineArgument(const TSongLine& line) {
    // A larger number would lose its high bits in the shift and come back as a different one, and
    // a negative one could not be told from a large one.
    if (line.number < 0 || line.number > kLargestPackedNumber) return std::nullopt;
    // The forms run from 0 to 4 and fit three bits; a form above 7 would spill into the numbering
    // bit.
    return uint32_t(line.number) << kNumberShift | uint32_t(line.form) | (line.style.Numbering ? kNumberingBit : 0) |
           (line.style.TitleOnly ? kTitleOnlyBit : 0);
}

void MakeSongLine(const TSharedBytes& row, uint32_t argument, std::string& text) {
    const TSongLine line{TSongRow::OfBytes(row), int32_t(argument >> kNumberShift),
                         TSongLineForm(argument & ((1u << kFormBits) - 1)),
                         {(argument & kNumberingBit) != 0, (argument & kTitleOnlyBit) != 0}};
    WriteSongLine(line, text);
}

bool IsCdRow(const TSongRow& row) { return row[scGenre] == "CD"; }

std::string NowPlayingText(const TSongRow& row) {
    if (!IsCdRow(row)) return std::string(row[scArtist]).append(" - ").append(row[scTitle]);
    int32_t track = 0;
    const bool belowTen = TryStrToInt(row[scTrackNumber], track) && track < 10;
    return std::string(belowTen ? "CD - Track 0" : "CD - Track ").append(row[scTrackNumber]);
}

std::string MarqueeTextOf(const TSongRow& row, const std::string& trackLengthText) {
    if (IsCdRow(row)) return std::string("CD - ").append(row[scTitle]);
    std::string text;
    for (int column : {scArtist, scAlbum, scTitle}) text.append(row[size_t(column)]).append(" - ");
    if (row[scYear] != "0000") text.append(row[scYear]).append(" - ");
    text.append(row[scBitRate]).append(" kbps - ").append(trackLengthText).append(" - ");
    return text.append(row[scChannelMode]);
}

std::string PlaylistSizeText(const TPlist& list) {
    double megabytes = 0;
    // Rows count from 1, so the end is Count + 1: three tracks sum rows 1 to 3. A negative Count
    // sums nothing, and a table shorter than Count ends the sum early.
    const size_t end = std::min(static_cast<size_t>(std::max(list.Count, 0)) + 1, list.Rows.size());
    for (size_t k = 1; k < end; ++k) {
        if (k + kReadAhead < end) __builtin_prefetch(list.Rows[k + kReadAhead].Bytes().data());
        megabytes += static_cast<double>(ColumnNumber(list.Rows[k][scFileSize])) / kBytesPerMegabyte;
    }
    return FloatToStrF(megabytes, TFloatFormat::ffFixed, 10, 2) + "Mb";
}
