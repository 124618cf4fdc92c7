#pragma once
// The configuration record: one binary record of 2056 bytes, the persistent image of the
// options window's controls, the main window's menu checks, list fonts and geometry, the copy
// window's settings and a few globals. Integers are 32-bit little-endian, a Boolean is one byte,
// a short string S[n] is a length byte and n bytes of UTF-8.
//
// The codec is pure: DecodeConfigRecord validates the whole record before anyone applies it,
// and normalises what the controls would normalise when they take a value.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>


enum class TPlaylistTab;  // windows/Playlist.h

inline constexpr size_t kConfigRecordSize = 2056;
inline constexpr std::string_view kConfigFileName = "Conf.scf";
inline constexpr std::string_view kDefaultConfigFileName = "DefaultConf.scf";
inline constexpr std::string_view kDefaultEqFileName = "Equalizer.sef";

// Font bits of TFontRecord::Style.
inline constexpr uint8_t kFontBold = 1;
inline constexpr uint8_t kFontItalic = 2;
inline constexpr uint8_t kFontUnderline = 4;
inline constexpr uint8_t kFontStrikeOut = 8;

// The 68-byte font block of a list box.
struct TFontRecord {
    int32_t Height = 0;  // negative: character height in pixels
    std::string Name;
    int32_t Size = 0;    // points
    uint8_t Style = 0;
    int32_t Color = 0;   // 0x00BBGGRR or a system colour constant
    bool operator==(const TFontRecord&) const = default;
};

// A library panel's numbering check box and its four double-click radio buttons.
struct TPanelOptions {
    bool Indexin = false;
    bool OnDb_E = false;
    bool OnDb_E_P = false;
    bool OnDb_A_P = false;
    bool OnDb_A = false;
    bool operator==(const TPanelOptions&) const = default;
};

struct TPanelRecord {
    TFontRecord Font;
    TPanelOptions Options;
    bool operator==(const TPanelRecord&) const = default;
};

// The six quick-play edits in record order, then the five share edits.
enum TIntervalEdit { Interval_Pos_1, Interval_Pos_2, Interval_Pos_3, Interval_Len_1, Interval_Len_2, Interval_Len_3 };
enum TShareEdit { S_All, S_Rus_A, S_Eng_A, S_A_Art, S_A_Alb };
inline constexpr size_t kIntervalEdits = 6;
inline constexpr size_t kShareEdits = 5;

// The main window's menu items whose check marks the record keeps, in record order.
inline constexpr size_t kMenuChecks = 25;
inline constexpr std::array<std::string_view, kMenuChecks> kMenuCheckNames = {
    "mByyear", "mByAz", "mByAZsong", "mByNomSong", "mArtist", "mAlbum", "mAlbomInAllLibrary",
    "mAlbomInActivArtist", "mSong", "mSongInAllLibrary", "mSongInActivArtist", "mSongInActiveAlbum",
    "mStartAt", "mConsistof", "mShuffLib", "mShuffRus", "mShuffEng", "mShuffActArt", "mShuffActAlb",
    "mShuffLib100", "mShuffRus100", "mShuffEng100", "mShuffPlist", "mRepeatOneSong", "mRepeatAllPlayList"};

// The index of a name of kMenuCheckNames; kMenuChecks when it is none of them.
size_t MenuCheckIndex(std::string_view name);

// Item counts of the radio groups the record holds an index of.
inline constexpr int32_t kLanguageItems = 2;
inline constexpr int32_t kRunPlaylistItems = 3;
inline constexpr int32_t kRunPositionItems = 2;
inline constexpr int32_t kRunSizeItems = 3;
inline constexpr int32_t kRunKindItems = 3;
inline constexpr int32_t kRunVolumeItems = 2;
inline constexpr int32_t kArtistDistributionItems = 2;
inline constexpr int32_t kArtistOrientationItems = 2;
inline constexpr int32_t kCopyArtistItems = 2;
inline constexpr int32_t kCopyAlbumItems = 3;
inline constexpr int32_t kCopyTitleItems = 5;

// Start-up options of O_Run_Playlist, O_Run_Size and O_Run_Volume.
inline constexpr int32_t kRunPlaylistPlaySong = 0;
inline constexpr int32_t kRunPlaylistCurrent = 1;
inline constexpr int32_t kRunPlaylistEmpty = 2;
inline constexpr int32_t kRunSizeLast = 0;
inline constexpr int32_t kRunSizeDefault = 1;
inline constexpr int32_t kRunSizeFullScreen = 2;
inline constexpr int32_t kRunVolumeNightMode = 1;

// Field names are those of the controls they come from. A radio group's index is within
// -1..items-1 (-1: no item), as the radio group keeps it. DefaultConfigRecord() gives the
// values of a first start.
struct TConfigRecord {
    bool En_Fmod = false;
    bool En_Bass = false;
    bool En_Apollo = false;
    bool En_Foobar = false;
    std::string gPath_Apollo;
    std::string gPath_Foobar;
    int32_t GLanguage = 0;
    int32_t O_Run_Playlist = 0;
    bool O_Run_Refresh = false;
    int32_t O_Run_Position = 0;
    int32_t O_Run_Size = 0;
    int32_t O_Run_Kiind = 0;
    int32_t O_Run_Volume = 0;
    int32_t O_Run_NM_Vol = 0;  // night volume in per cent, 0..100: its up-down's position
    bool O_Run_ScanAndClearLibrury = false;
    int32_t Art_Pnl_Distribution = 0;
    int32_t Art_Pnl_Orientation = 0;
    TPanelRecord Left;     // ListBox1
    TPanelRecord Right;    // ListBox2
    TPanelRecord Albom;    // ListBox3
    TPanelRecord Song;     // ListBox4
    TFontRecord Playlist;  // ListBox5
    int32_t Playlist_F_P_Color = 0;
    bool PlayList_Indexin = false;
    bool Name_PlayList_T = false;
    bool Name_PlayList_A_T = false;
    std::string ePath_Copy;
    int32_t S_Copy_Artist = 0;
    int32_t S_Copy_Albom = 0;
    int32_t S_Copy_Title = 0;
    std::array<std::string, kIntervalEdits> Intervals;
    std::array<std::string, kShareEdits> Shares;
    std::array<bool, kMenuChecks> MenuChecks{};
    bool AnalyserOn = false;
    TPlaylistTab VisibleTab{};  // PL1
    int32_t WindowLeft = 0;
    int32_t WindowTop = 0;
    int32_t NormalWidth = 0;
    int32_t NormalHeight = 0;
    int32_t NormalLeft = 0;
    int32_t NormalTop = 0;
    bool FullScreenOn = false;
    int32_t ExtraWidth = 0;
    int32_t ExtraHeight = 0;
    int32_t Volume = 0;  // 0..1000
    std::string LastCdId;
    std::string ReservedText;  // the bytes as read, written back unchanged
    std::string EqFileName;
    std::string LibraryTag;
    bool EqEnabled = false;

    bool operator==(const TConfigRecord&) const = default;
};

// The record of a first start; DefaultConf.scf is written from it when the player is installed.
TConfigRecord DefaultConfigRecord();

// Validates and decodes a record. Nullopt when it is shorter than 2056 bytes (a longer one is
// read from its start), a length byte exceeds its field, the night volume is not an integer,
// or an interval or share text holds no digit. Everything else is normalised, never refused:
// a Boolean byte other than 0 is true, radio group indexes are clamped, only the last checked
// button of a radio set stays checked, exactly one tab is visible, texts that are not UTF-8
// are decoded with the legacy code page and cut to their field, a bad EqFileName (not a bare
// name, or a record file's name in any case) or LibraryTag takes its default, and the volume,
// window geometry and font sizes are held within their ranges.
std::optional<TConfigRecord> DecodeConfigRecord(std::string_view bytes);

// An interval or share text that still holds a digit when cut to its field: one the record
// can keep.
bool IsStorableEditText(std::string_view text);

// The 2056 bytes of a record; texts longer than their field are cut at a character boundary.
std::string EncodeConfigRecord(const TConfigRecord& record);

// The volume the player starts with: the night volume (per cent x 10) in night mode, else the
// saved one.
int32_t StartVolume(const TConfigRecord& record);

// Digits and the first "," or "." (as the decimal separator) of Text as a number; every other
// character, a minus sign included, is dropped. Throws EConvertError when Text has no digit.
double LooseStrToFloat(std::string_view text);
