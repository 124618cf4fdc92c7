#include "library/SongLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/win/CodePage.h"

namespace {

constexpr size_t kMissingWordCut = 7;  // characters

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0' || c == 26; }

void AppendField(std::string& line, const std::string& field) {
    size_t start = line.size();
    line += field;
    std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), BreaksLine, ' ');
}

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void DefaultWhenEmpty(std::string& field, std::string_view fallback) {
    if (field.empty()) field = fallback;
}

// Drops up to count characters (an invalid byte counts as one) from the front.
void DropCharacters(std::string_view& text, size_t count) {
    size_t pos = 0;
    for (size_t i = 0; i < count && pos < text.size(); ++i) Utf8Next(text, pos);
    text.remove_prefix(pos);
}

// The first occurrence of word in text. Separator words are 8 bytes, compared as one number.
size_t FindWord(std::string_view text, std::string_view word) {
    if (word.size() != sizeof(uint64_t)) return text.find(word);
    if (text.size() < word.size()) return std::string_view::npos;
    uint64_t wanted = 0;
    std::memcpy(&wanted, word.data(), sizeof wanted);
    const char* data = text.data();
    for (size_t i = 0, last = text.size() - word.size(); i <= last; ++i) {
        if (data[i] != word[0]) continue;
        uint64_t here = 0;
        std::memcpy(&here, data + i, sizeof here);
        if (here == wanted) return i;
    }
    return std::string_view::npos;
}

}  // namespace

void JoinSongFieldsInto(std::string& line, std::span<const std::string> fields) {
    line.clear();
    size_t count = std::min(fields.size(), kSongFieldCount);
    // Lines are kept by the ten thousand: one allocation of the right size, not a doubling one.
    size_t length = 0;
    for (size_t k = 0; k < kSongFieldCount; ++k)
        length += (k < count ? fields[k].size() : 0) + kSongSeparators[k].size();
    line.reserve(length);
    for (size_t k = 0; k < count; ++k) {
        AppendField(line, fields[k]);
        line += kSongSeparators[k];
    }
    for (size_t k = count; k < kSongFieldCount; ++k) line += kSongSeparators[k];
}

std::string JoinSongFields(std::span<const std::string> fields) {
    std::string line;
    JoinSongFieldsInto(line, fields);
    return line;
}

void NormalizeSongRecord(std::span<std::string> fields) {
    if (fields.size() < kSongFieldCount) return;
    DefaultWhenEmpty(fields[scArtist], "Unknown");
    DefaultWhenEmpty(fields[scAlbum], "Unsorted");
    DefaultWhenEmpty(fields[scTitle], fields[scPath]);
    if (!AllDigits(fields[scYear])) fields[scYear].clear();
    for (int column : {scTrackNumber, scBitRate, scDuration, scFileSize}) DefaultWhenEmpty(fields[column], "0");
}

void SplitSongLineInto(std::string_view line, std::span<const std::string_view> words,
                       std::span<std::string> fields) {
    std::string_view rest = line;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k >= words.size()) {
            fields[k].clear();
            continue;
        }
        size_t at = FindWord(rest, words[k]);
        if (at == std::string_view::npos) {
            fields[k].clear();
            DropCharacters(rest, kMissingWordCut);
            continue;
        }
        fields[k].assign(rest.substr(0, at));
        rest.remove_prefix(at + words[k].size());
    }
}

std::vector<std::string> SplitSongLine(std::string_view line, std::span<const std::string_view> words,
                                       size_t n) {
    std::vector<std::string> fields(n);
    SplitSongLineInto(line, words, fields);
    return fields;
}

bool HoldsField(std::string_view line, std::span<const std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [line](std::string_view word) { return line.find(word) != line.npos; });
}

bool HoldsSongField(std::string_view line) { return HoldsField(line, kSongSeparators); }

void SetSongRow(masTag& table, size_t row, std::span<const std::string> values) {
    if (row >= table.size() || values.size() > kSongColumnCount) return;
    std::copy(values.begin(), values.end(), table[row].begin());
}

void SetSongRowFromLine(TSongRow& row, std::string_view line) {
    SplitSongLineInto(line, kSongSeparators, std::span(row.data(), kSongFieldCount));
    row[scSpare].clear();
}

std::string_view SongArtist(std::string_view line) {
    size_t at = line.find(kSongSeparators[scArtist]);
    return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}
