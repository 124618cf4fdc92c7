/*
 * Walks the header objects at the start of an ASF file and gathers stream figures and tag texts.
 * ReadFromSource checks the leading GUID, then gives each object a TObjectReader bounded by that
 * object's stated size, and ReadHeaderObject chooses the fields by GUID. Values collect in a
 * THeaderValues first; the members are set only once the whole header is read and IsPlausible
 * accepts it, so a failure part way leaves the reader reset. When a field is stored twice, the
 * later value replaces the earlier.
 */
#include "tags/WMAfile.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/win/Conversions.h"
#include "tags/TagBytes.h"
#include "tags/TagSource.h"
#include "tags/TagText.h"

namespace {

using TGuid = std::array<uint8_t, 16>;

// Takes digits and upper-case letters only, which is how the GUID constants below are written.
constexpr uint8_t HexDigit(char c) {
    return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'A' + 10);
}

// A GUID from its text form; the first three groups are stored little-endian.
constexpr TGuid GuidOf(const char (&text)[37]) {
    // kTextPos gives the text position of each byte, stepping over the hyphens, and kOrder
    // reverses the bytes inside the first three groups. "75B22630" is thus stored as 30 26 B2 75.
    constexpr int kOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    constexpr int kTextPos[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    TGuid guid{};
    for (int i = 0; i < 16; ++i) {
        const int at = kTextPos[kOrder[i]];
        guid[static_cast<size_t>(i)] = static_cast<uint8_t>(HexDigit(text[at]) << 4 | HexDigit(text[at + 1]));
    }
    return guid;
}

constexpr TGuid kHeaderObject = GuidOf("75B22630-668E-11CF-A6D9-00AA0062CE6C");
constexpr TGuid kFileProperties = GuidOf("8CABDCA1-A947-11CF-8EE4-00C00C205365");
constexpr TGuid kStreamProperties = GuidOf("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
constexpr TGuid kContentDescription = GuidOf("75B22633-668E-11CF-A6D9-00AA0062CE6C");
constexpr TGuid kExtendedContentDescription = GuidOf("D2D0A440-E307-11D2-97F0-00A0C95EA850");

// A 16-byte GUID and an 8-byte size, which counts these 24 bytes too.
constexpr size_t kObjectHeader = 24;
constexpr size_t kStringUnits = 250;  // what is kept of one string

bool IsGuid(const uint8_t* bytes, const TGuid& guid) { return std::equal(guid.begin(), guid.end(), bytes); }

// What the header objects state, before the plausibility test.
struct THeaderValues {
    uint32_t maxBitRate = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint32_t averageBytes = 0;
    std::string title, artist, album, year, genre, track;
};

// The fields of one header object; a read outside the object fails.
class TObjectReader {
public:
    TObjectReader(TTagSource& source, int64_t start, int64_t end) : source_(source), pos_(start), start_(start), end_(end) {}

    // Offsets count from the object's first byte, its GUID, and are not checked here. A position
    // past the end makes the next Read or Skip fail.
    void Seek(int64_t offset) { pos_ = start_ + offset; }

    bool Read(uint8_t* out, size_t count) {
        // The comparison is signed: after a Seek past the end the difference is negative, and even
        // a read of zero bytes fails.
        if (static_cast<int64_t>(count) > end_ - pos_ || !source_.ReadExact(pos_, out, count)) return false;
        pos_ += static_cast<int64_t>(count);
        return true;
    }

    bool Skip(uint64_t count) {
        // pos_ is tested first because a negative difference, cast to unsigned, would pass as a
        // huge amount of room.
        if (pos_ > end_ || count > static_cast<uint64_t>(end_ - pos_)) return false;
        pos_ += static_cast<int64_t>(count);
        return true;
    }

    bool Read16(uint16_t& value) {
        uint8_t bytes[2];
        if (!Read(bytes, 2)) return false;
        value = LittleEndian16(bytes);
        return true;
    }

    bool Read32(uint32_t& value) {
        uint8_t bytes[4];
        if (!Read(bytes, 4)) return false;
        value = LittleEndian32(bytes);
        return true;
    }

    // A UTF-16 string of byteLength bytes: its first 250 code units, zero units included.
    bool ReadString(uint32_t byteLength, std::string& text) {
        const size_t units = std::min<size_t>(byteLength / 2, kStringUnits);
        std::array<uint8_t, 2 * kStringUnits> bytes;
        // What is not kept is skipped, so the position always ends up behind the string. Of 601
        // bytes, 500 are read and 101 skipped; an odd last byte goes the same way.
        if (!Read(bytes.data(), 2 * units) || !Skip(byteLength - 2 * units)) return false;
        text.clear();
        AppendUtf16Le(text, bytes.data(), units);
        return true;
    }

private:
    TTagSource& source_;
    int64_t pos_;
    int64_t start_;
    int64_t end_;
};

bool ReadContentDescription(TObjectReader& object, THeaderValues& values) {
    // All five lengths stand before the first string. Only the first two strings are kept, but the
    // other three must still fit inside the object.
    uint16_t lengths[5];
    object.Seek(kObjectHeader);
    for (uint16_t& length : lengths)
        if (!object.Read16(length)) return false;
    std::string text;
    if (!object.ReadString(lengths[0], text)) return false;
    // An empty string leaves a title found in an earlier object alone. An empty text descriptor,
    // by contrast, does overwrite its field.
    if (lengths[0] > 0) values.title = text;
    if (!object.ReadString(lengths[1], text)) return false;
    if (lengths[1] > 0) values.artist = text;
    return object.Skip(uint64_t{lengths[2]} + lengths[3] + lengths[4]);
}

std::string* DescriptorField(const std::string& name, THeaderValues& values) {
    const std::string_view key = TrimBlanks(name);
    if (MatchesAsciiName(key, "WM/TITLE")) return &values.title;
    if (MatchesAsciiName(key, "WM/AUTHOR")) return &values.artist;
    if (MatchesAsciiName(key, "WM/ALBUMTITLE")) return &values.album;
    if (MatchesAsciiName(key, "WM/TRACK")) return &values.track;
    if (MatchesAsciiName(key, "WM/YEAR")) return &values.year;
    if (MatchesAsciiName(key, "WM/GENRE")) return &values.genre;
    return nullptr;
}

bool ReadExtendedContentDescription(TObjectReader& object, THeaderValues& values) {
    uint16_t count = 0;
    object.Seek(kObjectHeader);
    if (!object.Read16(count)) return false;
    std::string name, value;
    for (; count > 0; --count) {
        uint16_t nameLength = 0, type = 0, valueLength = 0;
        if (!object.Read16(nameLength) || !object.ReadString(nameLength, name) || !object.Read16(type) ||
            !object.Read16(valueLength))
            return false;
        // Only type 0 is read as text. Other values are skipped by their length, so that the next
        // descriptor is read from its proper start.
        if (type != 0) {
            if (!object.Skip(valueLength)) return false;
            continue;
        }
        if (!object.ReadString(valueLength, value)) return false;
        if (std::string* field = DescriptorField(name, values)) *field = value;
    }
    return true;
}

bool ReadHeaderObject(const uint8_t* guid, TObjectReader& object, THeaderValues& values) {
    if (IsGuid(guid, kFileProperties)) {
        object.Seek(100);
        return object.Read32(values.maxBitRate);
    }
    if (IsGuid(guid, kStreamProperties)) {
        object.Seek(80);
        return object.Read16(values.channels) && object.Read32(values.sampleRate) && object.Read32(values.averageBytes);
    }
    if (IsGuid(guid, kContentDescription)) return ReadContentDescription(object, values);
    if (IsGuid(guid, kExtendedContentDescription)) return ReadExtendedContentDescription(object, values);
    // An object of another kind is no error; the caller moves past it by its size.
    return true;
}

// The lower bound on maxBitRate also guards the division that gives the duration. averageBytes
// below 40000 keeps the bit rate under 320 kbit/s: 16000 gives 128.
bool IsPlausible(const THeaderValues& v) {
    return v.maxBitRate > 0 && v.maxBitRate < 320000 && (v.channels == 1 || v.channels == 2) && v.sampleRate >= 8000 &&
           v.sampleRate <= 96000 && v.averageBytes > 0 && v.averageBytes < 40000;
}

}  // namespace

void TWMAfile::ResetData() { *this = TWMAfile(); }

bool TWMAfile::ReadFromFile(const std::string& FileName) {
    return ReadTagFile(*this, FileName, kHeadBytes, kTailBytes);
}

bool TWMAfile::ReadFromSource(TTagSource& source) {
    ResetData();
    uint8_t guid[16];
    if (!source.ReadExact(0, guid, sizeof guid)) return false;
    if (!IsGuid(guid, kHeaderObject)) return true;
    // The header's size, its object count and two reserved bytes.
    uint8_t header[14];
    if (!source.ReadExact(16, header, sizeof header)) return false;
    THeaderValues values;
    // The first object follows the 16-byte GUID and the 14 bytes just read.
    int64_t pos = 30;
    for (uint32_t count = LittleEndian32(header + 8); count > 0; --count) {
        uint8_t object[kObjectHeader];
        if (!source.ReadExact(pos, object, sizeof object)) return false;
        const uint64_t size = LittleEndian64(object + 16);
        // A smaller size could not cover the object's own header, and a size of 0 would read the
        // same object again for every remaining count.
        if (size < kObjectHeader) return false;
        // A size past any file still ends every read inside the object or after it.
        const int64_t end = pos + static_cast<int64_t>(std::min<uint64_t>(size, uint64_t{1} << 62));
        TObjectReader reader(source, pos, end);
        if (!ReadHeaderObject(object, reader, values)) return false;
        pos = end;
    }
    if (!IsPlausible(values)) return true;
    FValid = true;
    FFileSize = source.Size();
    FChannelModeID = static_cast<uint8_t>(values.channels);
    FSampleRate = static_cast<int32_t>(values.sampleRate);
    // An estimate from the size of the whole file, headers included: 5760000 bytes at 128000 bit/s
    // give 360 seconds.
    FDuration = static_cast<double>(FFileSize) * 8 / values.maxBitRate;
    FBitRate = static_cast<int32_t>(values.averageBytes * 8 / 1000);
    FTitle = TrimBlanks(values.title);
    FArtist = TrimBlanks(values.artist);
    FAlbum = TrimBlanks(values.album);
    FYear = TrimBlanks(values.year);
    FGenre = TrimBlanks(values.genre);
    FTrack = StrToIntDef(TrimBlanks(values.track), 0);
    return true;
}

std::string TWMAfile::GetChannelMode() const { return ChannelModeText(FChannelModeID); }
