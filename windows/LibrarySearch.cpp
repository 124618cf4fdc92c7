#include "windows/LibrarySearch.h"

#include <algorithm>

#include "platform/win/CodePage.h"
#include "platform/win/Collation.h"

namespace {

constexpr size_t kAnywhereLimit = 10000;  // characters

// Whether the pattern stands in the text at a character position from 1 to limit.
bool MatchesWithin(std::string_view text, std::string_view pattern, size_t limit) {
    if (limit == 1) return text.starts_with(pattern);
    const size_t at = text.find(pattern);
    if (at == std::string_view::npos) return false;
    // A byte offset below the limit is a character position below it too.
    return at < limit || Utf8Length(text.substr(0, at)) < limit;
}

}  // namespace

std::string SearchLowerCase(std::string_view text) { return Utf8LowerCase(text, TCollator::User().LocaleName()); }

const std::string& TLoweredColumn::Of(size_t row, const std::string& text) {
    if (row >= entries_.size()) entries_.resize(row + 1);
    Entry& entry = entries_[row];
    if (entry.source != text) {
        entry.source = text;
        entry.lowered = SearchLowerCase(text);
    }
    return entry.lowered;
}

void FilterRows(const masTag& rows, int32_t count, int column, std::string_view pattern, std::string_view mode,
                masTag& outRows, int32_t& outCount, TLoweredColumn* lowered) {
    count = std::clamp<int32_t>(count, 0, int32_t(rows.size()) - 1);
    if (outRows.size() < size_t(count) + 2) outRows.resize(size_t(count) + 2);
    const size_t limit = mode == kModeStartsWith ? 1 : kAnywhereLimit;
    const std::string needle = SearchLowerCase(pattern);
    int32_t found = 0;
    if (!needle.empty()) {
        for (int32_t i = 1; i <= count; ++i) {
            const std::string& text = rows[size_t(i)][size_t(column)];
            const bool match = lowered ? MatchesWithin(lowered->Of(size_t(i), text), needle, limit)
                                       : MatchesWithin(SearchLowerCase(text), needle, limit);
            if (!match) continue;
            // An output row never lies after the row read, so rows may be outRows.
            if (++found != i || &outRows != &rows) outRows[size_t(found)] = rows[size_t(i)];
        }
    }
    outCount = found;
}

TArtistSide ArtistResultSide(std::string_view pattern) {
    size_t pos = 0;
    const char32_t first = pattern.empty() ? 0 : Utf8Next(pattern, pos);
    if ((first >= U'A' && first <= U'z') || (first >= U'0' && first <= U'9')) return TArtistSide::English;
    if (IsCyrillicLetter(first)) return TArtistSide::Russian;
    return TArtistSide::Neither;
}
