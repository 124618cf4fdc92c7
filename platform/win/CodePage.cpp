/*
 * Turns 8-bit text into UTF-8, and walks, cuts and case-maps UTF-8 that may hold invalid bytes.
 * Decoding goes through Decoder(), which settles the code page at first use and keeps either a
 * table with the UTF-8 text of each byte or, for a multi-byte page, just the name that IconvDecode
 * opens for each text. The functions that check, count, cut and map case step with Utf8Next, so
 * they agree on where a character ends. Case mapping gives whole valid runs to ICU or to a plain
 * ASCII path and copies the invalid bytes between them.
 */
#include "platform/win/CodePage.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <mutex>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/uchar.h>

namespace {

// Decoding state of the legacy code page: a byte table when it is a single-byte code page,
// otherwise iconv is called for each text.
struct LegacyDecoder {
    std::string name;
    bool singleByte = false;
    // Indexed by the byte's unsigned value. Filling stops at the first byte that needs a
    // successor, so it may be read only while singleByte is true.
    std::array<std::string, 256> table;
};

// Converts the whole text with a descriptor of its own. A code page that iconv does not know gives
// the bytes back undecoded.
std::string IconvDecode(const std::string& codePage, std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", codePage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(bytes);
    std::string out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            // resize may move the buffer, so the write position is kept as an offset and dst is
            // set again from it.
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        // An undecodable byte becomes U+FFFD and decoding goes on.
        if (dstLeft < 3) {
            // U+FFFD takes three bytes, so room for them is made before they are written.
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        *dst++ = '\xEF'; *dst++ = '\xBF'; *dst++ = '\xBD';
        dstLeft -= 3;
        ++in;
        --inLeft;
        // Puts the descriptor back into its initial shift state, so the failed byte does not
        // affect how the next one is read.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(static_cast<size_t>(dst - out.data()));
    iconv_close(cd);
    return out;
}

// Only EINVAL, an input that stops inside a sequence, marks a lead byte. A byte the page leaves
// undefined fails with another error and still counts as complete; its table entry then becomes
// U+FFFD.
bool IsCompleteAlone(const std::string& codePage, char byte) {
    iconv_t cd = iconv_open("UTF-8", codePage.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char out[16];
    char* in = &byte;
    size_t inLeft = 1;
    char* dst = out;
    size_t dstLeft = sizeof out;
    size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
    bool incomplete = r == static_cast<size_t>(-1) && errno == EINVAL;
    iconv_close(cd);
    return !incomplete;
}

const LegacyDecoder& Decoder() {
    // Built once, by the first caller; other threads wait for it, and a later change of the
    // environment variable has no effect.
    static const LegacyDecoder decoder = [] {
        LegacyDecoder d;
        const char* env = std::getenv("SORVEK_LEGACY_CODEPAGE");
        d.name = env && *env ? env : "CP1251";
        iconv_t cd = iconv_open("UTF-8", d.name.c_str());
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            d.name = "CP1251";
        } else {
            iconv_close(cd);
        }
        // A code page is single-byte when no byte alone is the start of a longer sequence.
        d.singleByte = true;
        // The first lead byte ends the loop with singleByte false, and from then on each text goes
        // through iconv.
        for (int b = 0; b < 256 && d.singleByte; ++b) {
            char byte = static_cast<char>(b);
            d.singleByte = IsCompleteAlone(d.name, byte);
            if (d.singleByte) d.table[b] = IconvDecode(d.name, std::string_view(&byte, 1));
        }
        return d;
    }();
    return decoder;
}

}  // namespace

const std::string& LegacyCodePageName() { return Decoder().name; }

// pos must lie inside text. Bytes D0 90 give 0x10 from the lead, then (0x10 << 6) | 0x10 = U+0410,
// and pos moves by 2. Each failure moves pos by one byte only, so a good character right after a
// broken lead is still read.
char32_t Utf8Next(std::string_view text, size_t& pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(pos);
    if (lead < 0x80) { ++pos; return lead; }
    size_t length;
    char32_t cp;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) { length = 2; cp = lead & 0x1F; minimum = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { length = 3; cp = lead & 0x0F; minimum = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { length = 4; cp = lead & 0x07; minimum = 0x10000; }
    else { ++pos; return kInvalidCodePoint; }
    if (pos + length > text.size()) { ++pos; return kInvalidCodePoint; }
    for (size_t i = 1; i < length; ++i) {
        unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) { ++pos; return kInvalidCodePoint; }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid: C0 80 would give 0, which
    // is below the minimum 0x80 of a two-byte form.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kInvalidCodePoint;
    }
    pos += length;
    return cp;
}

// The range is not checked, so kInvalidCodePoint must not be passed. U+20AC takes the three-byte
// branch: E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsValidUtf8(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) { ++pos; continue; }
        if (Utf8Next(text, pos) == kInvalidCodePoint) return false;
    }
    return true;
}

std::string LegacyToUtf8(std::string_view bytes) {
    const LegacyDecoder& d = Decoder();
    if (!d.singleByte) return IconvDecode(d.name, bytes);
    // Most tags are plain ASCII, which every single-byte page keeps.
    const auto high =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    std::string out(bytes.begin(), high);
    if (high == bytes.end()) return out;
    // A guess for pages whose high bytes become two UTF-8 bytes each; longer entries just make the
    // string grow.
    out.reserve(bytes.size() * 2);
    for (char c : bytes.substr(static_cast<size_t>(high - bytes.begin()))) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x80) out += c;
        else out += d.table[b];
    }
    return out;
}

// Legacy bytes that happen to form valid UTF-8 are read as UTF-8: D0 90 becomes the one letter
// U+0410, although CP1251 has two characters there.
std::string DecodeExternalText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return LegacyToUtf8(bytes);
}

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); ++count) Utf8Next(text, pos);
    return count;
}

// The result points into text and must not outlive it. A count beyond the end gives the whole
// text.
std::string_view Utf8Left(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n) Utf8Next(text, pos);
    return text.substr(0, pos);
}

// A character that would cross the limit is dropped whole: two Cyrillic letters are 4 bytes, and
// with maxBytes 3 only the first 2 bytes remain. The result points into text.
std::string_view Utf8CutBytes(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos;
        Utf8Next(text, next);
        if (next > maxBytes) break;
        pos = next;
    }
    return text.substr(0, pos);
}

bool IsLatinLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }
// The range leaves out U+0401 and U+0451 (Ё and ё), which lie outside the main alphabet block.
bool IsCyrillicLetter(char32_t c) { return c >= 0x0410 && c <= 0x044F; }

namespace {

// Maps the valid runs of text through ICU; invalid bytes stay as they are.
template <typename Mapper>
std::string MapValidRuns(std::string_view text, const Mapper& map) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t runStart = pos;
        bool ascii = true;
        while (pos < text.size()) {
            size_t before = pos;
            char32_t cp = Utf8Next(text, pos);
            // Steps back so that the run ends before the invalid byte, which is copied by itself
            // below.
            if (cp == kInvalidCodePoint) { pos = before; break; }
            if (cp >= 0x80) ascii = false;
        }
        std::string_view run = text.substr(runStart, pos - runStart);
        if (!run.empty()) {
            if (ascii && map.plainAscii()) {
                for (char c : run) out += map.ascii(c);
            } else {
                // ICU gets the run whole, not letter by letter, because a mapping can depend on
                // its neighbours and can change the length (ß becomes SS in upper case).
                icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(run.data(), static_cast<int32_t>(run.size())));
                map.unicode(u);
                u.toUTF8String(out);
            }
        }
        if (pos < text.size()) out += text[pos++];  // the invalid byte itself
    }
    return out;
}

struct Upper {
    bool plainAscii() const { return true; }
    char ascii(char c) const { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
    void unicode(icu::UnicodeString& u) const { u.toUpper(icu::Locale::getRoot()); }
};
struct Lower {
    bool plainAscii() const { return true; }
    char ascii(char c) const { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
    void unicode(icu::UnicodeString& u) const { u.toLower(icu::Locale::getRoot()); }
};

// A locale's lower case; ASCII takes the plain path only where the locale maps it as root does
// (Turkish lowers I to a dotless i).
struct LocaleLower {
    icu::Locale locale;
    bool asciiAsRoot = true;
    bool plainAscii() const { return asciiAsRoot; }
    char ascii(char c) const { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
    void unicode(icu::UnicodeString& u) const { u.toLower(locale); }
};

// Each thread keeps the last locale it used, so repeated calls with one name build nothing. The
// reference stays valid for the thread, but the next call with another name changes what it refers
// to.
const LocaleLower& LowerFor(std::string_view icuLocale) {
    thread_local std::string name;
    thread_local LocaleLower lower{icu::Locale::getRoot()};
    if (name != icuLocale) {
        name = icuLocale;
        lower.locale = name.empty() || name == "root" ? icu::Locale::getRoot() : icu::Locale(name.c_str());
        icu::UnicodeString letters = icu::UnicodeString::fromUTF8("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        lower.asciiAsRoot = letters.toLower(lower.locale) == icu::UnicodeString::fromUTF8("abcdefghijklmnopqrstuvwxyz");
    }
    return lower;
}

}  // namespace

std::string Utf8UpperCase(std::string_view text) { return MapValidRuns(text, Upper{}); }
std::string Utf8LowerCase(std::string_view text) { return MapValidRuns(text, Lower{}); }

std::string Utf8LowerCase(std::string_view text, std::string_view icuLocale) {
    return MapValidRuns(text, LowerFor(icuLocale));
}
