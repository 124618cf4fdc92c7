#include <gtest/gtest.h>

#include <string>

#include "platform/win/Conversions.h"
#include "windows/ConfigRecord.h"
#include "windows/Playlist.h"

namespace {

// A record laid out by hand, field by field at the offsets of the file format.
class TGoldenBytes {
public:
    std::string bytes = std::string(kConfigRecordSize, '\0');

    void Byte(size_t at, uint8_t value) { bytes[at] = static_cast<char>(value); }
    void Int(size_t at, int32_t value) {
        for (size_t k = 0; k < 4; ++k) Byte(at + k, static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k)));
    }
    void Text(size_t at, std::string_view text) {
        Byte(at, static_cast<uint8_t>(text.size()));
        bytes.replace(at + 1, text.size(), text);
    }
    void Font(size_t at, const TFontRecord& font) {
        Int(at, font.Height);
        Text(at + 4, font.Name);
        Int(at + 56, font.Size);
        Byte(at + 60, font.Style);
        Int(at + 64, font.Color);
    }
    void Panel(size_t at, const TPanelOptions& o) {
        const bool values[] = {o.Indexin, o.OnDb_E, o.OnDb_E_P, o.OnDb_A_P, o.OnDb_A};
        for (size_t k = 0; k < 5; ++k) Byte(at + k, values[k]);
    }
};

// Every field with a value of its own, so that a field written to the wrong place shows.
TConfigRecord KnownSettings() {
    TConfigRecord r;
    r.En_Apollo = true;
    r.gPath_Apollo = "/opt/apollo/apollo";
    r.gPath_Foobar = "/opt/foobar";
    r.GLanguage = 0;
    r.O_Run_Playlist = 2;
    r.O_Run_Refresh = true;
    r.O_Run_Position = 1;
    r.O_Run_Size = 2;
    r.O_Run_Kiind = 1;
    r.O_Run_Volume = 1;
    r.O_Run_NM_Vol = 35;
    r.O_Run_ScanAndClearLibrury = true;
    r.Art_Pnl_Distribution = 1;
    r.Art_Pnl_Orientation = 1;
    r.Left = {{-13, "Verdana", 10, kFontBold, 0x112233}, {true, false, false, false, true}};
    r.Right = {{-14, "Tahoma", 11, kFontItalic, 0x445566}, {false, true, false, false, false}};
    r.Albom = {{-15, "Arial", 12, kFontUnderline, 0x778899}, {true, false, true, false, false}};
    r.Song = {{-16, "Courier", 13, kFontStrikeOut, int32_t(0x80000005)}, {false, false, false, true, false}};
    r.Playlist = {-17, "Ёлка", 14, kFontBold | kFontItalic, 0x0A0B0C};
    r.Playlist_F_P_Color = 0x8EF7A8;
    r.PlayList_Indexin = true;
    r.Name_PlayList_A_T = true;
    r.ePath_Copy = "/home/user/Музыка";
    r.S_Copy_Artist = 1;
    r.S_Copy_Albom = 2;
    r.S_Copy_Title = 4;
    r.Intervals = {"1", "22", "333", "4,5", "5.5", "66"};
    r.Shares = {"10", "20,5", "30", "40", "100"};
    for (size_t k = 0; k < kMenuChecks; k += 3) r.MenuChecks[k] = true;
    r.AnalyserOn = true;
    r.VisibleTab = TPlaylistTab::PL2;
    r.WindowLeft = -20;
    r.WindowTop = 300;
    r.NormalWidth = 692;
    r.NormalHeight = 513;
    r.NormalLeft = 10;
    r.NormalTop = 11;
    r.FullScreenOn = true;
    r.ExtraWidth = -7;
    r.ExtraHeight = 120;
    r.Volume = 733;
    r.LastCdId = "7a0b1c0d";
    r.ReservedText = "kept\xff";
    r.EqFileName = "Mine.sef";
    r.LibraryTag = "LBCD";
    r.EqEnabled = true;
    return r;
}

TGoldenBytes GoldenOf(const TConfigRecord& r) {
    TGoldenBytes g;
    g.Byte(2, 1);  // En_Apollo
    g.Text(4, r.gPath_Apollo);
    g.Text(205, r.gPath_Foobar);
    g.Int(408, r.GLanguage);
    g.Int(412, r.O_Run_Playlist);
    g.Byte(416, 1);
    g.Int(420, r.O_Run_Position);
    g.Int(424, r.O_Run_Size);
    g.Int(428, r.O_Run_Kiind);
    g.Int(432, r.O_Run_Volume);
    g.Text(436, "35");
    g.Byte(447, 1);
    g.Int(448, r.Art_Pnl_Distribution);
    g.Int(452, r.Art_Pnl_Orientation);
    g.Font(456, r.Left.Font);
    g.Panel(524, r.Left.Options);
    g.Font(532, r.Right.Font);
    g.Panel(604, r.Right.Options);
    g.Font(612, r.Albom.Font);
    g.Panel(680, r.Albom.Options);
    g.Font(688, r.Song.Font);
    g.Panel(756, r.Song.Options);
    g.Font(764, r.Playlist);
    g.Int(832, r.Playlist_F_P_Color);
    g.Byte(836, 1);
    g.Byte(837, 0);
    g.Byte(838, 1);
    g.Text(840, r.ePath_Copy);
    g.Int(1044, r.S_Copy_Artist);
    g.Int(1048, r.S_Copy_Albom);
    g.Int(1052, r.S_Copy_Title);
    for (size_t k = 0; k < 6; ++k) g.Text(1056 + 11 * k, r.Intervals[k]);
    for (size_t k = 0; k < 5; ++k) g.Text(1122 + 11 * k, r.Shares[k]);
    for (size_t k = 0; k < kMenuChecks; ++k) g.Byte(1177 + k, r.MenuChecks[k]);
    g.Byte(1202, 1);
    g.Byte(1205, 1);  // Img2PL2
    g.Int(1208, r.WindowLeft);
    g.Int(1212, r.WindowTop);
    g.Int(1216, r.NormalWidth);
    g.Int(1220, r.NormalHeight);
    g.Int(1224, r.NormalLeft);
    g.Int(1228, r.NormalTop);
    g.Byte(1232, 1);
    g.Int(1236, r.ExtraWidth);
    g.Int(1240, r.ExtraHeight);
    g.Int(1244, r.Volume);
    g.Text(1248, r.LastCdId);
    g.Text(1449, r.ReservedText);
    g.Text(1650, r.EqFileName);
    g.Text(1851, r.LibraryTag);
    g.Byte(2052, 1);
    return g;
}

std::string ValidRecord() { return EncodeConfigRecord(DefaultConfigRecord()); }

std::string WithByte(std::string bytes, size_t at, uint8_t value) {
    bytes[at] = static_cast<char>(value);
    return bytes;
}

std::string WithInt(std::string bytes, size_t at, int32_t value) {
    TGoldenBytes g;
    g.bytes = std::move(bytes);
    g.Int(at, value);
    return g.bytes;
}

std::string WithText(std::string bytes, size_t at, std::string_view text) {
    TGoldenBytes g;
    g.bytes = std::move(bytes);
    g.Text(at, text);
    return g.bytes;
}

TConfigRecord Decoded(const std::string& bytes) {
    auto record = DecodeConfigRecord(bytes);
    EXPECT_TRUE(record.has_value());
    return record.value_or(TConfigRecord{});
}

// The short strings of the record: offset and field size.
constexpr struct {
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
    ASSERT_EQ(written.size(), kConfigRecordSize);
    for (size_t at = 0; at < kConfigRecordSize; ++at)
        EXPECT_EQ(int(uint8_t(written[at])), int(uint8_t(golden[at]))) << "offset " << at;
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
        EXPECT_TRUE(DecodeConfigRecord(WithText(valid, field.at, std::string(field.n, '1')))) << field.at;
    }
    for (const char* notInteger : {"", "abc", "1.5", "12a", "99999999999"})
        EXPECT_FALSE(DecodeConfigRecord(WithText(valid, 436, notInteger))) << notInteger;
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
    EXPECT_EQ(Decoded(WithByte(valid, 764 + 60, 0xFF)).Playlist.Style, 0x0F);
    EXPECT_FALSE(Decoded(WithByte(valid, 1202, 2)).AnalyserOn);

    // Radio sets keep the button checked last; tabs keep the first visible one, PL1 when none.
    const TConfigRecord engines = Decoded(WithByte(WithByte(WithByte(valid, 0, 1), 1, 1), 2, 1));
    EXPECT_TRUE(engines.En_Apollo);
    EXPECT_FALSE(engines.En_Fmod || engines.En_Bass || engines.En_Foobar);
    const TConfigRecord panel = Decoded(WithByte(WithByte(valid, 524 + 1, 1), 524 + 3, 1));
    EXPECT_TRUE(panel.Left.Options.OnDb_A_P);
    EXPECT_FALSE(panel.Left.Options.OnDb_E || panel.Left.Options.OnDb_E_P || panel.Left.Options.OnDb_A);
    const TConfigRecord noneChecked = Decoded(WithByte(valid, 524 + 2, 0));
    EXPECT_FALSE(noneChecked.Left.Options.OnDb_E || noneChecked.Left.Options.OnDb_E_P ||
                 noneChecked.Left.Options.OnDb_A_P || noneChecked.Left.Options.OnDb_A);
    EXPECT_EQ(Decoded(WithByte(WithByte(WithByte(valid, 1203, 0), 1204, 1), 1205, 1)).VisibleTab, TPlaylistTab::CD);
    EXPECT_EQ(Decoded(WithByte(valid, 1203, 0)).VisibleTab, TPlaylistTab::PL1);
}

TEST(ConfigRecord, PathPartsFromTheRecordAreChecked) {
    const std::string valid = ValidRecord();
    for (const char* bad : {"../x", "a/b", "a\\b", ".", "..", ""})
        EXPECT_EQ(Decoded(WithText(valid, 1650, bad)).EqFileName, kDefaultEqFileName) << bad;
    EXPECT_EQ(Decoded(WithText(valid, 1650, "..x.sef")).EqFileName, "..x.sef");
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
    EXPECT_EQ(EncodeConfigRecord(back), EncodeConfigRecord(r));
}

TEST(ConfigRecord, LegacyTextsAreDecoded) {
    // 200 letters of code page 1251 become 400 bytes of UTF-8, cut back to the field.
    const TConfigRecord r = Decoded(WithText(WithText(ValidRecord(), 4, "\xC0\xE1"), 840, std::string(200, '\xE0')));
    EXPECT_EQ(r.gPath_Apollo, "Аб");
    EXPECT_EQ(r.ePath_Copy.size(), 200u);
    EXPECT_EQ(r.ePath_Copy.substr(0, 4), "аа");
    // The reserved text keeps its bytes exactly.
    EXPECT_EQ(Decoded(WithText(ValidRecord(), 1449, "\xC0\x01")).ReservedText, "\xC0\x01");
}

TEST(ConfigRecord, StartVolume) {
    TConfigRecord r = DefaultConfigRecord();
    r.Volume = 730;
    r.O_Run_NM_Vol = 25;
    EXPECT_EQ(StartVolume(r), 730);
    r.O_Run_Volume = kRunVolumeNightMode;
    EXPECT_EQ(StartVolume(Decoded(EncodeConfigRecord(r))), 250);
}

TEST(ConfigRecord, DefaultRecord) {
    const TConfigRecord d = DefaultConfigRecord();
    EXPECT_EQ(Decoded(EncodeConfigRecord(d)), d);
    EXPECT_TRUE(d.En_Bass && !d.En_Fmod && !d.En_Apollo && !d.En_Foobar);
    EXPECT_EQ(d.VisibleTab, TPlaylistTab::PL1);
    EXPECT_EQ(d.GLanguage, 1);
    EXPECT_EQ(d.Intervals, (std::array<std::string, 6>{"0", "33", "66", "4", "7", "7"}));
    EXPECT_EQ(d.Playlist_F_P_Color, 9369512);
    EXPECT_LT(MenuCheckIndex("mRepeatAllPlayList"), kMenuChecks);
    EXPECT_EQ(MenuCheckIndex("nothing"), kMenuChecks);
}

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
    SetDecimalSeparator('.');
}
