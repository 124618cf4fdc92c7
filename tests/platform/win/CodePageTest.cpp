/*
 * Checks decoding from Windows-1251 and the UTF-8 helpers that validate, count, cut and change
 * case. The tests before the last compare with literal results; the last one takes ICU as its
 * reference over many texts and locales. One rule runs through the counting, cutting and case
 * tests: a byte that is not valid UTF-8 counts as one character and passes through unchanged.
 */
#include <gtest/gtest.h>

#include "platform/win/CodePage.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

TEST(CodePage, LegacyBytesDecodeAsWindows1251) {
    // "Привет" in Windows-1251, and the two letters outside the Cyrillic class.
    EXPECT_EQ(LegacyToUtf8("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(LegacyToUtf8("\xA8\xB8"), "Ёё");
    EXPECT_EQ(LegacyToUtf8("abc"), "abc");
}

TEST(CodePage, ExternalTextKeepsValidUtf8AndDecodesTheRest) {
    EXPECT_EQ(DecodeExternalText("Привет"), "Привет");
    // C0 can only start an over-long sequence, so the text is not UTF-8 and its bytes are taken as
    // Windows-1251, where C0 is А and C1 is Б.
    EXPECT_EQ(DecodeExternalText("\xC0\xC1"), "АБ");
    EXPECT_EQ(DecodeExternalText(""), "");
}

TEST(CodePage, Utf8Validation) {
    struct Case { const char* text; bool valid; } cases[] = {
        {"plain", true}, {"\xD0\x90", true}, {"\xF0\x9F\x8E\xB5", true},  // four bytes
        {"\xD0", false}, {"\xC0\x80", false},                             // cut, over-long
        {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false},              // surrogate, beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(CodePage, CharactersAreCountedWithInvalidBytesAsOne) {
    EXPECT_EQ(Utf8Length("Ёжик"), 4u);
    EXPECT_EQ(Utf8Length("a\xFF\xD0\x90"), 3u);
    EXPECT_EQ(Utf8Left("Ёжик", 2), "Ёж");
    EXPECT_EQ(Utf8Left("a\xFF" "b", 2), "a\xFF");
}

TEST(CodePage, ByteCutStopsAtACharacterBoundary) {
    // Ж fills bytes 2 and 3, so a cut at 3 would split it and falls back to 2.
    EXPECT_EQ(Utf8CutBytes("abЖ", 3), "ab");
    EXPECT_EQ(Utf8CutBytes("abЖ", 4), "abЖ");
    EXPECT_EQ(Utf8CutBytes("ab\xFF", 3), "ab\xFF");
    EXPECT_EQ(Utf8CutBytes("🎵", 3), "");
}

TEST(CodePage, LetterClasses) {
    EXPECT_TRUE(IsLatinLetter(U'a'));
    EXPECT_TRUE(IsLatinLetter(U'Z'));
    EXPECT_FALSE(IsLatinLetter(U'é'));
    EXPECT_TRUE(IsCyrillicLetter(U'А'));
    EXPECT_TRUE(IsCyrillicLetter(U'я'));
    // Ё (U+0401) and ё (U+0451) lie outside the run А to я, U+0410 to U+044F.
    EXPECT_FALSE(IsCyrillicLetter(U'Ё'));
    EXPECT_FALSE(IsCyrillicLetter(U'ё'));
}

TEST(CodePage, CaseMappingLeavesInvalidBytesAlone) {
    EXPECT_EQ(Utf8UpperCase("abc Ёжик é"), "ABC ЁЖИК É");
    EXPECT_EQ(Utf8LowerCase("ABC ЁЖИК"), "abc ёжик");
    EXPECT_EQ(Utf8UpperCase("a\xFF" "b"), "A\xFF" "B");
    EXPECT_EQ(Utf8LowerCase("ABBA Ёлка", "ru"), "abba ёлка");
    EXPECT_EQ(Utf8LowerCase("IRMAK İz", "tr"), "ırmak iz");  // the locale's own rules
    EXPECT_EQ(Utf8LowerCase("IRMAK", "root"), "irmak");
    EXPECT_EQ(Utf8LowerCase("Ж\xff" "Ё", "ru"), "ж\xff" "ё");
}

// The lower case of the characters mapped without ICU is ICU's, alone and beside others whose
// case depends on what stands around them, in locales with rules of their own.
TEST(CodePage, LowerCaseIsIcusForEveryLocale) {
    const auto icuLower = [](const std::string& text, const char* locale) {
        std::string out;
        icu::UnicodeString::fromUTF8(text).toLower(icu::Locale(locale)).toUTF8String(out);
        return out;
    };
    std::vector<std::string> texts;
    // Stops after U+04FF, the end of the Cyrillic block, so Latin, Greek and combining marks are
    // covered too.
    for (char32_t c = 1; c < 0x500; ++c) {
        std::string one;
        AppendUtf8(one, c);
        texts.push_back(one);
    }
    // Σ becomes ς at the end of a word and σ elsewhere, so a character-by-character mapping would
    // fail here.
    for (const char* mixed :
         {"АΣ", "ΣА ", "ИΣ", "IЁ", "İА", "Ѐ\u0301I", "I\u0307Ж", "JЁ\u0300", "ЯΣ.", "ΑΣ Я", "Ё abc ЖΣ"})
        texts.emplace_back(mixed);
    std::string ascii;  // long runs of ASCII, with the neighbours of A-Z
    // Where char is signed, the step past 127 wraps to a negative value and ends the loop.
    for (char c = 1; c > 0; ++c) ascii += c;
    texts.push_back(ascii);
    texts.emplace_back("@AZ[`az{ @ABCDEFGHIJKLMNOPQRSTUVWXYZ[ ЁЖИК Ѐ Ѝ abcdefgh АБВГДЕЖЗ XYZ");
    for (const char* locale : {"root", "ru", "lt", "tr", "az", "el", "nl"})
        for (const std::string& text : texts)
            ASSERT_EQ(Utf8LowerCase(text, locale), icuLower(text, locale)) << text << " " << locale;
    for (const std::string& text : texts) ASSERT_EQ(Utf8LowerCase(text), icuLower(text, "root")) << text;
    std::string appended = "kept ";
    // No letter stands before this Σ in its word, so it becomes σ and not ς.
    AppendUtf8LowerCase(appended, "ЁЛКА Σ", "ru");
    EXPECT_EQ(appended, "kept ёлка σ");
}
