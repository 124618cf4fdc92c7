// Hot keys and the tray icon on a real X server (Xvfb) that this test program starts; every
// case is skipped with a message when no X server can start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/win/Atoms.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/HotKeys.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "tests/platform/win/DesktopTestSupport.h"
#include "tests/platform/win/OtherXClient.h"

#include <xcb/xcb.h>

using desktoptest::ProcessEventsUntil;
using desktoptest::RunProgram;
using namespace std::chrono_literals;

namespace {

// Set once in main before the tests run. SetUp reads it to decide on skipping, and main picks the
// Qt platform by it.
bool haveX = false;

class X11Test : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveX) GTEST_SKIP() << "no X server could start (Xvfb), so there is nothing to grab keys on";
        window = AllocateWindowHandle();
        // The handler captures this, so the window has to be unregistered before the fixture
        // object goes; TearDown does that.
        ASSERT_TRUE(RegisterWindow(window, "X11Test", "", [this](TMessage& m) { received.push_back(m); }));
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp, and then window still holds kNoWindow.
        if (window) UnregisterWindow(window);
    }
    // A failed ASSERT here leaves only this helper; the test goes on and fails at its next
    // Arrived.
    void Press(const char* keys) { ASSERT_EQ(RunProgram({"xdotool", "key", keys}), 0) << keys; }
    size_t Count(uint32_t msg) const {
        return static_cast<size_t>(std::count_if(received.begin(), received.end(), [msg](const TMessage& m) { return m.Msg == msg; }));
    }
    // Waits until n messages of the kind have arrived, and a little longer to see that no more come.
    bool Arrived(uint32_t msg, size_t n) {
        // n is the total since the start of the test, as received is never emptied. Asking for the
        // same n again after another key press therefore checks that the press delivered nothing.
        ProcessEventsUntil([&] { return Count(msg) >= n; });
        // The condition is never true, so events are processed for the full 150 ms and a surplus
        // message still gets counted.
        ProcessEventsUntil([] { return false; }, 150ms);
        return Count(msg) == n;
    }

    HWND window = kNoWindow;
    std::vector<TMessage> received;
};

TEST_F(X11Test, AHotKeyIsGrabbedAndDeliveredAsWmHotkey) {
    const ATOM atom = GlobalAddAtom("Hotkey1");
    ASSERT_TRUE(RegisterHotKey(window, atom, MOD_WIN, VK_UP));
    EXPECT_FALSE(RegisterHotKey(window, atom, MOD_WIN, VK_DOWN));  // the id is taken

    Press("super+Up");
    ASSERT_TRUE(Arrived(WM_HOTKEY, 1));
    EXPECT_EQ(received.back().WParam, atom);
    // The key code is in the high word and the modifiers in the low one: VK_UP 0x26 and MOD_WIN 8
    // give 0x00260008.
    EXPECT_EQ(received.back().LParam, static_cast<LPARAM>(VK_UP << 16 | MOD_WIN));

    Press("Up");
    EXPECT_TRUE(Arrived(WM_HOTKEY, 1));  // without Win it is an ordinary key
    // An extra modifier makes it a different combination, so the count stays at 1.
    Press("ctrl+super+Up");
    EXPECT_TRUE(Arrived(WM_HOTKEY, 1));

    // A lock key that is on adds its own bit to the modifier state X compares with a grab. The hot
    // key must still fire with Num Lock alone, and then with Caps Lock as well.
    Press("Num_Lock");
    Press("super+Up");
    EXPECT_TRUE(Arrived(WM_HOTKEY, 2));
    Press("Caps_Lock");
    Press("super+Up");
    EXPECT_TRUE(Arrived(WM_HOTKEY, 3));
    // The server is shared by the cases that follow, so both locks are switched off again.
    Press("Num_Lock");
    Press("Caps_Lock");

    EXPECT_TRUE(UnregisterHotKey(window, atom));
    EXPECT_FALSE(UnregisterHotKey(window, atom));
    Press("super+Up");
    // The total stays 3, so the key is no longer delivered once its hot key is unregistered.
    EXPECT_TRUE(Arrived(WM_HOTKEY, 3));
    GlobalDeleteAtom(atom);
}

TEST_F(X11Test, AKeyAnotherProgramHoldsFailsQuietly) {
    desktoptest::TOtherXClient other;
    // The other program holds Win+Page Down.
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    const xcb_setup_t* setup = xcb_get_setup(probe);
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        probe, xcb_get_keyboard_mapping(probe, setup->min_keycode, setup->max_keycode - setup->min_keycode + 1), nullptr);
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(map);
    xcb_keycode_t pageDown = 0;
    for (int k = 0; k <= setup->max_keycode - setup->min_keycode && !pageDown; ++k)
        if (symbols[k * map->keysyms_per_keycode] == 0xff56) pageDown = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    free(map);
    xcb_disconnect(probe);
    ASSERT_NE(pageDown, 0);
    other.GrabKey(XCB_MOD_MASK_4, pageDown);

    EXPECT_FALSE(RegisterHotKey(window, 7, MOD_WIN, VK_NEXT));
    EXPECT_TRUE(RegisterHotKey(window, 8, MOD_WIN, VK_PRIOR));  // the others still work
    Press("super+Prior");
    EXPECT_TRUE(Arrived(WM_HOTKEY, 1));
    EXPECT_TRUE(UnregisterHotKey(window, 8));
}

TEST_F(X11Test, TrayIconPostsItsCallbacks) {
    desktoptest::TOtherXClient tray;
    tray.BecomeTray();
    ASSERT_TRUE(ProcessEventsUntil([] { return IsSystemTrayAvailable(); }));

    NOTIFYICONDATA data;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 123;
    const std::string title = "Сорвек - Ария - Беспечный ангел - очень длинное название";
    std::memcpy(data.szTip, title.data(), 63);  // cuts a character in two
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));

    const QList<QSystemTrayIcon*> icons = qApp->findChildren<QSystemTrayIcon*>();
    ASSERT_EQ(icons.size(), 1);
    EXPECT_EQ(icons[0]->toolTip().toStdString(), title.substr(0, 62));
    emit icons[0]->activated(QSystemTrayIcon::DoubleClick);
    emit icons[0]->activated(QSystemTrayIcon::Context);
    ASSERT_TRUE(Arrived(WM_USER + 123, 2));
    EXPECT_EQ(received[0].WParam, 1u);
    EXPECT_EQ(received[0].LParam, static_cast<LPARAM>(WM_LBUTTONDBLCLK));
    EXPECT_EQ(received[1].LParam, static_cast<LPARAM>(WM_RBUTTONDOWN));

    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    haveX = !desktoptest::StartXServer().empty();
    ::setenv("QT_QPA_PLATFORM", haveX ? "xcb" : "offscreen", 1);
    QApplication application(argc, argv);
    InstallBusDelivery();
    return RUN_ALL_TESTS();
}
