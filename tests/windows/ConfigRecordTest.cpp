/*
 * Pins down the binary form of the configuration record and how its decoder treats bad input.
 * Tests start from a valid record, overwrite chosen fields by offset and decode the result. A
 * wrong length, an overlong text or an unreadable number refuses the whole record, while a value
 * out of range is brought back to one that can be used. The last tests cover the rules that edit
 * texts, the start volume and loosely written numbers follow.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Conversions.h"
#include "tests/windows/ConfigFixtures.h"
#include "windows/ConfigRecord.h"
#include "windows/Playlist.h"

using namespace configtest;

namespace {

// The default record decodes cleanly, so a refusal after an edit comes from that edit.
std::string ValidRecord() { return EncodeConfigRecord(DefaultConfigRecord()); }

// Takes the bytes by value, so the caller's record stays as it was and calls can be nested to
// change several bytes.
std::string WithByte(std::string bytes, size_t at, uint8_t value) {
    bytes[at] = static_cast<char>(value);
    return bytes;
}

// Borrows the fixture's writer, which puts the low byte first: 9 at offset 408 becomes 09 00 00
// 00.
std::string WithInt(std::string bytes, size_t at, int32_t value) {
    TGoldenBytes g;
    g.bytes = std::move(bytes);
    g.Int(at, value);
    return g.bytes;
}

// Writes a length byte and then the characters, over as many old bytes, so the record keeps its
// size. What lay in the field behind a shorter text stays there.
std::string WithText(std::string bytes, size_t at, std::string_view text) {
    TGoldenBytes g;
    g.bytes = std::move(bytes);
    g.Text(at, text);
    return g.bytes;
}

// ASSERT needs a function returning void, so a refusal is only noted here and an empty record
// handed back for the caller's checks to go on with.
TConfigRecord Decoded(const std::string& bytes) {
    auto record = DecodeConfigRecord(bytes);
    EXPECT_TRUE(record.has_value());
    return record.value_or(TConfigRecord{});
}

// The short strings of the record: offset and field size.
constexpr struct {
    // The offset is that of the length byte, and n counts characters without it: the text at 4
    // with n = 200 ends just before the next one at 205.
    size_t at;
    size_t n;
} kTextFields[] = {{4, 200},    {205, 200},  {436, 10},   {460, 50},   {536, 50},   {616, 50},   {692, 50},
                   {768, 50},   {840, 200},  {1056, 10},  {1067, 10},  {1078, 10},  {1089, 10},  {1100, 10},
                   {1111, 10},  {1122, 10},  {1133, 10},  {1144, 10},  {1155, 10},  {1166, 10},  {1248, 200},
                   {1449, 200}, {1650, 200}, {1851, 200}};

}  // namespace

TEST(ConfigRecord, GoldenRecordAtEveryOffset) {
    const TConfigRecord settings = KnownSettings();
    const std::string written = EncodeConfigRecord(settings);
    const std::string golden = GoldenOf(settings).bytes;
    // The loop below indexes both strings up to this size, so a wrong length has to stop the test
    // first.
    ASSERT_EQ(written.size(), kConfigRecordSize);
    for (size_t at = 0; at < kConfigRecordSize; ++at)
        EXPECT_EQ(int(uint8_t(written[at])), int(uint8_t(golden[at]))) << "offset " << at;
    // Decodes the bytes laid out by hand, not the written ones, so that matching mistakes in
    // encoder and decoder cannot cancel out.
    EXPECT_EQ(Decoded(golden), settings);
}

TEST(ConfigRecord, LengthOfTheFile) {
    const std::string valid = EncodeConfigRecord(KnownSettings());
    EXPECT_FALSE(DecodeConfigRecord(valid.substr(0, kConfigRecordSize - 1)));
    EXPECT_FALSE(DecodeConfigRecord(""));
    EXPECT_EQ(Decoded(valid + "trailing bytes of a longer file"), KnownSettings());
}

TEST(ConfigRecord, InvalidRecords) {
    const std::string valid = ValidRecord();
    for (const auto& field : kTextFields) {
        EXPECT_FALSE(DecodeConfigRecord(WithByte(valid, field.at, uint8_t(field.n + 1)))) << field.at;
        // Ones are used because some fields must hold a number; ten of them, 1111111111, still fit
        // a 32-bit integer at offset 436.
        EXPECT_TRUE(DecodeConfigRecord(WithText(valid, field.at, std::string(field.n, '1')))) << field.at;
    }
    for (const char* notInteger : {"", "abc", "1.5", "12a", "99999999999"})
        EXPECT_FALSE(DecodeConfigRecord(WithText(valid, 436, notInteger))) << notInteger;
    // The interval and share texts follow one another 11 bytes apart, a length byte and ten
    // characters, so edit 6 is the first share at 1122. They need a digit somewhere and nothing
    // more.
    for (size_t edit = 0; edit < kIntervalEdits + kShareEdits; ++edit) {
        const size_t at = 1056 + 11 * edit;
        EXPECT_FALSE(DecodeConfigRecord(WithText(valid, at, ""))) << at;
        EXPECT_FALSE(DecodeConfigRecord(WithText(valid, at, "-,."))) << at;
        EXPECT_TRUE(DecodeConfigRecord(WithText(valid, at, "x1"))) << at;
    }
}

TEST(ConfigRecord, ValuesAreNormalisedNotRefused) {
    const std::string valid = ValidRecord();
    EXPECT_TRUE(Decoded(WithByte(valid, 2052, 7)).EqEnabled);
    EXPECT_EQ(Decoded(WithInt(valid, 408, 9)).GLanguage, 1);
    EXPECT_EQ(Decoded(WithInt(valid, 412, -5)).O_Run_Playlist, -1);
    EXPECT_EQ(Decoded(WithInt(valid, 1052, 77)).S_Copy_Title, 4);
    EXPECT_EQ(Decoded(WithText(valid, 436, "150")).O_Run_NM_Vol, 100);
    EXPECT_EQ(Decoded(WithText(valid, 436, " 42")).O_Run_NM_Vol, 42);
    EXPECT_EQ(Decoded(WithText(valid, 436, "-3")).O_Run_NM_Vol, 0);
    EXPECT_EQ(Decoded(WithInt(valid, 1244, 5000)).Volume, 1000);
    EXPECT_EQ(Decoded(WithInt(valid, 1244, -1)).Volume, 0);
    EXPECT_EQ(Decoded(WithInt(valid, 1236, 1 << 30)).ExtraWidth, 32767);
    EXPECT_EQ(Decoded(WithInt(valid, 1228, INT32_MIN)).NormalTop, -32768);
    // A font keeps its style 60 bytes in; only the four low bits have a style of their own, so
    // 0xFF becomes 0x0F.
    EXPECT_EQ(Decoded(WithByte(valid, 764 + 60, 0xFF)).Playlist.Style, 0x0F);
    EXPECT_EQ(Decoded(WithInt(valid, 456, INT32_MIN)).Left.Font.Height, -1000);
    EXPECT_EQ(Decoded(WithInt(valid, 612 + 56, 1 << 20)).Albom.Font.Size, 1000);
    // Unlike the flag at 2052, where 7 counts as on, a 2 here reads as off.
    EXPECT_FALSE(Decoded(WithByte(valid, 1202, 2)).AnalyserOn);

    // Radio sets keep the button checked last; tabs keep the first visible one, PL1 when none.
    const TConfigRecord engines = Decoded(WithByte(WithByte(WithByte(valid, 0, 1), 1, 1), 2, 1));
    EXPECT_TRUE(engines.En_Apollo);
    EXPECT_FALSE(engines.En_Fmod || engines.En_Bass || engines.En_Foobar);
    // The default already checks the button at 524 + 2, so three are set and the one at 524 + 3
    // wins. The byte at 524 itself is Indexin, which is not part of the set.
    const TConfigRecord panel = Decoded(WithByte(WithByte(valid, 524 + 1, 1), 524 + 3, 1));
    EXPECT_TRUE(panel.Left.Options.OnDb_A_P);
    EXPECT_FALSE(panel.Left.Options.OnDb_E || panel.Left.Options.OnDb_E_P || panel.Left.Options.OnDb_A);
    // An empty radio set is kept empty; no button is checked in its place.
    const TConfigRecord noneChecked = Decoded(WithByte(valid, 524 + 2, 0));
    EXPECT_FALSE(noneChecked.Left.Options.OnDb_E || noneChecked.Left.Options.OnDb_E_P ||
                 noneChecked.Left.Options.OnDb_A_P || noneChecked.Left.Options.OnDb_A);
    EXPECT_EQ(Decoded(WithByte(WithByte(WithByte(valid, 1203, 0), 1204, 1), 1205, 1)).VisibleTab, TPlaylistTab::CD);
    EXPECT_EQ(Decoded(WithByte(valid, 1203, 0)).VisibleTab, TPlaylistTab::PL1);
}

TEST(ConfigRecord, PathPartsFromTheRecordAreChecked) {
    const std::string valid = ValidRecord();
    // A record file's name, in any case, would have the equalizer text written over the settings.
    for (const char* bad :
         {"../x", "a/b", "a\\b", ".", "..", "", "Conf.scf", "conf.SCF", "DefaultConf.scf", "DEFAULTCONF.SCF"})
        EXPECT_EQ(Decoded(WithText(valid, 1650, bad)).EqFileName, kDefaultEqFileName) << bad;
    // Only the whole name counts: one that merely starts like a record file's is kept.
    for (const char* kept : {"Conf.scf.sef", "Conf.sc", "Conf.scf.bad"})
        EXPECT_EQ(Decoded(WithText(valid, 1650, kept)).EqFileName, kept);
    EXPECT_EQ(Decoded(WithText(valid, 1650, "..x.sef")).EqFileName, "..x.sef");
    // The tag must match exactly, in case and length; anything else falls back to LB1.
    for (const char* bad : {"LB9", "lb2", "", "../LB1", "LB1 "})
        EXPECT_EQ(Decoded(WithText(valid, 1851, bad)).LibraryTag, "LB1") << bad;
    for (const char* tag : {"LB1", "LB2", "LBCD"}) EXPECT_EQ(Decoded(WithText(valid, 1851, tag)).LibraryTag, tag);
}

TEST(ConfigRecord, TextsAreCutToTheirField) {
    TConfigRecord r = DefaultConfigRecord();
    r.gPath_Apollo = std::string(201, 'p');
    r.Left.Font.Name = std::string(51, 'f');
    r.ePath_Copy = std::string(199, 'c') + "Ж";  // the two-byte letter would end past the field
    r.Shares[S_All] = "12345678901";
    const TConfigRecord back = Decoded(EncodeConfigRecord(r));
    EXPECT_EQ(back.gPath_Apollo, std::string(200, 'p'));
    EXPECT_EQ(back.Left.Font.Name, std::string(50, 'f'));
    EXPECT_EQ(back.ePath_Copy, std::string(199, 'c'));
    EXPECT_EQ(back.Shares[S_All], "1234567890");
    // Cutting is stable: texts already cut encode to the same bytes again.
    EXPECT_EQ(EncodeConfigRecord(back), EncodeConfigRecord(r));
}

TEST(ConfigRecord, LegacyTextsAreDecoded) {
    // 200 letters of code page 1251 become 400 bytes of UTF-8, cut back to the field.
    const TConfigRecord r = Decoded(WithText(WithText(ValidRecord(), 4, "\xC0\xE1"), 840, std::string(200, '\xE0')));
    // The byte C0 never occurs in valid UTF-8, which marks the text as code page 1251.
    EXPECT_EQ(r.gPath_Apollo, "Аб");
    EXPECT_EQ(r.ePath_Copy.size(), 200u);
    EXPECT_EQ(r.ePath_Copy.substr(0, 4), "аа");
    // The reserved text keeps its bytes exactly.
    EXPECT_EQ(Decoded(WithText(ValidRecord(), 1449, "\xC0\x01")).ReservedText, "\xC0\x01");
}

// A text without a digit among the ten characters kept would make the whole record undecodable, so
// it must be caught before it is stored.
TEST(ConfigRecord, StorableEditTexts) {
    EXPECT_TRUE(IsStorableEditText("12,5"));
    EXPECT_TRUE(IsStorableEditText("x1"));
    EXPECT_FALSE(IsStorableEditText(""));
    EXPECT_FALSE(IsStorableEditText("abcdefghij1"));  // the digit lies past the field
}

TEST(ConfigRecord, StartVolume) {
    TConfigRecord r = DefaultConfigRecord();
    r.Volume = 730;
    r.O_Run_NM_Vol = 25;
    EXPECT_EQ(StartVolume(r), 730);
    r.O_Run_Volume = kRunVolumeNightMode;
    // The night mode volume is a percentage and Volume runs to 1000, so 25 becomes 250.
    EXPECT_EQ(StartVolume(Decoded(EncodeConfigRecord(r))), 250);
}

TEST(ConfigRecord, DefaultRecord) {
    const TConfigRecord d = DefaultConfigRecord();
    // The defaults have to lie within the decoder's own limits, or they would change on the first
    // save and load.
    EXPECT_EQ(Decoded(EncodeConfigRecord(d)), d);
    EXPECT_TRUE(d.En_Bass && !d.En_Fmod && !d.En_Apollo && !d.En_Foobar);
    EXPECT_EQ(d.VisibleTab, TPlaylistTab::PL1);
    EXPECT_EQ(d.GLanguage, 1);
    EXPECT_EQ(d.Intervals, (std::array<std::string, 6>{"0", "33", "66", "4", "7", "7"}));
    EXPECT_EQ(d.Playlist_F_P_Color, 9369512);
    EXPECT_LT(MenuCheckIndex("mRepeatAllPlayList"), kMenuChecks);
    // An unknown name gives one past the last index, so a result must be compared with kMenuChecks
    // before it is used as an index.
    EXPECT_EQ(MenuCheckIndex("nothing"), kMenuChecks);
}

// The first point or comma is the decimal one whichever separator is set, and later ones are
// dropped: 1.2.3 reads as 1.23. Signs, spaces and letters are skipped, so -5 gives 5; without any
// digit the function throws.
TEST(ConfigRecord, LooseStrToFloat) {
    for (char separator : {'.', ','}) {
        SetDecimalSeparator(separator);
        const struct {
            const char* text;
            double value;
        } cases[] = {{"12,5", 12.5}, {"12.5", 12.5}, {"1.2.3", 1.23}, {"1,2.3", 1.23}, {"-5", 5},
                     {"5.", 5},      {",25", 0.25},  {"1 000", 1000}, {"x7%", 7},    {"007", 7}};
        for (const auto& c : cases) EXPECT_DOUBLE_EQ(LooseStrToFloat(c.text), c.value) << c.text << separator;
        for (const char* noDigit : {"", "abc", ".", "-,"}) EXPECT_THROW(LooseStrToFloat(noDigit), EConvertError);
    }
    // The setting outlasts the test, so it is left at a point.
    SetDecimalSeparator('.');
}
