/*
 * Trims, compares and converts the short texts found in tags. Both UTF-16 functions pass one
 * template a callable that yields unit i, so byte order is settled before surrogates are paired.
 * The trimming and prefix functions return views into the caller's bytes, which must outlive the
 * result.
 */
#include "tags/TagText.h"

#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"

namespace {

// Without the cast, a signed char would make the bytes of non-ASCII UTF-8 characters negative, and
// they would be trimmed as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string_view TrimBlanksRight(std::string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return TrimBlanksRight(text);
}

namespace {

// unitAt(i) is unit i of count. The leading ASCII, mostly all of it, is written in place.
template <typename UnitAt>
void AppendUnits(std::string& out, size_t count, UnitAt unitAt) {
    size_t i = 0, end = out.size();
    // Room for the case that every unit is ASCII; the second resize cuts it back to what was
    // written.
    out.resize(end + count);
    for (; i < count && unitAt(i) < 0x80; ++i) out[end++] = static_cast<char>(unitAt(i));
    out.resize(end);
    for (; i < count; ++i) {
        const char32_t unit = unitAt(i);
        if (unit < 0x80) {
            out += static_cast<char>(unit);
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && unitAt(i + 1) >= 0xDC00 &&
                   unitAt(i + 1) <= 0xDFFF) {
            // U+1F600 arrives as D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
}

}  // namespace

void AppendUtf16(std::string& out, std::u16string_view units) {
    AppendUnits(out, units.size(), [units](size_t i) { return char32_t{units[i]}; });
}

void AppendUtf16Le(std::string& out, const uint8_t* bytes, size_t count) {
    AppendUnits(out, count, [bytes](size_t i) { return char32_t(bytes[2 * i] | bytes[2 * i + 1] << 8); });
}

std::string_view Utf8ValidPrefix(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos;
        if (Utf8Next(text, next) == kInvalidCodePoint) break;
        pos = next;
    }
    return text.substr(0, pos);
}

// Only text is upper-cased, so an upperName with a lower-case ASCII letter matches nothing.
bool MatchesAsciiName(std::string_view text, std::string_view upperName) {
    if (text.size() != upperName.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != upperName[i]) return false;
    }
    return true;
}

// Without a slash, find answers npos and substr keeps the whole text.
int32_t TrackNumber(std::string_view text) { return StrToIntDef(text.substr(0, text.find('/')), 0); }

std::string ChannelModeText(uint8_t channelModeID) {
    switch (channelModeID) {
        case 1: return "Mono";
        case 2: return "Stereo";
        default: return "Unknown";
    }
}
