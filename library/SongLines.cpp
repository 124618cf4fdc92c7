#include "library/SongLines.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <thread>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/win/CodePage.h"

namespace {

constexpr size_t kMissingWordCut = 7;  // characters

bool BreaksLine(char c) { return c == '\r' || c == '\n' || c == '\0' || c == 26; }

uint64_t Load8(const char* data) {
    uint64_t value = 0;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Whether the text holds a control character, eight bytes at a time: the usual test for a byte
// below 32 marks a word exactly when one of its bytes is.
bool HoldsControl(std::string_view text) {
    constexpr uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        const uint64_t eight = Load8(text.data() + i);
        if ((eight - kOnes * 32) & ~eight & kHighs) return true;
    }
    return std::any_of(text.begin() + std::ptrdiff_t(i), text.end(), [](char c) { return uint8_t(c) < 32; });
}

void AppendField(std::string& line, std::string_view field) {
    size_t start = line.size();
    line += field;
    if (HoldsControl(field))
        std::replace_if(line.begin() + static_cast<std::ptrdiff_t>(start), line.end(), BreaksLine, ' ');
}

// True for an empty text as well, so an empty year passes the check and stays empty.
bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void DefaultWhenEmpty(std::string& field, std::string_view fallback) {
    if (field.empty()) field = fallback;
}

// Drops up to count characters (an invalid byte counts as one) from the front.
void DropCharacters(std::string_view& text, size_t count) {
    size_t pos = 0;
    // Counts whole UTF-8 characters, so the cut does not land inside a multibyte one; a shorter
    // text is simply used up.
    for (size_t i = 0; i < count && pos < text.size(); ++i) Utf8Next(text, pos);
    text.remove_prefix(pos);
}

constexpr size_t kWordBytes = sizeof(uint64_t);

// The first occurrence of word in text.
size_t FindWord(std::string_view text, std::string_view word) {
    if (word.size() != kWordBytes) return text.find(word);
    if (text.size() < kWordBytes) return std::string_view::npos;
    const uint64_t wanted = Load8(word.data());
    for (size_t i = 0, last = text.size() - kWordBytes; i <= last; ++i)
        if (text[i] == word[0] && Load8(text.data() + i) == wanted) return i;
    return std::string_view::npos;
}

// The places of a line where one of the words may stand, found in one pass. The separator words
// are 8 bytes with the same first, fourth and last byte (" end...  "), so the places where those
// three stand are all that a search for any of them has to look at.
class TWordPlaces {
public:
    // False, with no places, when the words are not of that kind or the line has too many places.
    bool Find(std::string_view line, std::span<const std::string_view> words) {
        count_ = next_ = 0;
        const bool songWords = words.data() == kSongSeparators.data();  // known to sift alike
        if (words.empty() || (!songWords && !SiftAlike(words)) || line.size() > UINT32_MAX) return false;
        const char first = words[0][0], fourth = words[0][3], last = words[0][7];
        const char* data = line.data();
        const size_t size = line.size();
        size_t i = 0;
#if defined(__SSE2__)
        // Sixteen places at a time; the last sixteen are looked at together too, those already
        // seen shifted out.
        constexpr size_t kBlock = 16, kSpan = kBlock + kWordBytes - 1;
        const __m128i firsts = _mm_set1_epi8(first), fourths = _mm_set1_epi8(fourth), lasts = _mm_set1_epi8(last);
        const auto marksAt = [&](size_t at) {
            const auto bytes = [&](size_t offset) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + offset));
            };
            const __m128i stand = _mm_and_si128(_mm_cmpeq_epi8(bytes(0), firsts), _mm_cmpeq_epi8(bytes(3), fourths));
            return unsigned(_mm_movemask_epi8(_mm_and_si128(stand, _mm_cmpeq_epi8(bytes(7), lasts))));
        };
        const auto addMarks = [&](size_t at, unsigned marks) {
            for (; marks != 0; marks &= marks - 1)
                if (!Add(data, at + size_t(__builtin_ctz(marks)), first, fourth, last)) return false;
            return true;
        };
        for (; i + kSpan <= size; i += kBlock)
            if (!addMarks(i, marksAt(i))) return false;
        if (size >= kSpan && i + kWordBytes <= size) {
            const size_t from = size - kSpan;
            if (!addMarks(i, marksAt(from) >> (i - from))) return false;
            i = size;
        }
#endif
        for (; i + kWordBytes <= size; ++i)
            if (!Add(data, i, first, fourth, last)) return false;
        return true;
    }

    // Whether the places are the words themselves, one each, in their order, none overlapping the
    // one before: the line of a well-formed song, whose fields are then what lies between them.
    bool AreTheWordsInOrder(std::string_view line, std::span<const std::string_view> words) const {
        if (count_ != words.size()) return false;
        for (size_t j = 0; j < count_; ++j) {
            if (Load8(line.data() + places_[j]) != Load8(words[j].data())) return false;
            if (j > 0 && places_[j] < places_[j - 1] + kWordBytes) return false;
        }
        return true;
    }
    uint32_t Place(size_t j) const { return places_[j]; }

    // Whether one of the words stands at one of the places.
    bool HoldsAny(std::string_view line, std::span<const std::string_view> words) const {
        for (size_t j = 0; j < count_; ++j)
            for (std::string_view word : words)
                if (Load8(line.data() + places_[j]) == Load8(word.data())) return true;
        return false;
    }

    // The first place at or after `from` where word stands, or npos. Calls come with rising `from`.
    size_t Next(std::string_view line, size_t from, std::string_view word) {
        while (next_ < count_ && places_[next_] < from) ++next_;
        const uint64_t wanted = Load8(word.data());
        for (size_t j = next_; j < count_; ++j)
            if (Load8(line.data() + places_[j]) == wanted) return places_[j];
        return std::string_view::npos;
    }

    static constexpr bool SiftAlike(std::span<const std::string_view> words) {
        for (std::string_view word : words)
            if (word.size() != kWordBytes || word[0] != words[0][0] || word[3] != words[0][3] || word[7] != words[0][7])
                return false;
        return true;
    }

private:
    bool Add(const char* data, size_t at, char first, char fourth, char last) {
        if (data[at] != first || data[at + 3] != fourth || data[at + 7] != last) return true;
        if (count_ == places_.size()) return false;
        places_[count_++] = uint32_t(at);
        return true;
    }

    std::array<uint32_t, 64> places_;
    size_t count_ = 0;
    size_t next_ = 0;
};
static_assert(TWordPlaces::SiftAlike(kSongSeparators));

// Field k is the text before word k in what is left of the line.
template <class Field>
void Split(std::string_view line, std::span<const std::string_view> words, std::span<Field> fields) {
    TWordPlaces places;
    const bool sifted = places.Find(line, words);
    if (sifted && fields.size() == words.size() && places.AreTheWordsInOrder(line, words)) {
        for (size_t k = 0, start = 0; k < fields.size(); start = places.Place(k++) + kWordBytes)
            fields[k] = std::string_view(line.data() + start, places.Place(k) - start);
        return;
    }
    size_t start = 0;  // of what is left
    for (size_t k = 0; k < fields.size(); ++k) {
        fields[k] = std::string_view();
        if (k >= words.size()) continue;
        std::string_view rest = line.substr(start);
        size_t at = std::string_view::npos;
        if (sifted) at = places.Next(line, start, words[k]);
        else if (const size_t found = FindWord(rest, words[k]); found != std::string_view::npos) at = start + found;
        if (at == std::string_view::npos) {
            DropCharacters(rest, kMissingWordCut);
            start = line.size() - rest.size();
            continue;
        }
        fields[k] = line.substr(start, at - start);
        start = at + words[k].size();
    }
}

template <class Text>
void JoinInto(std::string& line, std::span<const Text> fields) {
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

}  // namespace

void JoinSongFieldsInto(std::string& line, const TSongRow& row) {
    const auto columns = row.Columns();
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
    // Uses the path as it is now, so the caller has to set scPath first.
    DefaultWhenEmpty(fields[scTitle], fields[scPath]);
    // "1999" stays, while "1999-05" is cleared as a whole.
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

bool HoldsField(std::string_view line, std::span<const std::string_view> words) {
    TWordPlaces places;
    if (places.Find(line, words)) return places.HoldsAny(line, words);
    return std::any_of(words.begin(), words.end(),
                       [line](std::string_view word) { return FindWord(line, word) != std::string_view::npos; });
}

bool HoldsSongField(std::string_view line) { return HoldsField(line, kSongSeparators); }

TSongRow SplitSongRow(std::string_view line) {
    std::array<std::string_view, kSongColumnCount> columns{};
    SplitSongLineViews(line, kSongSeparators, std::span(columns.data(), kSongFieldCount));
    return TSongRow(columns);
}

// A line without a word splits into empty fields only, so only an empty row needs the look.
std::optional<TSongRow> SongRowOf(std::string_view line) {
    TSongRow row = SplitSongRow(line);
    if (row.Empty() && !HoldsSongField(line)) return std::nullopt;
    return row;
}

void SongRowsOf(std::span<const std::string_view> lines, std::vector<std::optional<TSongRow>>& rows) {
    // Below this a thread costs more than it saves.
    constexpr size_t kBytesPerThread = 256 * 1024;
    constexpr size_t kMostThreads = 4;
    rows.assign(lines.size(), std::nullopt);
    auto make = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) rows[i] = SongRowOf(lines[i]);
    };
    size_t bytes = 0;
    for (std::string_view line : lines) bytes += line.size();
    const size_t threads = std::clamp<size_t>(
        std::min<size_t>(bytes / kBytesPerThread, std::thread::hardware_concurrency()), 1, kMostThreads);
    const size_t share = (lines.size() + threads - 1) / threads;
    // Each thread makes its own rows: no row is shared until all are joined.
    std::vector<std::future<void>> helpers;
    for (size_t t = 1; t < threads; ++t)
        helpers.push_back(std::async(std::launch::async, make, t * share, std::min(lines.size(), (t + 1) * share)));
    make(0, std::min(lines.size(), share));
    for (std::future<void>& helper : helpers) helper.get();
}

void SetSongRow(masTag& table, size_t row, std::span<const std::string> values) {
    if (row >= table.size() || values.size() > kSongColumnCount) return;
    auto columns = table[row].Columns();
    std::copy(values.begin(), values.end(), columns.begin());
    table[row] = TSongRow(columns);
}

// The result points into the line's own characters and is valid only as long as they are.
std::string_view SongArtist(std::string_view line) {
    size_t at = line.find(kSongSeparators[scArtist]);
    return at == std::string_view::npos ? std::string_view() : line.substr(0, at);
}
