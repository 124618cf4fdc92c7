#pragma once
// Text encodings: UTF-8 is the system code page; 8-bit texts from outside are decoded with the
// legacy code page (Windows-1251 unless SORVEK_LEGACY_CODEPAGE names another).
#include <cstddef>
#include <string>
#include <string_view>

bool IsValidUtf8(std::string_view text);

// Decodes 8-bit text in the legacy code page into UTF-8.
std::string LegacyToUtf8(std::string_view bytes);

// Valid UTF-8 is taken as it is; anything else is decoded with the legacy code page.
std::string DecodeExternalText(std::string_view bytes);

// Names the legacy code page in use (for iconv).
const std::string& LegacyCodePageName();

// Reads one character at pos and moves pos past it. An invalid byte is one character of its own:
// it answers kInvalidCodePoint and moves pos by one.
inline constexpr char32_t kInvalidCodePoint = 0xFFFFFFFF;
char32_t Utf8Next(std::string_view text, size_t& pos);

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Counts characters; an invalid byte counts as one.
size_t Utf8Length(std::string_view text);

// The first count characters.
std::string_view Utf8Left(std::string_view text, size_t count);

// At most maxBytes bytes, cut at a character boundary.
std::string_view Utf8CutBytes(std::string_view text, size_t maxBytes);

// Letter classes: Latin is ASCII A-Z and a-z; Cyrillic is U+0410..U+044F.
bool IsLatinLetter(char32_t c);
bool IsCyrillicLetter(char32_t c);

// Case mapping under Unicode rules; invalid bytes pass through unchanged.
std::string Utf8UpperCase(std::string_view text);
std::string Utf8LowerCase(std::string_view text);
// The same under the case rules of an ICU locale ("root", "ru", "tr": Turkish lowers I to ı).
std::string Utf8LowerCase(std::string_view text, std::string_view icuLocale);
// The same, appended to out.
void AppendUtf8LowerCase(std::string& out, std::string_view text, std::string_view icuLocale);
