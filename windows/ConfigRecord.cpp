/*
 * Translates the settings between TConfigRecord and a block of bytes in which each field has a
 * fixed offset. Decoding checks the texts, the night volume and the fonts first and refuses the
 * whole record if one is bad. From there on it cannot fail: indexes and sizes are pulled into
 * range, and radio sets with several buttons on are reduced to one. Encoding writes to the same
 * offsets but leaves ranges to the caller, and bytes between fields stay zero. The two directions
 * share the offset table and nothing else, so a field added to one has to be added to the other.
 */
#include "windows/ConfigRecord.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"
#include "windows/Playlist.h"

namespace {

// Field offsets of the record and of a font block.
namespace at {
// A text of n characters takes n + 1 bytes, the length byte first: gPath_Apollo fills 4 to 204 and
// gPath_Foobar starts at 205. That one ends at 405 and GLanguage starts at 408, so gaps are part
// of the format. Some names head a run of fields, as En_Fmod does for four flags and NormalBounds
// for four numbers. Moving an offset makes existing files read wrongly.
constexpr size_t En_Fmod = 0, gPath_Apollo = 4, gPath_Foobar = 205, GLanguage = 408, O_Run_Playlist = 412,
                 O_Run_Refresh = 416, O_Run_Position = 420, O_Run_Size = 424, O_Run_Kiind = 428,
                 O_Run_Volume = 432, O_Run_NM_Vol = 436, O_Run_ScanAndClearLibrury = 447,
                 Art_Pnl_Distribution = 448, Art_Pnl_Orientation = 452, LeftFont = 456, LeftOptions = 524,
                 RightFont = 532, RightOptions = 604, AlbomFont = 612, AlbomOptions = 680, SongFont = 688,
                 SongOptions = 756, PlaylistFont = 764, Playlist_F_P_Color = 832, PlayList_Indexin = 836,
                 ePath_Copy = 840, S_Copy_Artist = 1044, S_Copy_Albom = 1048, S_Copy_Title = 1052,
                 Edits = 1056, MenuChecks = 1177, Analyser = 1202, Tabs = 1203, WindowLeft = 1208,
                 WindowTop = 1212, NormalBounds = 1216, FullScreenOn = 1232, ExtraWidth = 1236,
                 ExtraHeight = 1240, Volume = 1244, LastCdId = 1248, ReservedText = 1449, EqFileName = 1650,
                 LibraryTag = 1851, EqEnabled = 2052;
namespace font {
// Offsets from the start of a font block. The name fills 4 to 54, and the colour ends the block
// after 68 bytes: LeftFont at 456 is followed by LeftOptions at 524.
constexpr size_t Height = 0, Name = 4, Size = 56, Style = 60, Color = 64;
}
}  // namespace at

constexpr size_t kPathChars = 200;
constexpr size_t kFontNameChars = 50;
constexpr size_t kEditChars = 10;
// One length byte and ten of text. Six intervals and five shares make 11 * 11 = 121 bytes, from
// Edits at 1056 up to MenuChecks at 1177.
constexpr size_t kEditStride = kEditChars + 1;
constexpr int32_t kMaxVolume = 1000;
constexpr int32_t kMaxNightVolume = 100;
// Window coordinates and sizes are 16-bit on the display.
constexpr int32_t kMinCoordinate = -32768;
constexpr int32_t kMaxCoordinate = 32767;
// The style bits this program knows; others are dropped both on reading and on writing.
constexpr uint8_t kFontStyleBits = kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut;
constexpr int32_t kMaxFontMeasure = 1000;  // pixels or points

bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A radio set keeps only the button checked last.
void KeepLastChecked(std::initializer_list<bool*> buttons) {
    // Walks from the back, so the first button found on is the last in the list, and those before
    // it are cleared: on, off, on, on becomes off, off, off, on. A set with none on stays that
    // way. The order of the arguments therefore decides which button wins.
    bool later = false;
    for (auto it = std::rbegin(buttons); it != std::rend(buttons); ++it) {
        if (later) **it = false;
        later = later || **it;
    }
}

// -1, no item selected, is a valid value and is kept. With five items 9 becomes 4 and -7 becomes
// -1.
int32_t ClampIndex(int32_t index, int32_t items) { return std::clamp(index, -1, items - 1); }
int32_t ClampCoordinate(int32_t value) { return std::clamp(value, kMinCoordinate, kMaxCoordinate); }

bool IsBareFileName(std::string_view name) {
    // The length 3 is given because the set contains a zero byte, at which a plain literal would
    // end. The two separators keep the name from leading into another folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string_view("/\\\0", 3)) ==
                                                                 std::string_view::npos;
}

// The equalizer file is written over at every exit: named as a record file, it would destroy
// the settings. Names compare as the start folder's files are found, without regard to case.
bool IsUsableEqFileName(std::string_view name) {
    const std::string lower = Utf8LowerCase(name);
    return IsBareFileName(name) && lower != Utf8LowerCase(kConfigFileName) &&
           lower != Utf8LowerCase(kDefaultConfigFileName);
}

bool IsLibraryTag(std::string_view tag) { return tag == "LB1" || tag == "LB2" || tag == "LBCD"; }

// Reads fields straight from the bytes without checking offsets, so it must be given a full
// record; DecodeConfigRecord sees to that. It holds a view only, and the bytes must outlive it.
class TRecordReader {
public:
    explicit TRecordReader(std::string_view bytes) : bytes_(bytes) {}

    bool Bool(size_t offset) const { return bytes_[offset] != 0; }
    // Goes through uint8_t because char may be signed: a length byte of 200 would otherwise come
    // out negative.
    uint8_t Byte(size_t offset) const { return static_cast<uint8_t>(bytes_[offset]); }
    int32_t Int(size_t offset) const {
        uint32_t value = 0;
        // The lowest byte comes first, whatever the machine's own order: B4 02 00 00 is 0x2B4, or
        // 692. The sum is built unsigned so that the top byte may set the sign bit, and four FF
        // bytes give -1.
        for (size_t k = 0; k < 4; ++k) value |= uint32_t(Byte(offset + k)) << (8 * k);
        return static_cast<int32_t>(value);
    }
    // The bytes of S[n], or nullopt when the length byte exceeds n.
    std::optional<std::string_view> RawText(size_t offset, size_t n) const {
        const size_t length = Byte(offset);
        // A longer length would run into the next field, so it counts as damage and is not cut
        // down.
        if (length > n) return std::nullopt;
        return bytes_.substr(offset + 1, length);
    }
    // S[n] as UTF-8, cut to n bytes when the legacy decoding made it longer.
    std::optional<std::string> Text(size_t offset, size_t n) const {
        const auto raw = RawText(offset, n);
        if (!raw) return std::nullopt;
        return std::string(Utf8CutBytes(DecodeExternalText(*raw), n));
    }

private:
    std::string_view bytes_;
};

// Starts with a whole record of zeros and overwrites fields in place, so the length stays fixed
// and the fields can be written in whatever order.
class TRecordWriter {
public:
    TRecordWriter() : bytes_(kConfigRecordSize, '\0') {}

    void Bool(size_t offset, bool value) { bytes_[offset] = value ? 1 : 0; }
    void Byte(size_t offset, uint8_t value) { bytes_[offset] = static_cast<char>(value); }
    void Int(size_t offset, int32_t value) {
        const auto bits = static_cast<uint32_t>(value);
        for (size_t k = 0; k < 4; ++k) Byte(offset + k, static_cast<uint8_t>(bits >> (8 * k)));
    }
    void RawText(size_t offset, size_t n, std::string_view text) {
        // Cut before the length is stored, so the length byte matches the text. The widest field
        // holds 200 bytes, which fits in one byte.
        text = text.substr(0, n);
        Byte(offset, static_cast<uint8_t>(text.size()));
        // As many bytes are replaced as are put in, so nothing behind the field moves. What lies
        // between the text and the field's end stays zero.
        bytes_.replace(offset + 1, text.size(), text);
    }
    // The cut between characters comes first; RawText alone could split one in the middle.
    void Text(size_t offset, size_t n, std::string_view text) { RawText(offset, n, Utf8CutBytes(text, n)); }
    // Moves the buffer out, so the writer is finished after this call.
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

std::optional<TFontRecord> ReadFont(const TRecordReader& in, size_t offset) {
    TFontRecord font;
    // Heights may be negative, as the default of -11 is, so the range reaches equally far to both
    // sides of zero.
    font.Height = std::clamp(in.Int(offset + at::font::Height), -kMaxFontMeasure, kMaxFontMeasure);
    auto name = in.Text(offset + at::font::Name, kFontNameChars);
    // An overlong name length is the one thing that makes a font unreadable; numbers are brought
    // into range instead.
    if (!name) return std::nullopt;
    font.Name = std::move(*name);
    font.Size = std::clamp(in.Int(offset + at::font::Size), -kMaxFontMeasure, kMaxFontMeasure);
    font.Style = in.Byte(offset + at::font::Style) & kFontStyleBits;
    font.Color = in.Int(offset + at::font::Color);
    return font;
}

void WriteFont(TRecordWriter& out, size_t offset, const TFontRecord& font) {
    out.Int(offset + at::font::Height, font.Height);
    out.Text(offset + at::font::Name, kFontNameChars, font.Name);
    out.Int(offset + at::font::Size, font.Size);
    out.Byte(offset + at::font::Style, font.Style & kFontStyleBits);
    out.Int(offset + at::font::Color, font.Color);
}

TPanelOptions ReadPanelOptions(const TRecordReader& in, size_t offset) {
    TPanelOptions options{in.Bool(offset), in.Bool(offset + 1), in.Bool(offset + 2), in.Bool(offset + 3),
                          in.Bool(offset + 4)};
    // Indexin is a switch of its own and stays out of the radio set. If OnDb_E and OnDb_A are both
    // on, OnDb_A is kept.
    KeepLastChecked({&options.OnDb_E, &options.OnDb_E_P, &options.OnDb_A_P, &options.OnDb_A});
    return options;
}

void WritePanelOptions(TRecordWriter& out, size_t offset, const TPanelOptions& options) {
    // The order is the file's order and has to match the one in ReadPanelOptions.
    const bool values[] = {options.Indexin, options.OnDb_E, options.OnDb_E_P, options.OnDb_A_P, options.OnDb_A};
    for (size_t k = 0; k < std::size(values); ++k) out.Bool(offset + k, values[k]);
}

std::optional<TPanelRecord> ReadPanel(const TRecordReader& in, size_t fontOffset, size_t optionsOffset) {
    auto font = ReadFont(in, fontOffset);
    if (!font) return std::nullopt;
    return TPanelRecord{std::move(*font), ReadPanelOptions(in, optionsOffset)};
}

// Unlike the radio sets, the first flag that is set wins here, and with none set the first
// playlist shows.
TPlaylistTab ReadVisibleTab(const TRecordReader& in) {
    if (in.Bool(at::Tabs)) return TPlaylistTab::PL1;
    if (in.Bool(at::Tabs + 1)) return TPlaylistTab::CD;
    if (in.Bool(at::Tabs + 2)) return TPlaylistTab::PL2;
    return TPlaylistTab::PL1;
}

// The texts of the record, every one checked before anything else is read.
struct TRecordTexts {
    std::string gPath_Apollo, gPath_Foobar, NightVolume, ePath_Copy, LastCdId, EqFileName, LibraryTag;
    std::string_view ReservedText;
    std::array<std::string, kIntervalEdits + kShareEdits> Edits;
};

std::optional<TRecordTexts> ReadTexts(const TRecordReader& in) {
    TRecordTexts texts;
    // Each entry ties a target to its offset and its greatest length, so one loop reads them all
    // and one overlong text refuses the record.
    const struct {
        std::string* text;
        size_t offset;
        size_t n;
    } fields[] = {
        {&texts.gPath_Apollo, at::gPath_Apollo, kPathChars}, {&texts.gPath_Foobar, at::gPath_Foobar, kPathChars},
        {&texts.NightVolume, at::O_Run_NM_Vol, kEditChars},  {&texts.ePath_Copy, at::ePath_Copy, kPathChars},
        {&texts.LastCdId, at::LastCdId, kPathChars},         {&texts.EqFileName, at::EqFileName, kPathChars},
        {&texts.LibraryTag, at::LibraryTag, kPathChars},
    };
    for (const auto& field : fields) {
        auto text = in.Text(field.offset, field.n);
        if (!text) return std::nullopt;
        *field.text = std::move(*text);
    }
    for (size_t k = 0; k < texts.Edits.size(); ++k) {
        auto text = in.Text(at::Edits + k * kEditStride, kEditChars);
        // An edit without a digit refuses the whole record; LooseStrToFloat could make no number
        // of it. IsStorableEditText is the matching test for the writing side.
        if (!text || !HasDigit(*text)) return std::nullopt;
        texts.Edits[k] = std::move(*text);
    }
    // Read without decoding, so that writing the record again returns the same bytes.
    const auto reserved = in.RawText(at::ReservedText, kPathChars);
    if (!reserved) return std::nullopt;
    texts.ReservedText = *reserved;
    return texts;
}

}  // namespace

TConfigRecord DefaultConfigRecord() {
    TConfigRecord r;
    r.En_Fmod = false;
    r.En_Bass = true;
    r.En_Apollo = false;
    r.En_Foobar = false;
    r.gPath_Apollo = "";
    r.gPath_Foobar = "";
    r.GLanguage = 1;  // English
    r.O_Run_Playlist = kRunPlaylistPlaySong;
    r.O_Run_Refresh = false;
    r.O_Run_Position = 0;  // last position
    r.O_Run_Size = kRunSizeLast;
    r.O_Run_Kiind = 0;
    r.O_Run_Volume = 0;  // last value
    r.O_Run_NM_Vol = 0;
    r.O_Run_ScanAndClearLibrury = true;
    r.Art_Pnl_Distribution = 0;  // Russian and English artists apart
    r.Art_Pnl_Orientation = 0;   // Russian left
    // Every list in the form's font, light grey on the dark skin; a double-click adds at the
    // end and plays, and lines are numbered.
    const TFontRecord listFont{-11, "MS Sans Serif", 8, 0, 0xCCC8C8};
    const TPanelOptions panelOptions{true, false, true, false, false};
    r.Left = r.Right = r.Albom = r.Song = TPanelRecord{listFont, panelOptions};
    r.Playlist = listFont;
    r.Playlist_F_P_Color = 0x8EF7A8;  // red 168, green 247, blue 142
    r.PlayList_Indexin = true;
    r.Name_PlayList_T = true;
    r.Name_PlayList_A_T = false;
    r.ePath_Copy = "";
    r.S_Copy_Artist = 0;  // artist folder
    r.S_Copy_Albom = 1;   // year - album folder
    r.S_Copy_Title = 2;   // artist - title
    r.Intervals = {"0", "33", "66", "4", "7", "7"};
    r.Shares = {"0", "0", "0", "0", "0"};
    // Albums by year, songs by number, searching artists anywhere in the name, shuffling the
    // whole library, repeat of one song.
    r.MenuChecks = {};
    // A name missing from the table gets an index one past the end, so at() throws here and does
    // not set a wrong check.
    for (std::string_view checked : {"mByyear", "mByNomSong", "mArtist", "mConsistof", "mShuffLib", "mRepeatOneSong"})
        r.MenuChecks.at(MenuCheckIndex(checked)) = true;
    r.AnalyserOn = false;
    r.VisibleTab = TPlaylistTab::PL1;
    r.WindowLeft = 100;
    r.WindowTop = 80;
    r.NormalWidth = 692;  // the form's size
    r.NormalHeight = 513;
    r.NormalLeft = 100;
    r.NormalTop = 80;
    r.FullScreenOn = false;
    r.ExtraWidth = 0;
    r.ExtraHeight = 0;
    // Half of the scale, which ends at kMaxVolume.
    r.Volume = 500;
    r.LastCdId = "";
    r.ReservedText = "";
    r.EqFileName = std::string(kDefaultEqFileName);
    r.LibraryTag = "LB1";
    r.EqEnabled = false;
    return r;
}

std::optional<TConfigRecord> DecodeConfigRecord(std::string_view bytes) {
    // A longer file is accepted and only its first record is used; a shorter one could not be read
    // by offset.
    if (bytes.size() < kConfigRecordSize) return std::nullopt;
    const TRecordReader in(bytes.substr(0, kConfigRecordSize));
    auto texts = ReadTexts(in);
    if (!texts) return std::nullopt;
    int32_t nightVolume = 0;
    // The night volume is stored as text. Text that is no number refuses the record, while a
    // number out of range is corrected further down: "250" becomes 100.
    if (!TryStrToInt(texts->NightVolume, nightVolume)) return std::nullopt;
    auto left = ReadPanel(in, at::LeftFont, at::LeftOptions);
    auto right = ReadPanel(in, at::RightFont, at::RightOptions);
    auto albom = ReadPanel(in, at::AlbomFont, at::AlbomOptions);
    auto song = ReadPanel(in, at::SongFont, at::SongOptions);
    auto playlist = ReadFont(in, at::PlaylistFont);
    // Past this point nothing can refuse the record, so r is filled without further checks for
    // failure.
    if (!left || !right || !albom || !song || !playlist) return std::nullopt;

    TConfigRecord r;
    r.En_Fmod = in.Bool(at::En_Fmod);
    r.En_Bass = in.Bool(at::En_Fmod + 1);
    r.En_Apollo = in.Bool(at::En_Fmod + 2);
    r.En_Foobar = in.Bool(at::En_Fmod + 3);
    // At most one player stays on; with both En_Bass and En_Foobar set, En_Foobar is kept.
    KeepLastChecked({&r.En_Fmod, &r.En_Bass, &r.En_Apollo, &r.En_Foobar});
    r.gPath_Apollo = std::move(texts->gPath_Apollo);
    r.gPath_Foobar = std::move(texts->gPath_Foobar);
    r.GLanguage = ClampIndex(in.Int(at::GLanguage), kLanguageItems);
    r.O_Run_Playlist = ClampIndex(in.Int(at::O_Run_Playlist), kRunPlaylistItems);
    r.O_Run_Refresh = in.Bool(at::O_Run_Refresh);
    r.O_Run_Position = ClampIndex(in.Int(at::O_Run_Position), kRunPositionItems);
    r.O_Run_Size = ClampIndex(in.Int(at::O_Run_Size), kRunSizeItems);
    r.O_Run_Kiind = ClampIndex(in.Int(at::O_Run_Kiind), kRunKindItems);
    r.O_Run_Volume = ClampIndex(in.Int(at::O_Run_Volume), kRunVolumeItems);
    r.O_Run_NM_Vol = std::clamp(nightVolume, 0, kMaxNightVolume);
    r.O_Run_ScanAndClearLibrury = in.Bool(at::O_Run_ScanAndClearLibrury);
    r.Art_Pnl_Distribution = ClampIndex(in.Int(at::Art_Pnl_Distribution), kArtistDistributionItems);
    r.Art_Pnl_Orientation = ClampIndex(in.Int(at::Art_Pnl_Orientation), kArtistOrientationItems);
    r.Left = std::move(*left);
    r.Right = std::move(*right);
    r.Albom = std::move(*albom);
    r.Song = std::move(*song);
    r.Playlist = std::move(*playlist);
    r.Playlist_F_P_Color = in.Int(at::Playlist_F_P_Color);
    r.PlayList_Indexin = in.Bool(at::PlayList_Indexin);
    r.Name_PlayList_T = in.Bool(at::PlayList_Indexin + 1);
    r.Name_PlayList_A_T = in.Bool(at::PlayList_Indexin + 2);
    KeepLastChecked({&r.Name_PlayList_T, &r.Name_PlayList_A_T});
    r.ePath_Copy = std::move(texts->ePath_Copy);
    r.S_Copy_Artist = ClampIndex(in.Int(at::S_Copy_Artist), kCopyArtistItems);
    r.S_Copy_Albom = ClampIndex(in.Int(at::S_Copy_Albom), kCopyAlbumItems);
    r.S_Copy_Title = ClampIndex(in.Int(at::S_Copy_Title), kCopyTitleItems);
    // The edits lie in the file as one row: the intervals first, then the shares. Both moves must
    // split it at kIntervalEdits.
    std::move(texts->Edits.begin(), texts->Edits.begin() + kIntervalEdits, r.Intervals.begin());
    std::move(texts->Edits.begin() + kIntervalEdits, texts->Edits.end(), r.Shares.begin());
    // The table leaves 25 bytes between MenuChecks at 1177 and Analyser at 1202, so no more checks
    // than that fit.
    for (size_t k = 0; k < kMenuChecks; ++k) r.MenuChecks[k] = in.Bool(at::MenuChecks + k);
    // Only the value 1 means on here, whereas Bool takes every nonzero byte.
    r.AnalyserOn = in.Byte(at::Analyser) == 1;
    r.VisibleTab = ReadVisibleTab(in);
    r.WindowLeft = ClampCoordinate(in.Int(at::WindowLeft));
    r.WindowTop = ClampCoordinate(in.Int(at::WindowTop));
    // The four numbers from NormalBounds on are width, height, left and top, in that order.
    r.NormalWidth = ClampCoordinate(in.Int(at::NormalBounds));
    r.NormalHeight = ClampCoordinate(in.Int(at::NormalBounds + 4));
    r.NormalLeft = ClampCoordinate(in.Int(at::NormalBounds + 8));
    r.NormalTop = ClampCoordinate(in.Int(at::NormalBounds + 12));
    r.FullScreenOn = in.Bool(at::FullScreenOn);
    r.ExtraWidth = ClampCoordinate(in.Int(at::ExtraWidth));
    r.ExtraHeight = ClampCoordinate(in.Int(at::ExtraHeight));
    r.Volume = std::clamp(in.Int(at::Volume), 0, kMaxVolume);
    r.LastCdId = std::move(texts->LastCdId);
    r.ReservedText = std::string(texts->ReservedText);
    // An unusable name is replaced by the default and does not cost the user the other settings.
    r.EqFileName =
        IsUsableEqFileName(texts->EqFileName) ? std::move(texts->EqFileName) : std::string(kDefaultEqFileName);
    // An unknown tag falls back to "LB1" in the same way.
    r.LibraryTag = IsLibraryTag(texts->LibraryTag) ? std::move(texts->LibraryTag) : "LB1";
    r.EqEnabled = in.Bool(at::EqEnabled);
    return r;
}

std::string EncodeConfigRecord(const TConfigRecord& r) {
    TRecordWriter out;
    out.Bool(at::En_Fmod, r.En_Fmod);
    out.Bool(at::En_Fmod + 1, r.En_Bass);
    out.Bool(at::En_Fmod + 2, r.En_Apollo);
    out.Bool(at::En_Fmod + 3, r.En_Foobar);
    out.Text(at::gPath_Apollo, kPathChars, r.gPath_Apollo);
    out.Text(at::gPath_Foobar, kPathChars, r.gPath_Foobar);
    out.Int(at::GLanguage, r.GLanguage);
    out.Int(at::O_Run_Playlist, r.O_Run_Playlist);
    out.Bool(at::O_Run_Refresh, r.O_Run_Refresh);
    out.Int(at::O_Run_Position, r.O_Run_Position);
    out.Int(at::O_Run_Size, r.O_Run_Size);
    out.Int(at::O_Run_Kiind, r.O_Run_Kiind);
    out.Int(at::O_Run_Volume, r.O_Run_Volume);
    // Written as decimal text in a field of ten characters, the form DecodeConfigRecord parses.
    out.Text(at::O_Run_NM_Vol, kEditChars, IntToStr(r.O_Run_NM_Vol));
    out.Bool(at::O_Run_ScanAndClearLibrury, r.O_Run_ScanAndClearLibrury);
    out.Int(at::Art_Pnl_Distribution, r.Art_Pnl_Distribution);
    out.Int(at::Art_Pnl_Orientation, r.Art_Pnl_Orientation);
    // Pairs each panel with its two offsets. The panels are held by reference, so r must not be
    // moved from or go away before the loop ends.
    const struct {
        const TPanelRecord& panel;
        size_t font, options;
    } panels[] = {{r.Left, at::LeftFont, at::LeftOptions},
                  {r.Right, at::RightFont, at::RightOptions},
                  {r.Albom, at::AlbomFont, at::AlbomOptions},
                  {r.Song, at::SongFont, at::SongOptions}};
    for (const auto& p : panels) {
        WriteFont(out, p.font, p.panel.Font);
        WritePanelOptions(out, p.options, p.panel.Options);
    }
    WriteFont(out, at::PlaylistFont, r.Playlist);
    out.Int(at::Playlist_F_P_Color, r.Playlist_F_P_Color);
    out.Bool(at::PlayList_Indexin, r.PlayList_Indexin);
    out.Bool(at::PlayList_Indexin + 1, r.Name_PlayList_T);
    out.Bool(at::PlayList_Indexin + 2, r.Name_PlayList_A_T);
    out.Text(at::ePath_Copy, kPathChars, r.ePath_Copy);
    out.Int(at::S_Copy_Artist, r.S_Copy_Artist);
    out.Int(at::S_Copy_Albom, r.S_Copy_Albom);
    out.Int(at::S_Copy_Title, r.S_Copy_Title);
    for (size_t k = 0; k < kIntervalEdits; ++k) out.Text(at::Edits + k * kEditStride, kEditChars, r.Intervals[k]);
    // The shares follow the intervals without a gap: after six intervals the first share goes to
    // 1056 + 6 * 11 = 1122.
    for (size_t k = 0; k < kShareEdits; ++k)
        out.Text(at::Edits + (kIntervalEdits + k) * kEditStride, kEditChars, r.Shares[k]);
    for (size_t k = 0; k < kMenuChecks; ++k) out.Bool(at::MenuChecks + k, r.MenuChecks[k]);
    out.Byte(at::Analyser, r.AnalyserOn ? 1 : 0);
    // The three comparisons set at most one flag, so ReadVisibleTab finds the same tab again.
    out.Bool(at::Tabs, r.VisibleTab == TPlaylistTab::PL1);
    out.Bool(at::Tabs + 1, r.VisibleTab == TPlaylistTab::CD);
    out.Bool(at::Tabs + 2, r.VisibleTab == TPlaylistTab::PL2);
    out.Int(at::WindowLeft, r.WindowLeft);
    out.Int(at::WindowTop, r.WindowTop);
    out.Int(at::NormalBounds, r.NormalWidth);
    out.Int(at::NormalBounds + 4, r.NormalHeight);
    out.Int(at::NormalBounds + 8, r.NormalLeft);
    out.Int(at::NormalBounds + 12, r.NormalTop);
    out.Bool(at::FullScreenOn, r.FullScreenOn);
    out.Int(at::ExtraWidth, r.ExtraWidth);
    out.Int(at::ExtraHeight, r.ExtraHeight);
    out.Int(at::Volume, r.Volume);
    out.Text(at::LastCdId, kPathChars, r.LastCdId);
    // RawText and not Text, because these bytes were never decoded and need not be UTF-8.
    out.RawText(at::ReservedText, kPathChars, r.ReservedText);
    out.Text(at::EqFileName, kPathChars, r.EqFileName);
    out.Text(at::LibraryTag, kPathChars, r.LibraryTag);
    out.Bool(at::EqEnabled, r.EqEnabled);
    return out.Take();
}

// Tests the text as it will be stored, after the cut: ten spaces followed by a 5 fails, since the
// digit would be lost. A text that fails would make the next read refuse the whole record.
bool IsStorableEditText(std::string_view text) { return HasDigit(Utf8CutBytes(text, kEditChars)); }

// An unknown name gives the number of names, one past the last valid index, so the result has to
// be checked or used through at().
size_t MenuCheckIndex(std::string_view name) {
    return size_t(std::find(kMenuCheckNames.begin(), kMenuCheckNames.end(), name) - kMenuCheckNames.begin());
}

// The night volume runs to 100 and the ordinary one to 1000, hence the factor: 35 starts at 350.
int32_t StartVolume(const TConfigRecord& record) {
    return record.O_Run_Volume == kRunVolumeNightMode ? record.O_Run_NM_Vol * 10 : record.Volume;
}

// Keeps the digits and the first comma or point and drops every other character, signs included:
// "1 234,5 ms" gives 1234.5, "1.2.3" gives 1.23 and "-4" gives 4.
double LooseStrToFloat(std::string_view text) {
    std::string number;
    bool separator = false;
    bool digits = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            number += c;
            digits = true;
        } else if ((c == ',' || c == '.') && !separator) {
            // Both marks turn into the separator in force, the one TryStrToFloat is expected to
            // take, so a text written with either can be read.
            number += DecimalSeparator();
            separator = true;
        }
    }
    double value = 0;
    // Without a digit there is no number, so an empty text or a lone comma throws. The message
    // quotes the text as given, not the filtered one.
    if (!digits || !TryStrToFloat(number, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}
