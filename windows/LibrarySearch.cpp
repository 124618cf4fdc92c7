#include "windows/LibrarySearch.h"

#include <algorithm>
#include <cstdint>

#include "platform/win/CodePage.h"
#include "platform/win/Collation.h"

namespace {

constexpr size_t kAnywhereLimit = 10000;  // characters
// The lowered texts of rows that changed stay in the buffer until they are more than this and
// more than half of it.
constexpr size_t kTolerableWaste = 64 * 1024;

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

void AppendSearchLowerCase(std::string& out, std::string_view text) {
    AppendUtf8LowerCase(out, text, TCollator::User().LocaleName());
}

std::string_view TLoweredColumn::Of(size_t index, const TSongRow& row) {
    if (index >= entries_.size()) entries_.resize(index + 1);
    if (!entries_[index].row.SameAs(row)) {
        const std::string_view text = row[size_t(column_)];
        if (texts_.size() + 3 * text.size() > UINT32_MAX) {  // a character lowered takes at most three times its bytes
            Clear();
            entries_.resize(index + 1);
        }
        Entry& entry = entries_[index];
        waste_ += entry.size;
        const size_t at = texts_.size();
        AppendSearchLowerCase(texts_, text);
        entry = {row, uint32_t(at), uint32_t(texts_.size() - at)};
        if (waste_ > kTolerableWaste && waste_ > texts_.size() / 2) Compact();
    }
    const Entry& entry = entries_[index];
    return std::string_view(texts_).substr(entry.at, entry.size);
}

void TLoweredColumn::Clear() {
    entries_.clear();
    texts_.clear();
    waste_ = 0;
}

void TLoweredColumn::Compact() {
    std::string kept;
    kept.reserve(texts_.size() - waste_);
    for (Entry& entry : entries_) {
        const std::string_view text = std::string_view(texts_).substr(entry.at, entry.size);
        entry.at = uint32_t(kept.size());
        kept += text;
    }
    texts_ = std::move(kept);
    waste_ = 0;
}

void FilterRows(const masTag& rows, int32_t count, int column, std::string_view pattern, std::string_view mode,
                masTag& outRows, int32_t& outCount, TLoweredColumn* lowered) {
    count = std::clamp<int32_t>(count, 0, int32_t(rows.size()) - 1);
    if (outRows.size() < size_t(count) + 2) outRows.resize(size_t(count) + 2);
    const size_t limit = mode == kModeStartsWith ? 1 : kAnywhereLimit;
    const std::string needle = SearchLowerCase(pattern);
    int32_t found = 0;
    if (!needle.empty()) {
        if (lowered && lowered->Column() != column) lowered = nullptr;
        for (int32_t i = 1; i <= count; ++i) {
            const TSongRow& row = rows[size_t(i)];
            const bool match = lowered ? MatchesWithin(lowered->Of(size_t(i), row), needle, limit)
                                       : MatchesWithin(SearchLowerCase(row[size_t(column)]), needle, limit);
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
