// The playlist tabs of the main window over a disc image in drive D.
#include <cstdlib>
#include <thread>

#include "platform/vcl/Input.h"
#include "tests/support/CdImage.h"
#include "tests/windows/PlayerWindowsFixture.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/WindowBus.h"
#include "windows/Configuration.h"
#include "windows/PluginInstall.h"
#include "windows/Sorvek_Preferences.h"

using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

namespace {

// Drives the real tab images, engine and lists of the main window. The disc comes from an
// environment variable that names a drive letter and an image, so a test can change the disc while
// the windows are open.
class PlaylistTabsWindowTest : public PlayerWindowsTest {
protected:
    void PrepareStartFolder() override {
        // Tracks of 3, 62 and 2 seconds; the second image has two tracks, so a change of disc
        // shows in the count.
        ASSERT_TRUE(testsupport::MakeCdImage(start / "disc.cue", "3 62 2"));
        ASSERT_TRUE(testsupport::MakeCdImage(start / "other.cue", "5 7"));
        UseDisc("disc.cue");
    }
    // The windows go first, then the variable, so that a later test does not inherit the disc.
    void TearDown() override {
        PlayerWindowsTest::TearDown();
        ::unsetenv("SORVEK_CDROM");
    }
    void UseDisc(const std::string& cue) { ::setenv("SORVEK_CDROM", ("D=" + (start / cue).string()).c_str(), 1); }
    // A press on the visible tab image at x.
    void PressTab(int x) {
        // The three images take turns in one place, and the press must go to the one on show. The
        // return leaves the loop after the first visible image, so the failure below is reached
        // when there is none.
        for (TImage* tab : {Form1->Img2Pl1, Form1->Img2CD, Form1->Img2PL2})
            if (tab->Visible()) return SendClick(tab, {x, 10});
        FAIL() << "no tab is visible";
    }
    TMasPLayList& list() { return Form1->List(); }
    // A slot is a copy apart from the active list: it receives the list's state when its tab is
    // left, and edits to one do not show in the other until a switch.
    TMasPLayList& slot(TPlaylistTab tab) { return Form1->Model.Slot(tab).List; }
    std::vector<bool> VisibleTabs() {
        return {Form1->Img2Pl1->Visible(), Form1->Img2CD->Visible(), Form1->Img2PL2->Visible()};
    }
    void UseLongSongs() {
        // The songs have to outlast the time the tests advance, so that playback is still running
        // when a tab is pressed.
        UseSongs({SongRow(1, Fixture("long.mp3", "long1.mp3"), 100000), SongRow(2, Fixture("long.mp3", "long2.mp3"), 100000)});
    }
};

}  // namespace

// The external player selected, in the start folder.
class ExternalPlayerTabsTest : public PlaylistTabsWindowTest {
protected:
    // The plug-in lies in its own source folder and the player's plug-in folder starts empty, so
    // finding the file there later proves an installation.
    void PrepareStartFolder() override {
        PlaylistTabsWindowTest::PrepareStartFolder();
        std::filesystem::create_directories(start / "Apollo" / kApolloPluginFolder);
        std::filesystem::create_directories(start / "ForApollo");
        std::filesystem::copy_file(APOLLO_PROGRAM, start / "Apollo" / "apollo");
        std::filesystem::copy_file(TARNWELL_PLUGIN, start / "ForApollo" / kPluginFileName);
    }
    void TearDown() override {
        PlaylistTabsWindowTest::TearDown();
        // The player the front started hidden ends with it.
        EXPECT_TRUE(Gone());
    }
    // Polls for up to 200 * 50 ms, about 10 seconds, since the other process needs time to close
    // its window.
    static bool Gone() {
        for (int i = 0; i < 200; ++i, std::this_thread::sleep_for(50ms))
            if (FindWindow(kApolloMainWindowClass, nullptr) == kNoWindow) return true;
        return false;
    }
};

TEST_F(ExternalPlayerTabsTest, TheCdTabInstallsThePlugInIntoTheExternalPlayerOnce) {
    SorvekPreferences->gPath_Apollo->SetText((start / "Apollo" / "apollo").string());
    SorvekPreferences->En_Apollo->SetChecked(true);
    // Ticking the option has already started the player, and its window handle is kept to
    // recognise a restart.
    const HWND first = FindWindow(kApolloMainWindowClass, nullptr);
    ASSERT_NE(first, kNoWindow);
    PressTab(50);
    EXPECT_TRUE(std::filesystem::exists(start / "Apollo" / kApolloPluginFolder / kPluginFileName));
    const HWND second = FindWindow(kApolloMainWindowClass, nullptr);
    EXPECT_NE(second, kNoWindow);
    // A different handle means that the player was closed and started again to load the plug-in.
    EXPECT_NE(second, first);
    EXPECT_EQ(list().Count, 3);
    // With the plug-in in place the player is neither closed nor started again.
    PressTab(10);
    PressTab(50);
    // The unchanged handle shows that a second visit to the tab skips the installation and the
    // restart.
    EXPECT_EQ(FindWindow(kApolloMainWindowClass, nullptr), second);
}

TEST_F(PlaylistTabsWindowTest, TheTabImageChoosesByThirdsAndExchangesSlots) {
    // Numbers and bare titles are switched on so that lines read like "1. Song 1".
    SetLineOptions(true, true);
    UseSongs({SongRow(1), SongRow(2)});
    PressTab(80);
    EXPECT_EQ(VisibleTabs(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(list().Count, 0);
    EXPECT_EQ(MainLines(), Lines{});
    EXPECT_EQ(slot(TPlaylistTab::PL1).Count, 2);
    // The stored copy has Count + 3 rows, here 2 + 3.
    EXPECT_EQ(slot(TPlaylistTab::PL1).Rows.size(), 5u);
    PressTab(73);  // the tab shown already: nothing exchanged
    EXPECT_EQ(list().Count, 0);
    // The last pixel of the first third; 37 already belongs to the CD tab.
    PressTab(36);
    EXPECT_EQ(VisibleTabs(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(MainLines(), (Lines{"1. Song 1", "2. Song 2"}));
    EXPECT_EQ(ListLines(), MainLines());
    EXPECT_EQ(list().Current, 0);  // a stopped slot leaves no current track
}

TEST_F(PlaylistTabsWindowTest, TheCdTabListsTheDisc) {
    SetLineOptions(true, true);
    PressTab(37);
    EXPECT_EQ(VisibleTabs(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(MainLines(), (Lines{"1. Track 1 - 00:03", "2. Track 2 - 01:02", "3. Track 3 - 00:02"}));
    ASSERT_EQ(list().Count, 3);
    const TSongRow& second = list().Rows[2];
    EXPECT_EQ(second[scPath], "D:\\Track02.cda");
    EXPECT_EQ(second[scDuration], "62000");
    // 62 seconds times 176400, which is 10936800.
    EXPECT_EQ(second[scFileSize], std::to_string(62 * 176400));
    EXPECT_EQ(second[scGenre], "CD");
    // The id is remembered after the build, and a later press compares the disc with it.
    EXPECT_EQ(LastCdId, Engine->GetCDID());
    EXPECT_FALSE(LastCdId.empty());
    // 3 + 62 + 2 = 67 seconds.
    EXPECT_EQ(Form1->StaticText2->Caption(), "00:00/01:07");

    const std::filesystem::path shots = testsupport::BinaryDir() / "screenshots";
    // Saving the picture does not create its folder, so this has to come first.
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(Form1->grab().save(QString::fromStdString((shots / "main-window-cd-tab.png").string()), "PNG"));

    // A CD track plays from the list.
    Form1->PlayItem(2);
    Advance(200ms);
    EXPECT_EQ(Engine->GetState(), 1);
    EXPECT_EQ(Engine->FileKind, "CD");
}

TEST_F(PlaylistTabsWindowTest, TheSameDiscLeavesTheCdSlotAsItWas) {
    PressTab(50);
    PressTab(10);
    // The reference is to the stored slot, not to the active list: the CD tab has just been left.
    // The edits below would be lost if the next press built the slot again.
    TMasPLayList& cd = slot(TPlaylistTab::CD);
    cd.Rows[1][scTitle] = "named by the user";
    cd.Current = 2;
    cd.Position = 1500;
    PressTab(50);
    EXPECT_EQ(list().Rows[1][scTitle], "named by the user");
    EXPECT_EQ(list().Count, 3);
    EXPECT_EQ(list().Current, 0);  // stopped: the switch leaves no current track
    // The active copy was reset by the stop, but the stored slot keeps its own position.
    EXPECT_EQ(slot(TPlaylistTab::CD).Position, 1500);
}

TEST_F(PlaylistTabsWindowTest, ANewDiscStopsPlaybackAndTheLeftSlotPlaysOnWhenChosenAgain) {
    UseLongSongs();
    Form1->PlayItem(2);
    Advance(1200ms);
    // Carries the engine's position into the list; without it the value read below would not
    // reflect the time played.
    Form1->FollowEngine();
    ASSERT_EQ(Engine->GetState(), 1);
    const int32_t position = list().Position;
    ASSERT_GT(position, 0);
    PressTab(50);
    // Reading the new disc stops the engine, yet the slot left behind must still say playing with
    // its position, because that is what resumes it later.
    EXPECT_EQ(Engine->GetState(), 0);
    EXPECT_EQ(slot(TPlaylistTab::PL1).State, kStatePlaying);
    EXPECT_EQ(slot(TPlaylistTab::PL1).Position, position);
    EXPECT_EQ(list().Count, 3);
    EXPECT_EQ(list().Current, 0);
    PressTab(10);
    EXPECT_EQ(list().Current, 2);
    EXPECT_EQ(Engine->GetState(), 1);
    // Playback goes on from the stored position; 50 ms are allowed for an inexact seek.
    EXPECT_GE(Engine->GetPosition(), position - 50);
}

TEST_F(PlaylistTabsWindowTest, ACdSlotRebuiltWhileItsTabIsShownBecomesTheActivePlaylist) {
    PressTab(50);
    ASSERT_EQ(list().Count, 3);
    // The CD tab is already shown, so there is no slot to exchange. A new id rebuilds the CD slot,
    // and the list on screen has to be loaded from it as well.
    UseDisc("other.cue");
    PressTab(50);
    EXPECT_EQ(list().Count, 2);
    EXPECT_EQ(MainLines().size(), 2u);
    EXPECT_EQ(slot(TPlaylistTab::CD).Count, 2);
    // No disc: the slot and the list stay.
    ::setenv("SORVEK_CDROM", ("D=" + (start / "none.cue").string()).c_str(), 1);
    PressTab(50);
    EXPECT_EQ(list().Count, 2);
}
