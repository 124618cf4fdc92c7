#pragma once
// Known settings for the configuration record, and the bytes they make, laid out by hand field
// by field at the offsets of the file format.
#include <string>
#include <string_view>

#include "windows/ConfigRecord.h"
#include "windows/Playlist.h"

namespace configtest {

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

// Every field with a value of its own, so that a field written to the wrong place shows. The
// values are ones the controls keep as they are, so the record also survives being applied to
// the windows and rebuilt from them: each font's size is the one its height gives.
inline TConfigRecord KnownSettings() {
    TConfigRecord r;
    r.En_Fmod = true;
    r.gPath_Apollo = "/opt/apollo/apollo";
    r.gPath_Foobar = "/opt/foobar";
    r.GLanguage = 0;
    r.O_Run_Playlist = 2;
    r.O_Run_Refresh = true;
    r.O_Run_Position = 0;
    r.O_Run_Size = 0;
    r.O_Run_Kiind = 1;
    r.O_Run_Volume = 0;
    r.O_Run_NM_Vol = 35;
    r.O_Run_ScanAndClearLibrury = true;
    r.Art_Pnl_Distribution = 1;
    r.Art_Pnl_Orientation = 1;
    r.Left = {{-13, "Verdana", 10, kFontBold, 0x112233}, {true, false, false, false, true}};
    r.Right = {{-14, "Tahoma", 11, kFontItalic, 0x445566}, {false, true, false, false, false}};
    r.Albom = {{-16, "Arial", 12, kFontUnderline, 0x778899}, {true, false, true, false, false}};
    r.Song = {{-19, "Courier", 14, kFontStrikeOut, int32_t(0x80000005)}, {false, false, false, true, false}};
    r.Playlist = {-21, "Ёлка", 16, kFontBold | kFontItalic, 0x0A0B0C};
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
    // The shuffle sources are one radio group: one of them checked.
    for (std::string_view source : {"mShuffRus", "mShuffActAlb"}) r.MenuChecks[MenuCheckIndex(source)] = false;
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

inline TGoldenBytes GoldenOf(const TConfigRecord& r) {
    TGoldenBytes g;
    g.Byte(0, 1);  // En_Fmod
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

}  // namespace configtest
