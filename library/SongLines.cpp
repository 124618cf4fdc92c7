#include "library/SongLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>

#include "platform/win/CodePage.h"

namespace {

constexpr size_t kMissingWordCut = 7;  // characters

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0' || c == 26; }

void AppendField(std::string& line, std::string_view field) {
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

// Field k is the text before word k in what is left of the line.
template <class Field>
void Split(std::string_view line, std::span<const std::string_view> words, std::span<Field> fields) {
    std::string_view rest = line;
    for (size_t k = 0; k < fields.size(); ++k) {
        fields[k] = std::string_view();
        if (k >= words.size()) continue;
        size_t at = FindWord(rest, words[k]);
        if (at == std::string_view::npos) {
            DropCharacters(rest, kMissingWordCut);
            continue;
        }
        fields[k] = rest.substr(0, at);
        rest.remove_prefix(at + words[k].size());
    }
}

template <class Text>
void JoinInto(std::string& line, std::span<const Text> fields) {
    line.clear();
    size_t count = std::min(fields.size(), kSongFieldCount);
    for (size_t k = 0; k < count; ++k) {
        AppendField(line, fields[k]);
        line += kSongSeparators[k];
    }
    for (size_t k = count; k < kSongFieldCount; ++k) line += kSongSeparators[k];
}

// A row's buffer: one byte saying where the texts start, the length of each column (one byte
// below 255, else 255 and the length in four bytes, little-endian), then the texts in order.
// Equal texts always give equal bytes, and a row of empty columns gives no buffer at all. The
// lengths take at most 65 bytes, so their end always fits the first byte.
using TColumnTexts = std::array<std::string_view, kSongColumnCount>;
constexpr unsigned char kLongLength = 255;

size_t LengthBytes(size_t length) { return length < kLongLength ? 1 : 5; }

size_t ReadLength(const unsigned char* data, size_t& at) {
    const size_t first = data[at++];
    if (first != kLongLength) return first;
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= uint32_t(data[at++]) << (8 * i);
    return length;
}

void WriteLength(unsigned char* data, size_t& at, size_t length) {
    if (length < kLongLength) {
        data[at++] = static_cast<unsigned char>(length);
        return;
    }
    data[at++] = kLongLength;
    for (int i = 0; i < 4; ++i) data[at++] = static_cast<unsigned char>(length >> (8 * i));
}

TSharedBytes PackColumns(const TColumnTexts& columns) {
    size_t header = 1, texts = 0;
    for (std::string_view text : columns) {
        header += LengthBytes(text.size());
        texts += text.size();
    }
    if (texts == 0) return {};
    return TSharedBytes::Make(header + texts, [&](char* out) {
        auto* data = reinterpret_cast<unsigned char*>(out);
        size_t at = 0;
        data[at++] = static_cast<unsigned char>(header);
        for (std::string_view text : columns) WriteLength(data, at, text.size());
        for (std::string_view text : columns) {
            if (!text.empty()) std::memcpy(out + at, text.data(), text.size());
            at += text.size();
        }
    });
}

template <class Text>
TColumnTexts FirstColumns(std::span<const Text> texts) {
    TColumnTexts columns{};
    std::copy_n(texts.begin(), std::min(texts.size(), kSongColumnCount), columns.begin());
    return columns;
}

}  // namespace

TSongRow::TSongRow(std::span<const std::string_view> columns) : bytes_(PackColumns(FirstColumns(columns))) {}
TSongRow::TSongRow(std::span<const std::string> columns) : bytes_(PackColumns(FirstColumns(columns))) {}

TSongRow TSongRow::FromLine(std::string_view line) {
    TColumnTexts columns{};
    SplitSongLineViews(line, kSongSeparators, std::span(columns.data(), kSongFieldCount));
    return OfBytes(PackColumns(columns));
}

TSongRow TSongRow::OfBytes(TSharedBytes bytes) noexcept {
    TSongRow row;
    row.bytes_ = std::move(bytes);
    return row;
}

const std::string_view TSongRow::operator[](size_t column) const {
    if (bytes_.empty() || column >= kSongColumnCount) return {};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    size_t at = 1, offset = data[0];
    for (size_t c = 0; c < column; ++c) offset += ReadLength(data, at);
    return {bytes_.data() + offset, ReadLength(data, at)};
}

std::array<std::string_view, kSongColumnCount> TSongRow::Columns() const {
    TColumnTexts columns{};
    if (bytes_.empty()) return columns;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    size_t at = 1, offset = data[0];
    for (std::string_view& text : columns) {
        const size_t length = ReadLength(data, at);
        text = {bytes_.data() + offset, length};
        offset += length;
    }
    return columns;
}

void TSongRow::Set(size_t column, std::string_view text) { Set({{column, text}}); }

void TSongRow::Set(std::initializer_list<std::pair<size_t, std::string_view>> changes) {
    TColumnTexts columns = Columns();
    for (auto [column, text] : changes)
        if (column < kSongColumnCount) columns[column] = text;
    bytes_ = PackColumns(columns);  // the texts may lie in the old buffer: it goes only now
}

TSongFields TSongRow::Fields() const {
    TSongFields fields;
    const TColumnTexts columns = Columns();
    std::copy(columns.begin(), columns.end(), fields.begin());
    return fields;
}

void PrintTo(const TSongRow& row, std::ostream* out) {
    *out << '{';
    const char* joint = "";
    for (std::string_view text : row.Columns()) {
        *out << joint << '"' << text << '"';
        joint = ", ";
    }
    *out << '}';
}

void JoinSongFieldsInto(std::string& line, const TSongRow& row) {
    const TColumnTexts columns = row.Columns();
    JoinInto(line, std::span<const std::string_view>(columns));
}

std::string JoinSongFields(std::span<const std::string> fields) {
    std::string line;
    JoinInto(line, fields);
    return line;
}

std::string JoinSongFields(const TSongRow& row) {
    std::string line;
    JoinSongFieldsInto(line, row);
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

void SplitSongLineViews(std::string_view line, std::span<const std::string_view> words,
                        std::span<std::string_view> fields) {
    Split(line, words, fields);
}

void SplitSongLineInto(std::string_view line, std::span<const std::string_view> words,
                       std::span<std::string> fields) {
    Split(line, words, fields);
}

std::vector<std::string> SplitSongLine(std::string_view line, std::span<const std::string_view> words,
                                       size_t n) {
    std::vector<std::string> fields(n);
    SplitSongLineInto(line, words, fields);
    return fields;
}

void SetSongRow(masTag& table, size_t row, std::span<const std::string> values) {
    if (row >= table.size() || values.size() > kSongColumnCount) return;
    TColumnTexts columns = table[row].Columns();
    std::copy(values.begin(), values.end(), columns.begin());
    table[row] = TSongRow::OfBytes(PackColumns(columns));
}

std::string_view SongArtist(std::string_view line) {
    size_t at = line.find(kSongSeparators[scArtist]);
    return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}
