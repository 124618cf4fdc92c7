#pragma once
// Text helpers shared by the tag readers. Results are UTF-8.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Without the characters of codes 0 to 32 at both ends (or at the end).
std::string_view TrimBlanks(std::string_view text);
std::string_view TrimBlanksRight(std::string_view text);

// Appends UTF-16 code units; a surrogate pair is one character, a lone surrogate becomes U+FFFD.
void AppendUtf16(std::string& out, std::u16string_view units);
// The same for count units stored little-endian from bytes on.
void AppendUtf16Le(std::string& out, const uint8_t* bytes, size_t count);

// The longest start of text that is valid UTF-8: the first malformed or cut-off sequence ends it.
std::string_view Utf8ValidPrefix(std::string_view text);

// Whether text reads upperName (written in upper case) when its ASCII letters are upper-cased.
bool MatchesAsciiName(std::string_view text, std::string_view upperName);

// The number before the first "/" ("3/12" is 3); 0 when that part is not a decimal integer.
int32_t TrackNumber(std::string_view text);

// The channel-mode text of a channel count: "Mono", "Stereo", else "Unknown".
std::string ChannelModeText(uint8_t channelModeID);
