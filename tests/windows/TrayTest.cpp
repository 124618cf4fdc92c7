// The tray and the hot keys on a real X server (Xvfb) that this program starts, with another
// client playing the notification area. Every case is skipped when no X server can start.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <functional>

#include "platform/vcl/FormHooks.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/CodePage.h"
#include "platform/win/TrayIcon.h"
#include "tests/platform/win/DesktopTestSupport.h"
#include "tests/platform/win/OtherXClient.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

using desktoptest::ProcessEventsUntil;

namespace {

bool haveX = false;

// The values index HotKeyAtoms(), so their order must match the order in which the main window
// registers its keys.
enum { kUp, kDown, kRight, kLeft, kSpace, kPageUp, kPageDown, kHome };

// Hands the hot key message straight to the form, with the key's atom as its identifier. No key is
// pressed, so the grab on the X server is not involved.
void Press(int hotKey) { Form1->Perform(WM_HOTKEY, Form1->HotKeyAtoms()[size_t(hotKey)], 0); }
// Plays the notification the tray icon sends to its window, with the mouse message in the last
// parameter.
void TrayMouse(uint32_t mouse) { Form1->Perform(WM_USER + 123, 1, mouse); }

// The tray is a second X client. It has to be in place before the fixture's own SetUp, so that the
// player finds a notification area from the start.
class TrayTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so neither the tray nor the windows are set up without a
        // server.
        if (!haveX) GTEST_SKIP() << "no X server could start (Xvfb), so there is no tray and no key to grab";
        tray.BecomeTray();
        // Qt learns of the new tray through X events, so the check repeats while events are
        // processed.
        ASSERT_TRUE(ProcessEventsUntil([] { return IsSystemTrayAvailable(); }));
        PlayerWindowsTest::SetUp();
    }
    // The icons shown (a removed one is hidden at once and deleted later).
    static QList<QSystemTrayIcon*> Icons() {
        QList<QSystemTrayIcon*> shown = qApp->findChildren<QSystemTrayIcon*>();
        shown.removeIf([](QSystemTrayIcon* icon) { return !icon->isVisible(); });
        return shown;
    }
    // What shows: the windows, the list window, the tray icon, and where the player left from.
    static std::string State() {
        std::string state;
        // A minimized form can still count as visible, so its window state is checked as well.
        // Names are joined in this fixed order, which the expected strings rely on: "mini+list",
        // never "list+mini".
        for (auto [form, name] : {std::pair<TForm*, const char*>{Form1, "main"}, {MinFrm, "mini"}, {Vantir, "list"}})
            if (form->Visible() && form->WindowState() != wsMinimized) state += std::string(state.empty() ? "" : "+") + name;
        if (!Icons().empty()) state += state.empty() ? "tray" : "+tray";
        // The suffix follows the flag even when a window shows: a player brought back from the
        // tray to the mini window reads "mini from mini".
        return FromMini ? state + " from mini" : state;
    }
    desktoptest::TOtherXClient tray;
};

}  // namespace

TEST_F(TrayTest, TheHotKeysAndTheTrayMoveAmongTheStates) {
    enum Start { Main, Mini, TrayFromMain, TrayFromMini };
    // Indexed by Start, so the entries must keep the order of the enum. Each one assumes that the
    // main window is showing.
    const std::function<void()> arrange[] = {
        [] {},
        [] {
            // The list window is opened too, so the cases that start here also prove that it
            // closes on Page Down and Home, and that a second Page Up leaves both windows alone.
            Press(kPageUp);
            Vantir->Show();
        },
        [] { Form1->ImgTrayClick(Form1->ImgTray); },
        [] {
            // Going to the tray by way of the mini window is what sets FromMini. The tray button
            // used above leaves from the main window.
            Press(kPageUp);
            Press(kPageDown);
        },
    };
    struct Case {
        Start start;
        const char* action;
        std::function<void()> act;
        const char* state;
    } cases[] = {
        {Main, "Win+Page Up", [] { Press(kPageUp); }, "mini"},
        {Mini, "Win+Page Up", [] { Press(kPageUp); }, "mini+list"},
        {TrayFromMain, "Win+Page Up", [] { Press(kPageUp); }, "main"},
        {TrayFromMini, "Win+Page Up", [] { Press(kPageUp); }, "mini from mini"},
        {Main, "Win+Page Down", [] { Press(kPageDown); }, "tray"},
        {Mini, "Win+Page Down", [] { Press(kPageDown); }, "tray from mini"},
        {TrayFromMain, "Win+Page Down", [] { Press(kPageDown); }, "tray"},
        {Main, "Win+Home", [] { Press(kHome); }, "main"},
        {Mini, "Win+Home", [] { Press(kHome); }, "main"},
        {TrayFromMini, "Win+Home", [] { Press(kHome); }, "main"},
        {TrayFromMain, "double-click", [] { TrayMouse(WM_LBUTTONDBLCLK); }, "main"},
        {TrayFromMini, "double-click", [] { TrayMouse(WM_LBUTTONDBLCLK); }, "mini from mini"},
        {TrayFromMain, "a single click", [] { TrayMouse(WM_LBUTTONUP); }, "tray"},
        {TrayFromMini, "Restore", [] { Form1->RestoreItem->Click(); }, "mini from mini"},
        {Main, "the tray button", [] { Form1->ImgTrayClick(Form1->ImgTray); }, "tray"},
        {Main, "SC_MINIMIZE", [] { Form1->Perform(WM_SYSCOMMAND, SC_MINIMIZE); }, "tray"},
        {Main, "SC_MAXIMIZE", [] { Form1->Perform(WM_SYSCOMMAND, SC_MAXIMIZE); }, "main"},
        {Main, "SC_RESTORE", [] { Form1->Perform(WM_SYSCOMMAND, SC_RESTORE); }, "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " from state " + std::to_string(c.start));
        // Every case starts afresh from the main window, whatever the one before left. Home leads
        // there from the mini window and from the tray, and wsNormal clears a window state left by
        // a system command. The assert stops the test if either fails.
        Press(kHome);
        Form1->SetWindowState(wsNormal);
        ASSERT_EQ(State(), "main");
        arrange[c.start]();
        c.act();
        EXPECT_EQ(State(), c.state);
    }
}

TEST_F(TrayTest, TheMiniWindowShowsTheListFromItsTop) {
    Form1->ZBKScrollerVr5->SetMax(40);
    // A position other than 0 shows that opening the mini window really scrolls the list back. The
    // range of 40 must be taken over from the main window's bar.
    Vantir->ZBKScrollerVr6->SetPosition(12);
    Press(kPageUp);
    EXPECT_EQ(Vantir->ZBKScrollerVr6->Position(), 0);
    EXPECT_EQ(Vantir->ZBKScrollerVr6->Max(), 40);
}

TEST_F(TrayTest, TheTipIsTheTitleCutAtACharacterAndTheMenuPopsUp) {
    const std::string title = Application.Title;
    // The tip is taken from the title when the icon is made, so the title can be put back right
    // after the click.
    Application.Title = "Сорвек — Кино — Группа крови — Закрой за мной дверь, я ухожу";
    Form1->ImgTrayClick(Form1->ImgTray);
    Application.Title = title;
    ASSERT_EQ(Icons().size(), 1);
    const std::string tip = Icons()[0]->toolTip().toStdString();
    EXPECT_EQ(tip, std::string(Utf8CutBytes("Сорвек — Кино — Группа крови — Закрой за мной дверь, я ухожу", 63)));
    // The limit is 63 bytes, but Cyrillic letters take two. The text up to "За" fills 62, and the
    // next letter would end at 64, so it is left out whole instead of being split.
    EXPECT_EQ(tip.size(), 62u);

    TrayMouse(WM_RBUTTONDOWN);
    QMenu* menu = Form1->TrayMenu->ShownMenu();
    // An assert, as the lines below use the pointer.
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->isSeparator(), true);
    menu->close();
    Form1->RemoveTrayIcon(Form1);
    Form1->RemoveTrayIcon(Form1);  // harmless when it is gone
    EXPECT_TRUE(Icons().empty());
}

TEST_F(TrayTest, ExitInTheTrayMenuSavesAndEnds) {
    Form1->ImgTrayClick(Form1->ImgTray);
    // Exit only marks the application as terminated. No message loop runs here, so the test goes
    // on and can look at the saved file.
    Form1->FileExitItem1->Click();
    EXPECT_TRUE(std::filesystem::exists(start / "SvSysFile" / "Conf.scf"));
    EXPECT_TRUE(Application.Terminated());
}

TEST_F(TrayTest, AHotKeyFromTheKeyboardReachesThePlayer) {
    // A known start value: one press of Win+Up adds 10, which gives 510.
    Form1->ApplyVolume(500);
    // A real key press through the X server, so this case also covers the key grab and the
    // delivery to the form that Press() passes by. The effect comes later, hence the wait.
    ASSERT_EQ(desktoptest::RunProgram({"xdotool", "key", "super+Up"}), 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return Form1->VolumeSKRL->Position() == 510; }));
    // Next is the X name of the Page Down key, so the player must go to the tray.
    ASSERT_EQ(desktoptest::RunProgram({"xdotool", "key", "super+Next"}), 0);
    EXPECT_TRUE(ProcessEventsUntil([] { return !Form1->Visible() && Icons().size() == 1; }));
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no window, so it returns before a server is started.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    // Must come before QApplication, which picks its platform and connects to the display as it is
    // constructed. SetUp reads the flag later to decide on skipping.
    haveX = !desktoptest::StartXServer().empty();
    ::setenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen", 1);
    QApplication application(argc, argv);
    Application.Initialize(argc, argv);
    InstallBusDelivery();
    ConnectFormsToBus();
    return RUN_ALL_TESTS();
}
