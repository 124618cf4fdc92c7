// The welcome window: its choices applied, the shortcuts written into a stand-in shell folder,
// the help page and the scan window opened.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <cstdlib>
#include <thread>

#include "platform/win/ShellLink.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"
#include "windows/Welcome1.h"

using namespace std::chrono_literals;
using testsupport::ReadFileBytes;
namespace fs = std::filesystem;

namespace {

// Each test starts with the welcome window shown and two environment variables set: one sends the
// shell folders to shell, the other names the file where the open command leaves its record. What
// the window does outside itself can therefore be read back from disk.
class WelcomeTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because the lines below use start and the Welcome window.
        PlayerWindowsTest::SetUp();
        // Both folders exist and are empty when a test begins; the test that wants one missing
        // removes it itself.
        fs::create_directories(shell / "Desktop");
        fs::create_directories(shell / "applications");
        ::setenv("SORVEK_SHELL_FOLDERS", shell.path().c_str(), 1);
        ::setenv("SORVEK_OPEN_RECORD", (start / "opened").c_str(), 1);
        // Shown here so that the later checks for a hidden window mean something; on a window that
        // was never shown they would pass without any click.
        Welcome->Show();
    }
    // The variables belong to the process, so they are removed lest a later test in the same run
    // inherit them.
    void TearDown() override {
        ::unsetenv("SORVEK_SHELL_FOLDERS");
        ::unsetenv("SORVEK_OPEN_RECORD");
        PlayerWindowsTest::TearDown();
    }
    // What the open command was given, once it has run.
    std::string Opened() const {
        const fs::path record = start / "opened";
        // The record is polled for: at most 500 waits of 10 ms, about five seconds, and fewer when
        // the file is there sooner.
        for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(10ms);
        // The file can exist before its line has been written, so reading waits a moment longer.
        std::this_thread::sleep_for(20ms);
        return ReadFileBytes(record);
    }
    // The state after confirming. The record is compared whole, so any text beside the one line
    // fails as well.
    void ExpectHelpAndScanWindow() {
        EXPECT_FALSE(Welcome->Visible());
        EXPECT_TRUE(SorvekTagFinder->Visible());
        EXPECT_EQ(Opened(), "open " + (start / "help" / "help.htm").string() + "\n");
    }
    // Builds the complete expected file, so a changed key, order or line end fails the test. The
    // program path is quoted as an Exec argument first and escaped as a desktop entry string
    // second, since a reader undoes the two in the opposite order.
    static std::string ShortcutFor(const fs::path& startFolder) {
        const std::string program = (startFolder / "sorvek").string();
        return "[Desktop Entry]\nType=Application\nName=Sorvek\nComment=Sorvek\n"
               "Exec=" + EscapeDesktopString(QuoteExecArgument(program)) + "\n"
               "Path=" + startFolder.string() + "/\n"
               "Icon=" + (startFolder / "Sorvek.png").string() + "\nTerminal=false\n";
    }

    testsupport::TempDir shell;
};

}  // namespace

TEST_F(WelcomeTest, ConfirmingWritesTheShortcutsAndOpensTheHelpPageAndTheScanWindow) {
    EXPECT_EQ(Welcome->Width(), 451);
    EXPECT_EQ(Welcome->Height(), 568);
    EXPECT_EQ(Welcome->BorderStyle(), bsNone);
    EXPECT_TRUE(Welcome->Special->Checked() && Welcome->Eng->Checked());
    EXPECT_TRUE(Welcome->Deckt->Checked() && Welcome->Qlanch->Checked() && Welcome->Start->Checked());
    // The language is the one choice changed here, and index 0 below shows that it was applied.
    Welcome->Rus->SetChecked(true);
    Welcome->Image2->Click();
    EXPECT_EQ(SorvekPreferences->GLanguage->ItemIndex(), 0);
    EXPECT_EQ(ReadFileBytes(shell / "Desktop" / "sorvek.desktop"), ShortcutFor(start.path()));
    // Quick launch and the start menu's programs are one folder here: one shortcut.
    EXPECT_EQ(ReadFileBytes(shell / "applications" / "sorvek.desktop"), ShortcutFor(start.path()));
    ExpectHelpAndScanWindow();
}

TEST_F(WelcomeTest, AMissingShellFolderGetsNoShortcutAndTheOthersAreWritten) {
    fs::remove(shell / "Desktop");
    Welcome->Image2->Click();
    // The window must not create the missing folder for the sake of its shortcut.
    EXPECT_FALSE(fs::exists(shell / "Desktop"));
    EXPECT_TRUE(fs::exists(shell / "applications" / "sorvek.desktop"));
    ExpectHelpAndScanWindow();
}

TEST_F(WelcomeTest, SpecialKeepsTwoArtistPanelsAndClassicMergesThem) {
    ASSERT_EQ(SorvekPreferences->Art_Pnl_Distribution->ItemIndex(), 0);
    const int width = Form1->Width();
    Welcome->Image2->Click();  // Special: the index is unchanged, nothing happens
    EXPECT_TRUE(Form1->ListBox2->Visible());
    EXPECT_EQ(Form1->Width(), width);
    Welcome->Classic->SetChecked(true);
    // The first click has confirmed already; a second one must still apply the choice changed
    // since.
    Welcome->Image2->Click();
    EXPECT_EQ(SorvekPreferences->Art_Pnl_Distribution->ItemIndex(), 1);
    EXPECT_FALSE(Form1->ListBox2->Visible());
    // Merging takes the right list and its scroller out of the window, which narrows by exactly
    // their two widths.
    EXPECT_EQ(Form1->Width(), width - Form1->ListBox2->Width() - Form1->ZBKScrollerVr2->Width());
}

TEST_F(WelcomeTest, WithEveryBoxUncheckedOnlyTheChoicesTheHelpPageAndTheScanWindow) {
    for (TCheckBox* box : {Welcome->Deckt, Welcome->Qlanch, Welcome->Start}) box->SetChecked(false);
    Welcome->Image2->Click();
    EXPECT_TRUE(fs::is_empty(shell / "Desktop"));
    EXPECT_TRUE(fs::is_empty(shell / "applications"));
    EXPECT_EQ(SorvekPreferences->GLanguage->ItemIndex(), 1);
    ExpectHelpAndScanWindow();
}

TEST_F(WelcomeTest, SkippingOnlyHidesIt) {
    // Checked first so that a skip which applied the choices would show as index 1 below.
    Welcome->Classic->SetChecked(true);
    Welcome->Image3->Click();
    EXPECT_FALSE(Welcome->Visible());
    EXPECT_FALSE(SorvekTagFinder->Visible());
    EXPECT_EQ(SorvekPreferences->Art_Pnl_Distribution->ItemIndex(), 0);
    EXPECT_TRUE(fs::is_empty(shell / "Desktop"));
    // Looked up directly, because Opened() would wait some five seconds for a file that is not to
    // appear.
    EXPECT_FALSE(fs::exists(start / "opened"));
}

TEST_F(WelcomeTest, RenderedForALook) {
    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(Welcome->grab().save(QString::fromStdString((shots / "welcome.png").string()), "PNG"));
}
