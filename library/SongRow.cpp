#include "library/SongRow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace {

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

// Copies of the few bytes of most columns, without a call each.
void CopyText(char* out, std::string_view text) {
    const size_t n = text.size();
    if (n >= 16) {
        std::memcpy(out, text.data(), n);
    } else if (n >= 8) {
        std::memcpy(out, text.data(), 8);
        std::memcpy(out + n - 8, text.data() + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, text.data(), 4);
        std::memcpy(out + n - 4, text.data() + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) out[i] = text[i];
    }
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
            CopyText(out + at, text);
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

