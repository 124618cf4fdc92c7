/*
 * Holds the tables behind the library panels and fills, sorts and picks from them. An artist's
 * name leads through ArtistRows to a song file, LoadArtistSongs reads that file into SongRows,
 * CollectAlbumRows derives the albums from it, and SelectAlbum copies one album's songs into
 * AlbumSongRows. The tables are globals shared with the windows, so each step relies on the one
 * before having run. Rows count from 1, and the separate counts, not the vector sizes, tell how
 * many are in use.
 */
#include "windows/PanelTables.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include <unordered_map>
#include <utility>

#include "library/LibraryFiles.h"
#include "platform/win/CodePage.h"
#include "platform/win/Collation.h"
#include "platform/win/Conversions.h"
#include "platform/win/TextFile.h"
#include "windows/ExchangeSort.h"
#include "controls/TimeText.h"

masTag ArtistRows;
int32_t ArtistCount = 0;
masTag SongRows;
int32_t SongCount = 0;
masTag AlbumRows;
int32_t AlbumCount = 0;
masTag AlbumSongRows;
int32_t AlbumSongCount = 0;
masTag AllSongRows;
int32_t AllSongCount = 0;
bool AllSongRowsStale = true;
std::string ActiveArtistName;
std::string ActiveAlbumName;
std::filesystem::path ArtistRowsFolder;
std::array<bool, 5> PanelNumbered{};

namespace {

constexpr int kAlbumName = 1;
constexpr int kAlbumYear = 2;
constexpr std::string_view kNoYear = "0000";

// Grows a table so that row `row` and a spare after it exist.
void EnsureRows(masTag& rows, int32_t row, int32_t grownTo) {
    // grownTo must be at least row + 2, or the row or its spare would still be missing.
    if (size_t(row) + 2 > rows.size()) rows.resize(size_t(grownTo));
}

// Entry i of the result is the number of the row that belongs in row i + 1. The comparison gets
// row numbers, not rows.
template <class Less>
std::vector<int32_t> SortOrder(int32_t count, Less less) {
    return ExchangeSortOrder(count, [&](int32_t a, int32_t b) { return less(a, b); });
}

// Looks up string keys by any text, without a string made for it.
struct TTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using TTextIndex = std::unordered_map<std::string, int32_t, TTextHash, std::equal_to<>>;

// The collation keys of the album rows 1..AlbumCount, each to its first row.
class TAlbumIndex {
public:
    // Starts from the albums already listed, so collecting adds to them. try_emplace keeps the
    // first row when two names share a key.
    TAlbumIndex() : collator_(TCollator::User()) {
        for (int32_t k = 1; k <= AlbumCount; ++k) rows_.try_emplace(collator_.SortKey(AlbumRows[size_t(k)][kAlbumName]), k);
    }
    void Add(std::string_view album, std::string_view year) {
        // A spelling met before needs no collation key.
        if (auto spelled = bySpelling_.find(album); spelled != bySpelling_.end()) return KeepFirstYear(spelled->second, year);
        // The row number offered is the one AppendAlbum fills next, so the key must go in before
        // AlbumCount grows.
        auto [at, added] = rows_.try_emplace(collator_.SortKey(album), AlbumCount + 1);
        bySpelling_.emplace(album, at->second);
        if (added) AppendAlbum(album, year);
        else KeepFirstYear(at->second, year);
    }

    static void AppendAlbum(std::string_view album, std::string_view year) {
        EnsureRows(AlbumRows, AlbumCount + 1, AlbumCount + 10);
        ++AlbumCount;
        AlbumRows[size_t(AlbumCount)].Set({{kAlbumName, album}, {kAlbumYear, year}});
    }
    static void KeepFirstYear(int32_t row, std::string_view year) {
        TSongRow& album = AlbumRows[size_t(row)];
        // The first real year stays: "0000", then "1969", then "1987" leaves 1969.
        if (album[kAlbumYear] == kNoYear) album.Set(kAlbumYear, year);
    }

private:
    const TCollator& collator_;
    TTextIndex rows_;
    TTextIndex bySpelling_;
};

}  // namespace

void ResetPanelTables() {
    ArtistRows.assign(300, TSongRow{});
    SongRows.assign(50, TSongRow{});
    AlbumRows.assign(30, TSongRow{});
    AlbumSongRows.assign(20, TSongRow{});
    AllSongRows.assign(100, TSongRow{});
    ArtistCount = SongCount = AlbumCount = AlbumSongCount = AllSongCount = 0;
    AllSongRowsStale = true;
    ActiveArtistName.clear();
    ActiveAlbumName.clear();
    ArtistRowsFolder.clear();
    PanelNumbered.fill(false);
    DragSourceKind = PanelPressedLine = SongHoverLine = PlaylistHoverLine = 0;
}

// False means the file could not be opened; the count is then 0.
bool ReadArtistIndex(const std::filesystem::path& file, masTag& rows, int32_t& count, int32_t maxRows) {
    count = 0;
    TTextLineReader reader;
    if (!reader.Open(file)) return false;
    std::string line;
    // The limit is tested first, so no line is read once the table is full.
    while (count < maxRows && reader.ReadLine(line)) {
        if (!HoldsArtistIndexField(line)) continue;
        const int32_t k = count + 1;
        // Doubling keeps copying rare in a long index: with 300 rows, entry 299 needs 301 and the
        // table grows to 600.
        EnsureRows(rows, k, std::max<int32_t>(k + 2, int32_t(rows.size()) * 2));
        const TArtistIndexEntry entry = SplitArtistIndexLine(line);
        rows[size_t(k)].Set({{0, entry.artist}, {1, entry.fileName}});
        count = k;
    }
    return true;
}

// Up to `most` lines of the reader copied out of it, so that they can be made rows together.
class TLineBatch {
public:
    bool Read(TTextLineReader& reader, size_t most) {
        text_.clear();
        ends_.clear();
        std::string_view line;
        while (ends_.size() < most && reader.ReadLine(line)) {
            text_.append(line);
            // Only end offsets are kept while reading, because text_ may move as it grows and
            // would leave earlier views dangling.
            ends_.push_back(text_.size());
        }
        lines_.clear();
        // Each line starts where the last one ended: "ab" and "cde" give ends 2 and 5, so the
        // views cover 0 to 2 and 2 to 5. They hold until the next Read.
        for (size_t i = 0, start = 0; i < ends_.size(); start = ends_[i++])
            lines_.push_back(std::string_view(text_).substr(start, ends_[i] - start));
        // If the file ends exactly on a full batch, the next call returns an empty one and false.
        return ends_.size() == most;  // more may follow
    }
    std::span<const std::string_view> Lines() const { return lines_; }

private:
    std::string text_;
    std::vector<size_t> ends_;
    std::vector<std::string_view> lines_;
};

void LoadSongFile(masTag& rows, int32_t& count, int32_t& capacity, const std::filesystem::path& file,
                  int32_t maxRows) {
    constexpr size_t kBatchLines = 16384;
    rows.resize(size_t(std::max(capacity, 2)));
    count = 0;
    TTextLineReader reader;
    // The count is already 0 here, so a missing or unreadable file leaves an empty song list, not
    // the last artist's.
    if (file.filename().empty() || !reader.Open(file)) return;
    TLineBatch batch;
    std::vector<std::optional<TSongRow>> made;
    bool more = true;
    while (count < maxRows && more) {
        more = batch.Read(reader, kBatchLines);
        SongRowsOf(batch.Lines(), made);
        for (std::optional<TSongRow>& row : made) {
            // Lines that gave no song are skipped and do not count towards maxRows.
            if (!row) continue;
            if (count == maxRows) break;
            const int32_t k = count + 1;
            // Keeps a spare row after the last: with capacity 50, song 49 raises it to 59. The
            // caller's capacity is updated too.
            if (k + 2 > capacity) {
                capacity = k + 10;
                rows.resize(size_t(capacity));
            }
            rows[size_t(k)] = std::move(*row);
            count = k;
        }
    }
}

std::string FindArtistFile(std::string_view name) {
    // Searched from the end, so the last of several equal names wins. The comparison is exact.
    for (int32_t k = ArtistCount; k >= 1; --k)
        if (ArtistRows[size_t(k)][0] == name) return std::string(ArtistRows[size_t(k)][1]);
    return {};
}

void LoadArtistSongs(const std::string& name) {
    // The listed albums belong to the last artist. AlbumSongCount is not touched here; PressArtist
    // clears it.
    AlbumCount = 0;
    ActiveArtistName = name;
    const std::string file = FindArtistFile(name);
    int32_t capacity = int32_t(SongRows.size());
    LoadSongFile(SongRows, SongCount, capacity, file.empty() ? std::filesystem::path() : ArtistRowsFolder / file);
    int32_t untracked = -2;
    SortTrackRows(SongRows, SongCount, scTitle, untracked);
}

void SelectAlbum(const std::string& name) {
    ActiveAlbumName = name;
    int32_t copied = 0;
    for (int32_t k = 1; k <= SongCount; ++k) {
        const TSongRow& song = SongRows[size_t(k)];
        if (song[scAlbum] != name) continue;
        ++copied;
        // Grows before the write, with 100 rows to spare.
        if (size_t(copied) + 1 > AlbumSongRows.size()) AlbumSongRows.resize(size_t(copied) + 100);
        AlbumSongRows[size_t(copied)] = song;
    }
    // With no match this is 0, and the song panel falls back to all of SongRows.
    AlbumSongCount = copied;
}

// Adds a single album by walking the list, without the index that CollectAlbumRows builds for
// many.
void AddAlbumRow(std::string_view album, std::string_view year) {
    const TCollator& collator = TCollator::User();
    for (int32_t k = 1; k <= AlbumCount; ++k)
        if (collator.Equal(AlbumRows[size_t(k)][kAlbumName], album)) return TAlbumIndex::KeepFirstYear(k, year);
    TAlbumIndex::AppendAlbum(album, year);
}

// Reads the first n rows of SongRows, so n must not pass the loaded songs. With both flags set the
// name order is the final one.
void CollectAlbumRows(int32_t n, bool byYear, bool byName) {
    TAlbumIndex albums;
    for (int32_t k = 1; k <= n; ++k) albums.Add(SongRows[size_t(k)][scAlbum], SongRows[size_t(k)][scYear]);
    if (byYear) SortAlbumRows(kAlbumYear);
    if (byName) SortAlbumRows(kAlbumName);
}

void SortAlbumRows(int column) {
    const auto order = SortOrder(AlbumCount, [column](int32_t a, int32_t b) {
        return AlbumRows[size_t(a)][size_t(column)] < AlbumRows[size_t(b)][size_t(column)];
    });
    // The rows are copied out first, since writing them back in place would overwrite rows still
    // to be read.
    std::vector<TSongRow> moved;
    moved.reserve(order.size());
    for (int32_t from : order) moved.push_back(AlbumRows[size_t(from)]);
    for (size_t i = 0; i < moved.size(); ++i)
        AlbumRows[i + 1].Set({{kAlbumName, moved[i][kAlbumName]}, {kAlbumYear, moved[i][kAlbumYear]}});
}

// tracked goes in as a row number from before the sort and comes back as TrackedAfterSort gives
// it.
void SortTrackRows(masTag& rows, int32_t count, int column, int32_t& tracked) {
    const auto order = SortOrder(count, [&rows, column](int32_t a, int32_t b) {
        return rows[size_t(a)][size_t(column)] < rows[size_t(b)][size_t(column)];
    });
    ApplySortOrder(rows, order);
    tracked = TrackedAfterSort(order, tracked);
}

void SortTracksByNumber(masTag& rows, int32_t count) {
    std::vector<int32_t> numbers(size_t(std::max(count, 0)) + 1);
    // Compared as numbers, 2 comes before 10, which text order would reverse. A track number that
    // is missing or not a number counts as 0.
    for (int32_t k = 1; k <= count; ++k) numbers[size_t(k)] = StrToIntDef(rows[size_t(k)][scTrackNumber], 0);
    ApplySortOrder(rows, SortOrder(count, [&numbers](int32_t a, int32_t b) { return numbers[size_t(a)] < numbers[size_t(b)]; }));
}

// The first Latin or Cyrillic letter decides and anything before it is skipped: "7 Б" is true, "A
// Б" is false, and a text with neither is false.
bool IsRussianArtist(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        const char32_t c = Utf8Next(text, at);
        if (IsLatinLetter(c)) return false;
        if (IsCyrillicLetter(c)) return true;
    }
    return false;
}

int32_t PanelScrollMaximum(int32_t lines, int height, int lineHeight) {
    // 100 lines of height 20 in a 200 high box give 100 - 10 + 1 = 91. A list much shorter than
    // its box gives a negative number.
    return lines - int32_t(Round(double(height) / lineHeight)) + 1;
}

// Must use the same test as SongPanelCount(), or the count would belong to the other table.
masTag& SongPanelRows() { return AlbumSongCount != 0 ? AlbumSongRows : SongRows; }
int32_t SongPanelCount() { return AlbumSongCount != 0 ? AlbumSongCount : SongCount; }

std::string SongHintText(const TSongRow& row) {
    std::string text;
    for (int column : {scArtist, scAlbum, scTitle}) text.append(row[size_t(column)]).append(" - ");
    return text.append(FormatMsTime(row[scDuration])).append(" - ").append(row[scBitRate]).append(" kbps");
}

int32_t InsertionPoint(TDblClickAction action, int32_t count, int32_t current) {
    const bool atEnd = action == TDblClickAction::AddToEnd || action == TDblClickAction::AddToEndAndPlay;
    // With 10 tracks and track 3 current, the end is row 11 and after the current track is row 4.
    return atEnd ? count + 1 : current + 1;
}

bool ActionPlays(TDblClickAction action) {
    return action == TDblClickAction::AddToEndAndPlay || action == TDblClickAction::AddAfterCurrentAndPlay;
}

// Holds a TPanelKind; 0 until a panel is pressed.
int32_t DragSourceKind = 0;
int32_t PanelPressedLine = 0;
int32_t SongHoverLine = 0;
int32_t PlaylistHoverLine = 0;

TPanelRows PanelInsertRows(TPanelKind kind, int32_t songLine) {
    switch (kind) {
    case pkLeftArtists:
    case pkRightArtists: return {&SongRows, 1, SongCount};
    case pkAlbums: return {&AlbumSongRows, 1, AlbumSongCount};
    case pkSongs:
        // A line outside the songs on show gives an empty range, which InsertPanelRows drops.
        if (songLine < 1 || songLine > SongPanelCount()) return {};
        return {&SongPanelRows(), songLine, songLine};
    }
    return {};
}
