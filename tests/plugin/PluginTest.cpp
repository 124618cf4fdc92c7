/*
 * Tests the plug-in object in-process, from parsing a track's name to the file information, titles
 * and dialogs built from it. The plug-in tests share a fixture that maps D: to an image whose
 * drive counts its TOC reads in a file, which shows whether an answer came from the disc or from
 * what was kept. Titles are either published straight to the lookup or found by it in
 * cdplayer.ini, and come back through GetFileInfo.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "platform/cdrom/DriveFaults.h"
#include "platform/win/IniFile.h"
#include "plugin/ConfigPresenter.h"
#include "plugin/InfoPresenter.h"
#include "plugin/TrackNames.h"
#include "tests/plugin/PluginFixture.h"

TEST(TrackNamesTest, TrackNumbers) {
    const struct {
        const char* name;
        uint32_t number;
    } cases[] = {
        {"D:\\Track05.cda", 5},   {"cd://d:12", 12},          {"cd://d", 0},       {"D:\\Music\\", 0},
        {"Track.cda", 0},         {"E:\\Track10.CDA", 10},     {"CD://E:3", 3},     {"d:/cd/Track7.cda", 7},
        {"Track12b34.cda", 12},   {"D:\\Track00.cda", 0},      {"cd://d:x9", 9},    {"", 0},
        {"D:\\Track99999999999.cda", std::numeric_limits<uint32_t>::max()},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractTrackNumber(c.name), c.number) << c.name;
}

TEST(TrackNamesTest, Drives) {
    const struct {
        const char* name;
        const char* drive;
    } cases[] = {
        {"D:\\Track05.cda", "D:"}, {"cd://d:5", "D:"}, {"cd://e:3", "E:"}, {"Track05.cda", ""},
        {"e:/Track01.cda", "E:"},  {"CD://F:2", "F:"}, {"cd://", ""},      {"x:y:\\z", "X:Y:"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExtractCDDrive(c.name), c.drive) << c.name;
}

namespace {

class PluginTest : public PluginFixture {
protected:
    // D: holds an 11-track disc: a track of 4 min 15 s 30 frames, a data track, nine short tracks.
    void SetUp() override {
        PluginFixture::SetUp();
        cue = MakeDisc("disc", "19155f d150f 75f 75f 75f 75f 75f 75f 75f 75f 75f");
        counters = (dir / "counters").string();
        MapDrives("D=" + cue + "?counters=" + counters);
    }

    // Filled with a pattern instead of zeros, so a field the plug-in sets to 0 differs from one it
    // left alone, and a refused call can be checked for having written nothing.
    TInputFileInfo Blank() {
        TInputFileInfo info;
        std::memset(&info, 0x5A, sizeof info);
        return info;
    }

    std::string cue, counters;
};

// Titles[0] is the artist and Titles[n] the title of track n, so here only track 2 has a title of
// its own.
TDiscTitles ArtistAlbumTitle() {
    TDiscTitles titles;
    titles.Valid = true;
    titles.Titles[0] = "A";
    titles.Album = "B";
    titles.Titles[2] = "T";
    return titles;
}

}  // namespace

TEST_F(PluginTest, ObjectTexts) {
    TPluginPtr plugin = MakePlugin();
    const TInputPluginEntries& entries = *plugin->Entries();
    EXPECT_STREQ(entries.GetDescription(plugin.get()), "Tarnwell version 1.21");
    const char* filter = entries.GetFileFilter(plugin.get());
    // The length is passed because the text holds zeros; built from the pointer alone, the string
    // would end after "audio".
    EXPECT_EQ(std::string(filter, 34), std::string("Compact disc digial audio\0*.CDA\0\0", 34));
    const struct {
        const char* name;
        int32_t ours;
    } cases[] = {
        {"D:\\Track05.CDA", -1}, {"cd://e:3", -1}, {"C:\\a.mp3", 0},       {"CD://E:3", -1},
        {"D:\\x.cdab", 0},       {"track.cda", -1}, {"/music/cd.cda.mp3", 0}, {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(entries.IsOurFile(plugin.get(), c.name), c.ours) << c.name;
    EXPECT_EQ(plugin->Lookup().ClientText(), "Apollo_Tarnwell_plugin v1.21");
}

TEST_F(PluginTest, FileInfoOfTracks) {
    TPluginPtr plugin = MakePlugin();
    TInputFileInfo info = Blank();
    // The answers are those of the track alone; the 77 in the third argument shows up in none of
    // them.
    ASSERT_EQ(plugin->Entries()->GetFileInfo(plugin.get(), "D:\\Track01.cda", 77, &info), -1);
    EXPECT_STREQ(info.Title, "CD Track 1");
    // 19155 frames of 2352 bytes. At 75 frames a second they last 255.4 s, hence the length of
    // 255400 ms below.
    EXPECT_EQ(info.Size, 45052560);
    EXPECT_EQ(info.Reserved260, -1);
    EXPECT_EQ(info.Reserved264, 0);
    EXPECT_EQ(info.Length, 255400);
    EXPECT_EQ(info.BitRate, 1411200);
    EXPECT_EQ(info.SampleRate, 44100);
    EXPECT_EQ(info.Channels, 2);
    EXPECT_EQ(info.BitsPerSample, 16);
    EXPECT_STREQ(info.Format, "CD-DA");

    info = Blank();
    ASSERT_EQ(plugin->GetFileInfo("cd://d:2", info), -1);
    EXPECT_STREQ(info.Title, "CD Track 2");
    EXPECT_EQ(info.Size, 150 * 2352);
    EXPECT_EQ(info.Length, 2000);
    EXPECT_STREQ(info.Format, "CD-Data");

    info = Blank();
    // The last track has no successor, so its length comes from where the disc ends: 75 frames,
    // 1000 ms.
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track11.cda", info), -1);
    EXPECT_EQ(info.Length, 1000);

    // Refused: no track, past the last, beyond 99 (no wrap at 256), not a CD drive.
    for (const char* name : {"D:\\Track12.cda", "D:\\Track00.cda", "D:\\Track.cda", "D:\\Track257.cda",
                             "D:\\Track100.cda", "E:\\Track01.cda"}) {
        TInputFileInfo untouched = Blank();
        EXPECT_EQ(plugin->GetFileInfo(name, untouched), 0) << name;
        const TInputFileInfo blank = Blank();
        EXPECT_EQ(std::memcmp(&untouched, &blank, sizeof blank), 0) << name;
    }
    EXPECT_EQ(plugin->Entries()->GetFileInfo(plugin.get(), "D:\\Track01.cda", 0, nullptr), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(PluginTest, TheSameDiscIsReadOnce) {
    TPluginPtr plugin = MakePlugin();
    plugin->Configuration().Values.UseLocalCDDB = true;
    // Changing Values is not enough for the lookup; ApplyToCDDB hands the settings on to it.
    plugin->Configuration().ApplyToCDDB();
    TInputFileInfo info;
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track03.cda", info), -1);
    EXPECT_EQ(ReadDriveCounters(counters).toc, 1);

    // The lookup took the new disc's layout.
    TCDDBInfo& lookup = plugin->Lookup();
    EXPECT_NE(lookup.DiscKey, 0u);
    EXPECT_EQ(lookup.TrackCount, 11);
    EXPECT_EQ(lookup.Start[0], 0);
    EXPECT_EQ(lookup.Start[1], 19155);
    // Track 11 follows track 1, the data track and eight short ones: 19155 + 150 + 600 = frame
    // 19905. The entry after the last track is -1.
    EXPECT_EQ(lookup.Start[10], 19155 + 150 + 8 * 75);
    EXPECT_EQ(lookup.Start[11], -1);
    // 19980 frames are 266.4 s, cut to 266.
    EXPECT_EQ(lookup.TotalSeconds, (19155 + 150 + 9 * 75) / 75);

    // Asked again, the disc is neither read nor looked up anew: the titles found stay.
    lookup.PublishTitles(ArtistAlbumTitle());
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track02.cda", info), -1);
    EXPECT_STREQ(info.Title, "A - T");
    EXPECT_EQ(ReadDriveCounters(counters).toc, 1);

    // Another disc in the drive is read and replaces the lookup's disc.
    const std::string other = MakeDisc("other", "75f 75f");
    // The same counters file goes on counting, so one more read makes 2. The new disc also drops
    // the published titles, and track 2 falls back to its plain name.
    MapDrives("D=" + other + "?counters=" + counters);
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track02.cda", info), -1);
    EXPECT_STREQ(info.Title, "CD Track 2");
    EXPECT_EQ(lookup.TrackCount, 2);
    EXPECT_EQ(ReadDriveCounters(counters).toc, 2);
}

TEST_F(PluginTest, MissingDiscFailsQuietly) {
    // An empty drive must give a plain refusal, without an error box, since a host may ask about
    // files whenever it likes.
    MapDrives("D=" + cue + "?nomedia=1");
    TPluginPtr plugin = MakePlugin();
    TInputFileInfo info = Blank();
    EXPECT_EQ(plugin->GetFileInfo("D:\\Track01.cda", info), 0);
    EXPECT_FALSE(plugin->ReadTOC("D:\\Track01.cda"));
    // The disc comes back: the failure was not cached.
    MapDrives("D=" + cue);
    EXPECT_TRUE(plugin->ReadTOC("D:\\Track01.cda"));
    EXPECT_TRUE(errors.empty());
}

// %1 is the artist, %2 the track's title, %3 the album, %7 to %9 the file's name, folder and
// extension, and %% a percent sign. Other codes vanish with their percent sign, and so does a
// percent sign at the end: "100%" gives "100".
TEST(TitleFormatTest, Patterns) {
    const TDiscTitles titles = ArtistAlbumTitle();
    const struct {
        const char* format;
        const char* title;
    } cases[] = {
        {"%1 - %2 (%3) %%", "A - T (B) %"},
        {"%x%1", "A"},
        {"%1 - %2", "A - T"},
        {"[%7|%8|%9]", "[Track02|D:\\|cda]"},
        {"100%", "100"},
        {"%%%", "%"},
        {"no codes", "no codes"},
        {"%4%5%6%0", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandTitleFormat(c.format, titles, 2, "D:\\Track02.cda"), c.title) << c.format;
    EXPECT_EQ(ExpandTitleFormat("%7.%9", titles, 2, "cd://d:2"), "2.");
}

TEST_F(PluginTest, LongTitlesAreCut) {
    TPluginPtr plugin = MakePlugin();
    plugin->Configuration().Values.TitleFormat = "%2";
    TDiscTitles titles = ArtistAlbumTitle();
    // Cutting after 255 bytes would keep the first half of the two-byte character and leave
    // invalid UTF-8, so the whole character has to go and 254 bytes remain.
    titles.Titles[1] = std::string(254, 'x') + "\xC3\xA9" + "yyy";  // a two-byte character at 255
    plugin->Lookup().PublishTitles(titles);
    TInputFileInfo info;
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track01.cda", info), -1);
    EXPECT_EQ(std::string(info.Title), std::string(254, 'x'));
}

TEST_F(PluginTest, TitlesFromCdplayerIni) {
    uint32_t serial = 0;
    ASSERT_TRUE(TTarnwellPlugin::VolumeSerialOf("D:\\Track01.cda", serial));
    // The section is named after the volume serial, so it must be computed from the same disc that
    // the lookup will later see.
    const std::string section = CDPlayerSection(serial);
    std::filesystem::create_directories(CDPlayerIni().parent_path());
    // Track keys count from 0, so "1" is the title of track 2; "Title" is the album. The entries
    // are written before the plug-in reads the disc, as that is when they are looked up.
    for (auto [key, value] : {std::pair{"NumTracks", "11"}, {"Artist", "Nightfall Quartet"}, {"Title", "Harbour Lights"},
                              {"1", "Low Water"}})
        ASSERT_TRUE(WritePrivateProfileString(section.c_str(), key, value, CDPlayerIni()));
    TPluginPtr plugin = MakePlugin();
    plugin->Configuration().Values.UseLocalCDDB = true;
    plugin->Configuration().Values.TitleFormat = "%1 - %2 (%3)";
    plugin->Configuration().ApplyToCDDB();
    TInputFileInfo info;
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track02.cda", info), -1);
    EXPECT_STREQ(info.Title, "Nightfall Quartet - Low Water (Harbour Lights)");
}

TEST_F(PluginTest, DialogEntries) {
    std::vector<std::string> shown;
    std::string facts;
    bool okEnabled = false;
    TCFG* configured = nullptr;
    // The replacements record what each dialog would show and return at once. They capture this
    // test's locals by reference, so they are taken out again at its end.
    SetTarnwellDialogs({[&](TConfigPresenter& presenter) {
                            shown.push_back("configure");
                            configured = &presenter.Configuration();
                        },
                        [&](TInfoBoxPresenter& presenter) {
                            shown.push_back("info " + presenter.TrackName());
                            facts = presenter.Facts();
                            okEnabled = presenter.OkEnabled();
                        },
                        [&](const std::string& host, const std::string& version) {
                            shown.push_back("about " + host + " " + version);
                        }});
    TPluginPtr plugin = MakePlugin();
    const TInputPluginEntries& entries = *plugin->Entries();
    entries.Configure(plugin.get());
    EXPECT_EQ(configured, &plugin->Configuration());
    entries.About(plugin.get());

    // The box reads the disc first; it may store only once the lookup holds that disc.
    plugin->Configuration().Values.UseLocalCDDB = true;
    plugin->Configuration().ApplyToCDDB();
    entries.InfoBox(plugin.get(), "D:\\Track02.cda");
    // A data track has no playing time, so the facts hold no length line; 150 frames make 352800
    // bytes.
    EXPECT_EQ(facts, "Size: 352800 bytes\nCD-Data\nDigital copy: Prohibited");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(ReadDriveCounters(counters).toc, 1);
    TInputFileInfo info;
    // GetFileInfo, unlike the box, gives the disc to the lookup, which is what enables OK in the
    // second box.
    ASSERT_EQ(plugin->GetFileInfo("D:\\Track02.cda", info), -1);
    entries.InfoBox(plugin.get(), "D:\\Track02.cda");
    EXPECT_TRUE(okEnabled);

    // Without the disc there are no facts to show.
    MapDrives("D=" + cue + "?nomedia=1");
    entries.InfoBox(plugin.get(), "D:\\Track02.cda");
    EXPECT_EQ(facts, "");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(shown, (std::vector<std::string>{"configure", "about Apollo 1.21", "info D:\\Track02.cda",
                                               "info D:\\Track02.cda", "info D:\\Track02.cda"}));
    SetTarnwellDialogs({});
}
