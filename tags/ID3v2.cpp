#include "tags/ID3v2.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"
#include "tags/ID3v1.h"
#include "tags/TagBytes.h"
#include "tags/TagSource.h"
#include "tags/TagText.h"

namespace {

enum TFrameSlot { Title1, Title2, Artist1, Artist2, Album1, Album2, TrackFrame, Year1, Year2, GenreFrame, SlotCount };

// The frames taken, by slot: versions 3 and 4, and version 2.
constexpr std::array<std::string_view, SlotCount> kFrameIds34 = {"TIT2", "TIT1", "TPE1", "TOPE", "TALB",
                                                                 "TOAL", "TRCK", "TYER", "TDRC", "TCON"};
constexpr std::array<std::string_view, SlotCount> kFrameIds2 = {"TT2", "TT1", "TP1", "TOA", "TAL",
                                                                "TOT", "TRK", "TYE", "TOR", "TCO"};

using TFrameBytes = std::array<uint8_t, TID3v2::kFrameBytes>;

// The kept part of each frame found, zero-filled to 500 bytes; length counts the bytes read.
struct TFrames {
    std::array<bool, SlotCount> found{};
    std::array<size_t, SlotCount> length{};
    std::array<TFrameBytes, SlotCount> bytes;  // filled when found
};

int SlotOf(const uint8_t* id, const std::array<std::string_view, SlotCount>& ids) {
    for (size_t slot = 0; slot < ids.size(); ++slot)
        if (BytesEqual(id, ids[slot].data(), ids[slot].size())) return static_cast<int>(slot);
    return -1;
}

// Reverses unsynchronisation in place (FF 00 reads as FF) and answers the new length; lastWasFF
// carries the state from one piece to the next.
size_t RemoveUnsynchronisation(uint8_t* bytes, size_t count, bool& lastWasFF) {
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        if (lastWasFF && bytes[i] == 0) {
            lastWasFF = false;
            continue;
        }
        lastWasFF = bytes[i] == 0xFF;
        bytes[length++] = bytes[i];
    }
    return length;
}

// The tag's bytes after its header, read in pieces; when the whole tag is unsynchronised they are
// read as they were before.
class TTagBody {
public:
    TTagBody(TTagSource& source, int64_t start, int64_t end, bool unsynchronised)
        : source_(source), pos_(start), end_(end), unsync_(unsynchronised) {}

    bool AtEnd() { return !Fill(); }

    bool Read(uint8_t* out, size_t count) {
        while (count > 0) {
            if (!Fill()) return false;
            const size_t n = std::min(count, length_ - next_);
            std::memcpy(out, piece_.data() + next_, n);
            next_ += n;
            out += n;
            count -= n;
        }
        return true;
    }

    bool Skip(uint64_t count) {
        const size_t buffered = length_ - next_;
        if (count <= buffered) {
            next_ += static_cast<size_t>(count);
            return true;
        }
        count -= buffered;
        next_ = length_;
        if (!unsync_) {
            if (count > static_cast<uint64_t>(end_ - pos_)) return false;
            pos_ += static_cast<int64_t>(count);
            return true;
        }
        while (count > 0) {
            if (!Fill()) return false;
            const size_t n = static_cast<size_t>(std::min<uint64_t>(count, length_ - next_));
            next_ += n;
            count -= n;
        }
        return true;
    }

    // The first min(size, limit) bytes of the next size bytes; the rest is passed over. False when
    // the tag ends first.
    bool Take(uint64_t size, std::vector<uint8_t>& out, size_t limit) {
        out.resize(static_cast<size_t>(std::min<uint64_t>(size, limit)));
        return Read(out.data(), out.size()) && Skip(size - out.size());
    }

private:
    bool Fill() {
        while (next_ == length_) {
            if (pos_ >= end_) return false;
            const auto wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(piece_.size()), end_ - pos_));
            const int64_t n = source_.ReadAt(pos_, piece_.data(), wanted);
            if (n <= 0) {
                pos_ = end_;
                return false;
            }
            pos_ += n;
            next_ = 0;
            length_ = unsync_ ? RemoveUnsynchronisation(piece_.data(), static_cast<size_t>(n), lastWasFF_)
                              : static_cast<size_t>(n);
        }
        return true;
    }

    TTagSource& source_;
    int64_t pos_;
    int64_t end_;
    bool unsync_;
    bool lastWasFF_ = false;
    std::array<uint8_t, 4096> piece_;  // valid up to length_
    size_t next_ = 0;
    size_t length_ = 0;
};

bool SkipExtendedHeader(TTagBody& body, uint8_t version) {
    uint8_t size[4];
    if (!body.Read(size, 4)) return false;
    if (version == 3) return body.Skip(BigEndian32(size));  // the size leaves out its own four bytes
    const uint32_t total = Syncsafe32(size);
    return total >= 6 && body.Skip(total - 4);
}

// How a frame's data is stored, from its format flags.
struct TFrameFormat {
    bool unreadable = false;  // compressed or encrypted
    size_t prefix = 0;        // group identity and data length indicator
    bool unsynchronised = false;
};

TFrameFormat FrameFormat(uint8_t version, uint8_t tagFlags, uint8_t formatFlags) {
    TFrameFormat format;
    if (version == 3) {
        format.unreadable = (formatFlags & 0xC0) != 0;
        if (formatFlags & 0x20) format.prefix = 1;
    } else if (version == 4) {
        format.unreadable = (formatFlags & 0x0C) != 0;
        if (formatFlags & 0x40) format.prefix += 1;
        if (formatFlags & 0x01) format.prefix += 4;
        format.unsynchronised = (formatFlags & 0x02) || (tagFlags & 0x80);
    }
    return format;
}

// UTF-16 from the byte after the encoding, up to the first zero unit; a leading byte-order mark
// chooses the byte order and is dropped.
std::string Utf16FrameText(const TFrameBytes& bytes, bool bigEndian) {
    std::u16string units;
    for (size_t i = 1; i + 1 < bytes.size(); i += 2) {
        auto unit = static_cast<char16_t>(bigEndian ? bytes[i] << 8 | bytes[i + 1] : bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        if (i == 1 && unit == 0xFEFF) continue;
        if (i == 1 && unit == 0xFFFE) {
            bigEndian = !bigEndian;
            continue;
        }
        units += unit;
    }
    std::string text;
    AppendUtf16(text, units);
    return std::string(TrimBlanks(text));
}

std::string FrameText(const TFrames& frames, TFrameSlot slot) {
    if (!frames.found[slot]) return {};
    const TFrameBytes& bytes = frames.bytes[slot];
    // The zero fill after what was read would be trimmed away.
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), frames.length[slot]);
    switch (bytes[0]) {
        case 0: return LegacyToUtf8(TrimBlanks(raw));
        case 1: return Utf16FrameText(bytes, false);
        case 2: return Utf16FrameText(bytes, true);
        default: return std::string(TrimBlanks(Utf8ValidPrefix(raw)));
    }
}

std::string FirstNonEmpty(std::string first, std::string second) { return first.empty() ? second : first; }

// A genre number written without brackets, as version 4 stores references: 0 to 147 in digits.
std::string_view BareGenreName(std::string_view text) {
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), isDigit)) return {};
    return TID3v1::GenreName(StrToIntDef(text, -1));
}

// "(17)" and "17" name genre 17 of the ID3v1 table, "(RX)" and "(CR)" stand for remix and cover;
// a text after such references refines them and is taken instead, "((" starting it with "(".
std::string GenreText(const std::string& text) {
    if (const std::string_view name = BareGenreName(text); !name.empty()) return std::string(name);
    size_t pos = 0;
    std::string first;
    while (pos + 1 < text.size() && text[pos] == '(' && text[pos + 1] != '(') {
        const size_t close = text.find(')', pos);
        if (close == std::string::npos) break;
        const std::string reference = text.substr(pos + 1, close - pos - 1);
        int32_t number = 0;
        if (reference != "RX" && reference != "CR" && !TryStrToInt(reference, number)) break;
        if (pos == 0) first = reference;
        pos = close + 1;
    }
    std::string rest = text.substr(pos);
    if (rest.compare(0, 2, "((") == 0) rest.erase(0, 1);
    if (!rest.empty() || first.empty()) return rest;
    if (first == "RX") return "Remix";
    if (first == "CR") return "Cover";
    return std::string(TID3v1::GenreName(StrToIntDef(first, -1)));
}

}  // namespace

void TID3v2::ResetData() { *this = TID3v2(); }

bool TID3v2::ReadFromFile(const std::string& FileName) {
    return ReadTagFile(*this, FileName, kHeadBytes, kTailBytes);
}

bool TID3v2::ReadFromSource(TTagSource& source) {
    ResetData();
    uint8_t header[10];
    if (!source.ReadExact(0, header, sizeof header)) return false;
    if (!BytesEqual(header, "ID3", 3)) return true;
    FExists = true;
    const uint8_t version = header[3];
    const uint8_t flags = header[5];
    int64_t size = int64_t{header[6]} * (1 << 21) + int64_t{header[7]} * (1 << 14) + int64_t{header[8]} * (1 << 7) +
                   header[9] + 10;
    if (flags & 0x10) size += 10;  // footer
    FTagSize = size > source.Size() ? 0 : size;
    if (version >= 2 && version <= 4 && FTagSize > 0) ReadFrames(source, version, flags);
    return true;
}

void TID3v2::ReadFrames(TTagSource& source, uint8_t version, uint8_t flags) {
    const int64_t footer = (flags & 0x10) ? 10 : 0;
    TTagBody body(source, 10, FTagSize - footer, version <= 3 && (flags & 0x80));
    if (version >= 3 && (flags & 0x40) && !SkipExtendedHeader(body, version)) return;
    const auto& ids = version == 2 ? kFrameIds2 : kFrameIds34;
    const size_t headerLength = version == 2 ? 6 : 10;
    // Enough raw bytes for the prefix and a full kept part even when every byte was unsynchronised.
    const size_t rawLimit = 5 + 2 * kFrameBytes;
    TFrames frames;
    std::vector<uint8_t> data;
    uint8_t header[10] = {};
    while (!body.AtEnd()) {
        if (!body.Read(header, headerLength)) break;
        if (header[0] < 'A' || header[0] > 'Z') break;  // padding, or not a frame
        const uint64_t size = version == 2 ? BigEndian24(header + 3)
                              : version == 3 ? BigEndian32(header + 4)
                                             : Syncsafe32(header + 4);
        const TFrameFormat format = FrameFormat(version, flags, header[9]);
        const int slot = SlotOf(header, ids);
        if (slot < 0 || format.unreadable) {
            if (!body.Skip(size)) break;
            continue;
        }
        if (!body.Take(size, data, rawLimit)) break;
        const size_t begin = std::min(format.prefix, data.size());
        size_t length = data.size() - begin;
        bool lastWasFF = false;
        if (format.unsynchronised) length = RemoveUnsynchronisation(data.data() + begin, length, lastWasFF);
        length = std::min(length, kFrameBytes);
        const uint8_t encoding = length > 0 ? data[begin] : 0;
        if (encoding > 3) continue;  // an unknown text encoding
        frames.found[slot] = true;
        frames.length[slot] = length;
        frames.bytes[slot].fill(0);
        std::copy_n(data.begin() + static_cast<ptrdiff_t>(begin), length, frames.bytes[slot].begin());
    }
    FTitle = FirstNonEmpty(FrameText(frames, Title1), FrameText(frames, Title2));
    FArtist = FirstNonEmpty(FrameText(frames, Artist1), FrameText(frames, Artist2));
    FAlbum = FirstNonEmpty(FrameText(frames, Album1), FrameText(frames, Album2));
    FYear = FirstNonEmpty(FrameText(frames, Year1), std::string(Utf8Left(FrameText(frames, Year2), 4)));
    FTrack = static_cast<uint16_t>(TrackNumber(FrameText(frames, TrackFrame)));
    FGenre = GenreText(FrameText(frames, GenreFrame));
}
