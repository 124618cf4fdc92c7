// The main window's buttons that open the other windows and the external player's equalizer,
// files dropped on it and the first-run check.
#include "tests/windows/PlayerWindowsFixture.h"

#include <signal.h>

#include <cstdlib>
#include <thread>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Spawn.h"
#include "platform/win/WindowBus.h"
#include "tests/platform/win/DesktopTestSupport.h"
#include "windows/CopyringFiles.h"
#include "windows/Eq.h"
#include "windows/MiniForm.h"
#include "windows/Welcome1.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"
#include "windows/Vintar.h"

using namespace std::chrono_literals;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

using MainButtonsTest = PlayerWindowsTest;

}  // namespace

TEST_F(MainButtonsTest, TheButtonsShowTheirWindows) {
    Form1->ImgLibrary->Click();
    EXPECT_TRUE(SorvekTagFinder->Visible());
    Form1->ImgPref->Click();
    EXPECT_TRUE(SorvekPreferences->Visible());
    Form1->PlayListFileCoper1->Click();
    EXPECT_TRUE(Form2->Visible());
    Form2->Hide();
    Form1->PlayListFileCoper2->Click();
    EXPECT_TRUE(Form2->Visible());

    std::vector<TSongRow> rows;
    for (int k = 1; k <= 60; ++k) rows.push_back(SongRow(k));
    UseSongs(rows);
    Vantir->ZBKScrollerVr6->SetPosition(5);
    Form1->ImgMini->Click();
    EXPECT_TRUE(MinFrm->Visible());
    EXPECT_FALSE(Form1->Visible());
    EXPECT_EQ(Vantir->ZBKScrollerVr6->Position(), 0);
    EXPECT_EQ(Vantir->ZBKScrollerVr6->Max(), Form1->ZBKScrollerVr5->Max());
}

TEST_F(MainButtonsTest, TheScanCopyAndEqualizerWindowsOpenCentredOverTheMainWindow) {
    Form1->SetBounds(30, 50, Form1->Width(), Form1->Height());
    const QPoint centre = Form1->frameGeometry().center();
    struct Case {
        const char* what;
        std::function<void()> open;
        TForm* window;
    } cases[] = {
        {"scan", [] { Form1->ImgLibrary->Click(); }, SorvekTagFinder},
        {"copy", [] { Form1->PlayListFileCoper1->Click(); }, Form2},
        {"equalizer", [] { Form1->ImgEqualizer->Click(); }, Equalizer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_TRUE(c.window->Visible());
        const QPoint offset = c.window->frameGeometry().center() - centre;
        EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
        EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
    }
}

TEST_F(MainButtonsTest, HelpOpensTheStartFoldersHelpPage) {
    const fs::path record = start / "opened";
    ::setenv("SORVEK_OPEN_RECORD", record.c_str(), 1);
    Form1->ImgHelp->Click();
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(20ms);
    ::unsetenv("SORVEK_OPEN_RECORD");
    EXPECT_EQ(ReadFileBytes(record), "open " + (start / "help" / "help.htm").string() + "\n");
}

TEST_F(MainButtonsTest, DroppedNamesGoToTheScanWindowAndThePanelsAreReloaded) {
    fs::create_directories(start / "Music");
    const std::vector<std::string> names = {(start / "Music").string(), Fixture("long.mp3", "a.mp3"),
                                            Fixture("long.mp3", "b.mp3")};
    Form1->ListBox1->Items().Add("stale");
    Form1->DropFiles(names);
    EXPECT_TRUE(SorvekTagFinder->Visible());
    EXPECT_EQ(SorvekTagFinder->FilesCounter->Text(), "2");
    EXPECT_EQ(Form1->ListBox1->Items().Count(), 0);  // the library has no artists yet
}

// ---- The first-run check

namespace {

class FirstRunTest : public PlayerWindowsTest, public ::testing::WithParamInterface<std::vector<const char*>> {
protected:
    void PrepareStartFolder() override {
        for (const char* list : GetParam()) WriteFileBytes(start / list, "/music/a.mp3\r\n");
    }
};

}  // namespace

TEST_P(FirstRunTest, TheWelcomeWindowShowsOneSecondAfterStartWhenNoLibraryExists) {
    const bool none = GetParam().empty();
    Advance(999ms);
    EXPECT_FALSE(Welcome->Visible());
    EXPECT_TRUE(SorvekPreferences->O_Run_ScanAndClearLibrury->Checked());
    Advance(1ms);
    EXPECT_EQ(Welcome->Visible(), none);
    EXPECT_EQ(SorvekPreferences->O_Run_ScanAndClearLibrury->Checked(), !none);
    EXPECT_FALSE(Form1->Timer4->Enabled());
    Welcome->Hide();
    Advance(3s);  // once only
    EXPECT_FALSE(Welcome->Visible());
}

namespace {

using PathLists = std::vector<const char*>;
const PathLists kPathLists[] = {
    {}, {"Library/LBCD/path.san"}, {"Library/LB1/path.san", "Library/LB2/path.san", "Library/LBCD/path.san"},
    {"Library/LB2/PATH.San"}};

std::string PathListsName(const ::testing::TestParamInfo<PathLists>& info) {
    const char* const names[] = {"None", "OnlyTheCdLibrary", "AllThree", "AnotherLetterCase"};
    return names[info.index];
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Libraries, FirstRunTest, ::testing::ValuesIn(kPathLists), PathListsName);

// ---- The equalizer button against the external player, shown on an X server of its own

namespace {

class EqualizerButtonTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        if (desktoptest::StartXServer().empty()) GTEST_SKIP() << "no X server";
        PlayerWindowsTest::SetUp();
        const fs::path program = start / "Apollo" / "apollo";
        fs::create_directories(program.parent_path());
        fs::copy_file(APOLLO_PROGRAM, program);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);  // the player's windows on the X server
        const int spawned = SpawnProgram({program.string()}, SW_SHOWNORMAL, pid);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ASSERT_EQ(spawned, 0);
        ASSERT_TRUE(desktoptest::ProcessEventsUntil(
            [] { return FindWindow(kApolloMainWindowClass, nullptr) != kNoWindow; }, 30s));
        SorvekPreferences->gPath_Apollo->SetText(program.string());
    }
    void TearDown() override {
        if (pid > 0) {
            PostMessage(FindWindow(kApolloMainWindowClass, nullptr), WM_CLOSE, 0, 0);
            if (WaitForExit(pid, 10000) == -1) ::kill(pid, SIGKILL);
        }
        if (Form1) PlayerWindowsTest::TearDown();
    }
    // Whether the player's equalizer window is mapped on the X server.
    static bool PlayersEqualizerShown() {
        return desktoptest::RunProgram({"xdotool", "search", "--onlyvisible", "--name", "^Graphic Equalizer$"}) == 0;
    }
    // Whether it stays on top of the others.
    static bool PlayersEqualizerOnTop() {
        return desktoptest::RunProgram({"sh", "-c", "xprop -name 'Graphic Equalizer' _NET_WM_STATE | grep -q ABOVE"}) == 0;
    }
    static bool ShownWithin(std::chrono::milliseconds limit) {
        return desktoptest::ProcessEventsUntil(PlayersEqualizerShown, limit);
    }

    pid_t pid = -1;
};

}  // namespace

TEST_F(EqualizerButtonTest, EachEngineHasItsEqualizer) {
    SorvekPreferences->En_Fmod->SetChecked(true);
    Form1->ImgEqualizer->Click();
    EXPECT_FALSE(Equalizer->Visible());
    EXPECT_FALSE(ShownWithin(300ms));

    SorvekPreferences->En_Bass->SetChecked(true);
    Form1->ImgEqualizer->Click();
    EXPECT_TRUE(Equalizer->Visible());
    EXPECT_FALSE(ShownWithin(300ms));
    Equalizer->Hide();

    SorvekPreferences->En_Apollo->SetChecked(true);
    ASSERT_EQ(Engine->GetEngineName(), "APOLLO");
    EXPECT_FALSE(PlayersEqualizerOnTop());
    Form1->ImgEqualizer->Click();
    EXPECT_TRUE(ShownWithin(5s));
    EXPECT_TRUE(desktoptest::ProcessEventsUntil(PlayersEqualizerOnTop, 5s));
    EXPECT_FALSE(Equalizer->Visible());
    // Open already: closed by Escape, opened again by E, and shown.
    Form1->ImgEqualizer->Click();
    EXPECT_TRUE(ShownWithin(5s));
}
