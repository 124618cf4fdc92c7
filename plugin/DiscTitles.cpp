/*
 * Reads the text of a CDDB entry into a disc's titles. ParseEntry first gathers the raw bytes of
 * each title over all lines, then decodes and cleans them, and last splits artist from album.
 */
#include "plugin/DiscTitles.h"

#include <algorithm>

#include "platform/win/CodePage.h"

namespace {

// The track index n of "TTITLEn=", or -1 when the digits are missing, not digits or above 99.
int TitleIndexOf(std::string_view digits) {
    if (digits.empty()) return -1;
    int index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        index = index * 10 + (c - '0');
        // Checking at each digit keeps a long number from overflowing; 99 passes and lands in the
        // last slot, 100.
        if (index >= kMaxDiscTracks) return -1;
    }
    return index;
}

std::string CleanTitle(std::string_view bytes) { return DropControlCharacters(DecodeExternalText(bytes)); }

}  // namespace

std::string DropControlCharacters(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would count as negative and
    // be dropped.
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    return clean;
}

TDiscTitles ParseEntry(std::string_view entry) {
    std::array<std::string, kMaxDiscTracks + 1> raw;
    while (!entry.empty()) {
        const size_t end = std::min(entry.find('\n'), entry.size());
        std::string_view line = entry.substr(0, end);
        entry.remove_prefix(std::min(end + 1, entry.size()));
        if (line.ends_with('\r')) line.remove_suffix(1);
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (line.starts_with("TTITLE")) {
            const int index = TitleIndexOf(line.substr(6, equals - 6));
            if (index >= 0) raw[index + 1] += line.substr(equals + 1);
        } else if (line.starts_with("DTITLE")) {
            raw[0] += line.substr(equals + 1);
        }
    }
    TDiscTitles titles;
    // Decoding waits until the lines are joined, so a character cut in two by a line break comes
    // out whole.
    for (size_t i = 0; i < raw.size(); ++i) titles.Titles[i] = CleanTitle(raw[i]);
    // The first separator counts: "A / B / C" gives artist "A" and album "B / C". Without one the
    // whole text is the artist.
    if (const size_t split = titles.Titles[0].find(" / "); split != std::string::npos) {
        titles.Album = titles.Titles[0].substr(split + 3);
        titles.Titles[0].erase(split);
    }
    titles.Valid = true;
    return titles;
}
