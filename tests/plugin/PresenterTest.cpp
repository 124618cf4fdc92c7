// What the dialogs show and store, without the dialogs.
#include <gtest/gtest.h>

#include "platform/win/IniFile.h"
#include "plugin/ConfigPresenter.h"
#include "plugin/InfoPresenter.h"
#include "tests/plugin/PluginFixture.h"

using Lines = std::vector<std::string>;

namespace {

// The drives are mapped and the ASPI library chosen before the plug-in is made, so its
// configuration starts from them. Index 0 of Drives is D:, 1 is E: and 2 is F:.
class ConfigPresenterTest : public PluginFixture {
protected:
    // D: and E: on two ASPI devices, F: on none.
    void SetUp() override {
        PluginFixture::SetUp();
        MapDrives("D=synthetic:100;E=" + MakeDisc("disc", "75f") + ";F=synthetic:300");
        UseRealAspi();
        plugin = MakePlugin();
    }
    void TearDown() override {
        // Released by hand because the base class then removes the host window and unloads ASPI;
        // left to the member's destructor, the plug-in would outlive both.
        plugin.reset();
        PluginFixture::TearDown();
    }

    TCFG& Configuration() { return plugin->Configuration(); }
    TDrive& Drive(int index) { return Configuration().Values.Drives[index]; }

    TPluginPtr plugin;
};

// A TOC of tracks given as their length in frames and their control bits.
CDROM_TOC TocOf(const std::vector<std::pair<int32_t, uint8_t>>& tracks) {
    CDROM_TOC toc{};
    toc.FirstTrack = 1;
    toc.LastTrack = static_cast<uint8_t>(tracks.size());
    // Disc addresses count from two seconds before the first track's data, so frame 0 of the image
    // stands at 150, or 00:02:00.
    int32_t frame = 150;
    // Splits a frame number into minute, second and frame, with 4500 frames to a minute. After a
    // first track of 19155 frames, the second stands at 19305: minute 4, second 17, frame 30.
    const auto place = [](TRACK_DATA& descriptor, int32_t at) {
        descriptor.Address[1] = static_cast<uint8_t>(at / 4500);
        descriptor.Address[2] = static_cast<uint8_t>(at / 75 % 60);
        descriptor.Address[3] = static_cast<uint8_t>(at % 75);
    };
    for (size_t k = 0; k < tracks.size(); ++k) {
        toc.TrackData[k].TrackNumber = static_cast<uint8_t>(k + 1);
        toc.TrackData[k].Control = tracks[k].second & 0xF;
        place(toc.TrackData[k], frame);
        frame += tracks[k].first;
    }
    // The lead-out closes the table under track number 0xAA. Its address ends the last track,
    // whose length could not be worked out without it.
    toc.TrackData[tracks.size()].TrackNumber = 0xAA;
    place(toc.TrackData[tracks.size()], frame);
    // The length leaves out its own two bytes but counts the first and last track numbers, then 8
    // bytes per descriptor with the lead-out: 34 for three tracks. It is stored high byte first.
    const int length = 2 + static_cast<int>(tracks.size() + 1) * 8;
    toc.Length[0] = static_cast<uint8_t>(length >> 8);
    toc.Length[1] = static_cast<uint8_t>(length);
    return toc;
}

// The lookup is given its disc by hand, a key and three tracks, so no drive or plug-in takes part.
// The boxes work on this same lookup, and what Accept stores can be read back from it.
class InfoPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        lookup.SetUseLocalCDDB(true);
        lookup.DiscKey = 0xCAFE;
        lookup.TrackCount = 3;
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    TInfoBoxPresenter Box(const std::string& name, bool discHeld = true) {
        return TInfoBoxPresenter(name, &toc, discHeld, lookup);
    }

    testsupport::TempDir dir;
    TCDDBInfo lookup{"test"};
    // An audio track with pre-emphasis, a data track that may be copied, an audio track that may
    // be copied.
    CDROM_TOC toc = TocOf({{19155, 0x1}, {150, 0x4 | 0x2}, {75, 0x2}});
};

}  // namespace

TEST(BufferSizeTest, Texts) {
    EXPECT_EQ(BufferSizeText(1), "1 sector");
    EXPECT_EQ(BufferSizeText(2), "2 sectors");
    EXPECT_EQ(TReadOptionsPresenter::BufferSizeItems(),
              (Lines{"1 sector", "2 sectors", "4 sectors", "8 sectors", "16 sectors", "24 sectors", "32 sectors",
                     "64 sectors", "128 sectors"}));
}

TEST_F(ConfigPresenterTest, DriveLines) {
    Drive(1).Interface = kInterfaceWin32;
    TConfigPresenter presenter(Configuration());
    ASSERT_EQ(Configuration().AspiDeviceCount, 3);
    // Set after the presenter was made, and still shown: the presenter reads the live
    // configuration. Device 7 is past the 3 found, so the line ends without a device name.
    Drive(2).AspiDevice = 7;  // an ASPI drive whose device is not there
    EXPECT_EQ(presenter.DriveLines(), (Lines{"D:\\ [ASPI] SORVEK SYNTHETIC DISC", "E:\\ [Win32]", "F:\\ [ASPI]"}));
}

TEST_F(ConfigPresenterTest, ReadOptions) {
    Drive(0).BufferSize = 3;
    Drive(0).CommandStyle = 1;
    TReadOptionsPresenter options = TConfigPresenter(Configuration()).ReadOptions(0);
    EXPECT_EQ(options.Caption(), "Drive D:\\ read options");
    EXPECT_EQ(options.InterfaceItems(), (Lines{"ASPI", "Win32"}));
    EXPECT_EQ(options.CommandItems(), (Lines{"SCSI-3", "SCSI-2"}));
    EXPECT_EQ(options.DeviceItems(), (Lines{"SORVEK SYNTHETIC DISC", "SORVEK CD IMAGE", "SORVEK SYNTHETIC DISC"}));
    EXPECT_EQ(options.InterfaceIndex(), 0);
    EXPECT_EQ(options.BufferSizeIndex(), -1);  // 3 sectors is none of the sizes offered
    EXPECT_EQ(options.CommandIndex(), 1);
    EXPECT_EQ(options.DeviceIndex(), 0);
    EXPECT_TRUE(TReadOptionsPresenter::AspiChoicesEnabled(0));
    EXPECT_FALSE(TReadOptionsPresenter::AspiChoicesEnabled(1));
    EXPECT_FALSE(TReadOptionsPresenter::AspiChoicesEnabled(-1));

    // Lists without a choice leave their fields.
    const TDrive before = Drive(0);
    // The arguments are the chosen indexes of interface, buffer size, command style and device,
    // with -1 for no choice.
    options.Store(-1, -1, -1, -1);
    EXPECT_EQ(Drive(0), before);
    // Index 8 is the last buffer size, 128 sectors; the field takes the size, not the index.
    options.Store(1, 8, 0, 2);
    EXPECT_EQ(Drive(0).Interface, kInterfaceWin32);
    EXPECT_EQ(Drive(0).BufferSize, 128u);
    EXPECT_EQ(Drive(0).CommandStyle, 0);
    EXPECT_EQ(Drive(0).AspiDevice, 2);
}

TEST_F(ConfigPresenterTest, OkHandsTheSettingsToTheLookup) {
    TConfigPresenter presenter(Configuration());
    // Line breaks have to go, as a value is one line of the INI file: kept, the one here would
    // make "[Evil]" a section of its own.
    presenter.Accept({2, true, true, "cddb.localhost\r\n", "%2\n[Evil]" + std::string(3000, 'x')});
    EXPECT_EQ(Configuration().Values.Priority, 2);
    EXPECT_EQ(Configuration().Values.CDDBAddress, "cddb.localhost");
    // 2047 characters remain: the 8 of "%2[Evil]" and 2039 of the 3000 that follow.
    EXPECT_EQ(Configuration().Values.TitleFormat, "%2[Evil]" + std::string(2048 - 9, 'x'));
    EXPECT_TRUE(plugin->Lookup().UseCDDB());
    EXPECT_TRUE(plugin->Lookup().UseLocalCDDB());
    EXPECT_EQ(plugin->Lookup().ServerAddress(), "cddb.localhost");
    const std::string format = Configuration().Values.TitleFormat;
    // The settings are written when the plug-in is released. The format is copied before that, as
    // Configuration() reaches through the plug-in, and the read size of 4096 leaves room for all
    // of it.
    plugin.reset();
    EXPECT_EQ(GetPrivateProfileString("Tarnwell Input Plugin", "TitleFormat", "", 4096, hostIni), format);
}

TEST_F(InfoPresenterTest, FactsOfTheTracks) {
    // 19155 frames last 255.4 s, shown as whole seconds, and 1411200 bits a second are shown as
    // 1411kbit.
    EXPECT_EQ(Box("D:\\Track01.cda").Facts(),
              "Size: 45052560 bytes\nLength: 255 seconds\nCD-DA 44100Hz Stereo\n1411kbit\nPre-emphasis: Yes\n"
              "Digital copy: Prohibited");
    EXPECT_EQ(Box("cd://d:2").Facts(), "Size: 352800 bytes\nCD-Data\nDigital copy: Permitted");
    EXPECT_EQ(Box("D:\\Track03.cda").Facts(),
              "Size: 176400 bytes\nLength: 1 seconds\nCD-DA 44100Hz Stereo\n1411kbit\nPre-emphasis: No\n"
              "Digital copy: Permitted");
    for (const char* name : {"D:\\Track00.cda", "D:\\Track04.cda", "D:\\Track100.cda", "D:\\Track.cda"})
        EXPECT_EQ(Box(name).Facts(), "") << name;
    EXPECT_EQ(TInfoBoxPresenter("D:\\Track01.cda", nullptr, false, lookup).Facts(), "");
}

// OK needs three things: the disc in the box is the one held, the track lies within the lookup's 1
// to TrackCount, and the local database is on. The online one alone does not count.
TEST_F(InfoPresenterTest, OkOnlyStoresForTheDiscTheLookupHolds) {
    EXPECT_TRUE(Box("D:\\Track02.cda").OkEnabled());
    EXPECT_FALSE(Box("D:\\Track02.cda", false).OkEnabled());
    EXPECT_FALSE(Box("D:\\Track04.cda").OkEnabled());  // past the lookup's tracks
    EXPECT_FALSE(Box("D:\\Track00.cda").OkEnabled());
    lookup.SetUseCDDB(true);
    lookup.SetUseLocalCDDB(false);
    EXPECT_FALSE(Box("D:\\Track02.cda").OkEnabled());
    // Accept checks for itself and stores nothing when OK is disabled, so a caller that skips
    // OkEnabled changes no titles.
    Box("D:\\Track02.cda").Accept("typed", "", "");
    EXPECT_FALSE(lookup.Titles().Valid);
}

TEST_F(InfoPresenterTest, OkStoresOnlyChangedTitles) {
    // No titles yet: the edits open empty, and empty edits store nothing.
    TInfoBoxPresenter empty = Box("D:\\Track02.cda");
    EXPECT_EQ(empty.Title(), "");
    empty.Accept("", "", "");
    EXPECT_FALSE(lookup.Titles().Valid);
    EXPECT_FALSE(std::filesystem::exists(CDPlayerIni()));

    // The arguments are title, artist and album. The line break is dropped from the title before
    // it is stored.
    Box("D:\\Track02.cda").Accept("Second\r\n", "Artist", "");
    TDiscTitles titles = lookup.Titles();
    ASSERT_TRUE(titles.Valid);
    EXPECT_EQ(titles.Titles[2], "Second");
    EXPECT_EQ(titles.Titles[0], "Artist");
    // The section is the disc key in hexadecimal, and track 2 has key "1" because the keys count
    // from 0.
    EXPECT_EQ(GetPrivateProfileString("CAFE", "1", "", 255, CDPlayerIni()), "Second");
    EXPECT_EQ(GetPrivateProfileString("CAFE", "NumTracks", "", 255, CDPlayerIni()), "3");

    // The box opens at the titles; the same texts again write nothing.
    TInfoBoxPresenter again = Box("D:\\Track02.cda");
    EXPECT_EQ(again.Title(), "Second");
    EXPECT_EQ(again.Artist(), "Artist");
    // With the file gone, a write of any kind would create it again, so its absence shows that
    // nothing was written.
    std::filesystem::remove(CDPlayerIni());
    again.Accept("Second", "Artist", "");
    EXPECT_FALSE(std::filesystem::exists(CDPlayerIni()));
    // Storing track 1 keeps the title of track 2 from the earlier box; the album goes under
    // "Title".
    Box("D:\\Track01.cda").Accept("First", "Artist", "Album");
    EXPECT_EQ(lookup.Titles().Titles[1], "First");
    EXPECT_EQ(lookup.Titles().Titles[2], "Second");
    EXPECT_EQ(GetPrivateProfileString("CAFE", "Title", "", 255, CDPlayerIni()), "Album");
}
