#pragma once
// Song rows and song lines: a song is twelve text fields; as text it is the fields in order, each
// followed by its separator word, with no quoting ("Abc endart Def endalb ... endfln ").
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/SharedBytes.h"

// Columns of a song row; 0 to 11 are also the fields of a song line.
enum TSongColumn : int {
    scArtist,
    scAlbum,
    scTitle,
    scYear,
    scGenre,
    scTrackNumber,
    scBitRate,
    scDuration,     // milliseconds
    scSampleRate,
    scChannelMode,
    scPath,
    scFileSize,     // bytes
    scSpare,        // never read from or written to a file
};

inline constexpr size_t kSongFieldCount = 12;
inline constexpr size_t kSongColumnCount = 13;

// The texts of a row's 13 columns, to build a row from or to change many columns at once.
using TSongFields = std::array<std::string, kSongColumnCount>;

// A song row: 13 text columns kept in one shared buffer. A copy shares the buffer and costs a
// reference count; changing a column gives the row a buffer of its own, so copies never see each
// other's changes. The empty row (every column empty) holds no memory. As the tables are the GUI
// thread's, all copies of a row stay on one thread (another thread is given the texts).
class TSongRow {
public:
    TSongRow() noexcept = default;
    // Columns 0, 1, ... from the texts (at most 13); the columns after them are empty.
    explicit TSongRow(std::span<const std::string_view> columns);
    explicit TSongRow(std::span<const std::string> columns);
    TSongRow(std::initializer_list<std::string_view> columns) : TSongRow(std::span(columns.begin(), columns.size())) {}
    // The row of a song line: its twelve fields as SplitSongLine gives them, the spare empty.
    static TSongRow FromLine(std::string_view line);

    // The text of a column; empty for a column past the last. Valid while this row is unchanged.
    // Const, so that an assignment to it does not compile instead of doing nothing: Set changes.
    const std::string_view operator[](size_t column) const;
    void Set(size_t column, std::string_view text);
    // Several columns at once: (column, text) pairs.
    void Set(std::initializer_list<std::pair<size_t, std::string_view>> changes);
    std::array<std::string_view, kSongColumnCount> Columns() const;
    TSongFields Fields() const;
    bool Empty() const noexcept { return bytes_.empty(); }

    // The same texts in every column.
    bool operator==(const TSongRow& other) const noexcept { return bytes_.View() == other.bytes_.View(); }
    // Both are copies of one row, unchanged since: their texts are the same and stay so.
    bool SameAs(const TSongRow& other) const noexcept { return bytes_.SameAs(other.bytes_); }

    // The buffer, to keep a row with other shared data; OfBytes takes back only a row's buffer.
    const TSharedBytes& Bytes() const noexcept { return bytes_; }
    static TSongRow OfBytes(TSharedBytes bytes) noexcept;

private:
    TSharedBytes bytes_;
};
void PrintTo(const TSongRow& row, std::ostream* out);

// A table of song rows. Row 0 is always empty; the owner's count says how many rows after it are
// songs, and rows past that are spare. A copy shares the rows' buffers; no copy sees another's
// changes.
using masTag = std::vector<TSongRow>;

inline constexpr std::array<std::string_view, kSongFieldCount> kSongSeparators = {
    " endart ", " endalb ", " endtit ", " endyer ", " endgen ", " endtrk ",
    " endbit ", " enddur ", " endsmr ", " endchm ", " endPth ", " endfln ",
};

// The song line of fields 0 to 11 (a row's spare column is ignored). CR, LF, NUL and the
// character 26 would break the line or end the file for readers: each becomes a blank.
std::string JoinSongFields(std::span<const std::string> fields);
std::string JoinSongFields(const TSongRow& row);
// The same, written into line (its old text is replaced, its buffer kept).
void JoinSongFieldsInto(std::string& line, const TSongRow& row);

// Completes scanned fields in place: an empty artist becomes "Unknown", album "Unsorted", title
// the path; a year with any character but a digit is cleared; an empty track, bit rate, duration
// or file size becomes "0".
void NormalizeSongRecord(std::span<std::string> fields);

// Splits a line by the words, one field per word: field k is the text before the first
// occurrence of word k in what is left; a missing word gives an empty field and cuts 7
// characters off the front of what is left. Fields without a word of their own stay empty.
void SplitSongLineInto(std::string_view line, std::span<const std::string_view> words,
                       std::span<std::string> fields);
// The same as views into line.
void SplitSongLineViews(std::string_view line, std::span<const std::string_view> words,
                        std::span<std::string_view> fields);
std::vector<std::string> SplitSongLine(std::string_view line, std::span<const std::string_view> words,
                                       size_t n);

// Whether a line holds any field, that is one of the words: a line without any splits into
// nothing but empty fields, and no reader makes a row of it.
bool HoldsField(std::string_view line, std::span<const std::string_view> words);
// The same with the twelve song words.
bool HoldsSongField(std::string_view line);
// What the song readers make of a line: its row, or none when it holds no field.
std::optional<TSongRow> SongRowOf(std::string_view line);

// Stores values into columns 0..n-1 of an existing row; other columns and rows are not touched.
// A row outside the table, or more values than columns, changes nothing.
void SetSongRow(masTag& table, size_t row, std::span<const std::string> values);

// The artist of a song line: the text before its first " endart " (empty when it has none).
std::string_view SongArtist(std::string_view line);
