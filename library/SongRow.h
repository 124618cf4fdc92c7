#pragma once
// Song rows: the 13 text columns of a song (0 to 11 the fields of its song line, 12 a spare) kept
// in one buffer that copies share, and the tables of them.
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iosfwd>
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
// other's changes. The empty row (every column empty) holds no memory. The tables are the GUI
// thread's: the copies of a row are used by one thread at a time (a table read on another thread
// is handed over whole, and a thread that keeps songs of its own is given their texts).
class TSongRow {
public:
    TSongRow() noexcept = default;
    // Columns 0, 1, ... from the texts (at most 13); the columns after them are empty.
    explicit TSongRow(std::span<const std::string_view> columns);
    explicit TSongRow(std::span<const std::string> columns);
    TSongRow(std::initializer_list<std::string_view> columns) : TSongRow(std::span(columns.begin(), columns.size())) {}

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
