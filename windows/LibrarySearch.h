#pragma once
// The library search's filter: the rows of a table whose column holds a text, at the start of
// the text or anywhere in it, letter case ignored under the case rules of the user's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/SongLines.h"

// The mode words of the search menu's options.
inline constexpr std::string_view kModeStartsWith = "Nachinaetsia s";
inline constexpr std::string_view kModeAnywhere = "Vezde";

// The search's lower case: ICU's rules for the user's locale.
std::string SearchLowerCase(std::string_view text);
void AppendSearchLowerCase(std::string& out, std::string_view text);

// The lower-cased texts of one column of a table, kept per row with the row each came from: a
// table searched again costs one comparison per row, and a row that changed is lower-cased
// afresh. The texts share one buffer.
class TLoweredColumn {
public:
    explicit TLoweredColumn(int column) : column_(column) {}
    int Column() const { return column_; }
    // The column's text of row `index` in lower case; valid until the next call.
    std::string_view Of(size_t index, const TSongRow& row);
    void Clear();

private:
    struct Entry {
        TSongRow row;  // the row lowered, kept so that no other row can take its place unseen
        uint32_t at = 0;
        uint32_t size = 0;
    };
    void Compact();

    int column_;
    std::vector<Entry> entries_;
    std::string texts_;
    size_t waste_ = 0;  // bytes of texts_ no entry uses
};

// Copies the rows 1..count whose column text holds the pattern to rows 1, 2, ... of outRows;
// outCount becomes their number. With "Nachinaetsia s" the pattern must begin the text; with
// any other mode it may begin at any of the first 10000 characters. An empty pattern matches
// nothing. outRows may be rows itself; it is made at least count + 2 rows long. lowered, when
// given for that column, keeps the lower-cased texts of rows for the next search.
void FilterRows(const masTag& rows, int32_t count, int column, std::string_view pattern, std::string_view mode,
                masTag& outRows, int32_t& outCount, TLoweredColumn* lowered = nullptr);

// Which artist panel shows an artist search in two-panel mode, by the pattern's first character:
// the English one for A..z (with the six signs between Z and a) and the digits, the Russian one
// for А..я, neither for anything else (a blank, punctuation, Ё, an empty pattern).
enum class TArtistSide { Neither, English, Russian };
TArtistSide ArtistResultSide(std::string_view pattern);
