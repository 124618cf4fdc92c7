// The player's windows as a person sees them: rendered offscreen into the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <thread>

#include "apollo/MainWindow.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The application the player's window lives in.
class ApolloWindowTest : public ::testing::Test {
protected:
    // The body runs after all members are built, so the QApplication already exists when delivery
    // is installed.
    ApolloWindowTest() { InstallBusDelivery(); }

    testsupport::TempDir dir;
    // QApplication keeps references to argc and argv, so they are members that live as long as it
    // does. They stand before it because members are built in the order of declaration.
    int argc = 1;
    char name[7] = "apollo";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    TPluginHost plugins;
};

}  // namespace

TEST_F(ApolloWindowTest, RendersItsWindows) {
    ASSERT_EQ(testsupport::RunCommand("sox -q -n -r 44100 -c 2 -b 16 " +
                                      testsupport::ShellQuote((dir / "Night Train.wav").string()) + " synth 3 sine 440"),
              0);
    TMainWindow window(plugins, dir / "apollo");
    window.show();
    const HWND player = window.Handle();
    SendMessage(player, WM_APOLLO_COMMAND, kApolloSetVolume, 33000);
    std::string file = (dir / "Night Train.wav").string() + '\0';
    COPYDATASTRUCT data{kApolloPlayFileDataKind, static_cast<uint32_t>(file.size()), file.data()};
    // The size counts the closing zero added to the path above. An answer of 1 means the player
    // took the file, and the steps below need it playing.
    ASSERT_EQ(SendMessage(player, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    // About 800 ms of playing with the event loop served by hand. The tone lasts 3 seconds, so the
    // pause below still finds it playing.
    for (int i = 0; i < 40; ++i) {
        application.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    SendMessage(player, WM_APOLLO_COMMAND, kApolloPauseResume, 0);
    EXPECT_EQ(SendMessage(player, WM_APOLLO_COMMAND, kApolloGetState, 0), 2);
    application.processEvents();
    // The pictures go to the build folder and not to the temporary one, so they can be looked at
    // after the run.
    const fs::path out = testsupport::BinaryDir() / "tests" / "apollo";
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "apollo-main.png").string())));

    PostMessage(player, WM_KEYDOWN, VkKeyScan('e'), 0);
    QWidget* equalizer = nullptr;
    // The posted key takes effect only while events are processed, so each round serves the loop
    // and then searches the visible top-level windows by title.
    for (int i = 0; i < 50 && !equalizer; ++i) {
        application.processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == kApolloEqualizerTitle) equalizer = widget;
    }
    ASSERT_NE(equalizer, nullptr);
    EXPECT_TRUE(equalizer->grab().save(QString::fromStdString((out / "apollo-equalizer.png").string())));
    // The widget found above serves for grabbing and checking, but the message needs a window
    // handle, which is looked up by the same title.
    PostMessage(FindWindow(nullptr, kApolloEqualizerTitle), WM_KEYDOWN, VkKeyScan(27), 0);
    for (int i = 0; i < 50 && equalizer->isVisible(); ++i) application.processEvents();
    // The pointer is used after the window has closed, so this test relies on Escape hiding the
    // equalizer and not deleting it.
    EXPECT_FALSE(equalizer->isVisible());
}

namespace {

// The action of a plug-in's menu in the player's "Plug-ins" menu.
QAction* PluginAction(QMainWindow& window, const QString& plugin, const QString& text) {
    for (QAction* top : window.menuBar()->actions()) {
        // The texts are compared with their "&" shortcut marks, so callers must pass them in the
        // same form.
        if (top->text() != "&Plug-ins" || !top->menu()) continue;
        // Nothing opens the menu on screen here, so the signal is sent by hand to let entries that
        // are built or refreshed on opening be current before they are searched.
        emit top->menu()->aboutToShow();
        for (QAction* entry : top->menu()->actions())
            if (entry->text() == plugin && entry->menu())
                for (QAction* action : entry->menu()->actions())
                    if (action->text() == text) return action;
    }
    return nullptr;
}

// Triggers the action and answers the title of the modal dialog it opened, grabbed into the build
// folder before Escape closes it.
QString DialogOf(QAction* action, const fs::path& picture) {
    QString title;
    // Set before the action is triggered, because a modal dialog runs its own event loop inside
    // trigger and the test gets control back only through this timer. Without a dialog the title
    // stays empty, and the caller's comparison fails.
    QTimer::singleShot(200, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            title = dialog->windowTitle();
            dialog->grab().save(QString::fromStdString(picture.string()));
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
            QApplication::processEvents();
            // A dialog that ignores Escape is closed directly; otherwise trigger would not return
            // and the test would hang.
            if (QApplication::activeModalWidget() == dialog) dialog->close();
        }
    });
    action->trigger();
    return title;
}

}  // namespace

TEST_F(ApolloWindowTest, OffersThePluginsDialogs) {
    ASSERT_EQ(testsupport::RunCommand("cmake --install " + testsupport::ShellQuote(testsupport::BinaryDir().string()) +
                                      " --prefix " + testsupport::ShellQuote(dir.path().string()) +
                                      " --component tarnwell >/dev/null"),
              0);
    fs::create_directories(dir / "Apollo" / "Plug-ins");
    fs::copy_file(dir / "ForApollo" / "Tarnwell.so", dir / "Apollo" / "Plug-ins" / "Tarnwell.so");
    ASSERT_TRUE(testsupport::MakeCdImage(dir / "disc.cue", "2 3"));
    ::setenv("SORVEK_CDROM", ("D=" + (dir / "disc.cue").string()).c_str(), 1);
    ::setenv("SORVEK_ASPI_LIBRARY", SORVEK_WNASPI32, 1);
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
    // The plug-in and the environment variables are in place before the window is made, so
    // whatever it loads at its start can find them.
    TMainWindow window(plugins, dir / "Apollo" / "apollo");
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    const fs::path out = testsupport::BinaryDir() / "tests" / "apollo";
    // Has to equal the text of the plug-in's menu entry exactly, version included; with any other
    // text PluginAction finds nothing.
    const QString tarnwell = "Tarnwell version 1.21";

    QAction* configure = PluginAction(window, tarnwell, "&Configure...");
    // Stops the test here, since DialogOf uses the action without checking it for null.
    ASSERT_NE(configure, nullptr);
    EXPECT_EQ(DialogOf(configure, out / "apollo-tarnwell-configure.png"), "Tarnwell Configuration");
    EXPECT_EQ(DialogOf(PluginAction(window, tarnwell, "&About..."), out / "apollo-tarnwell-about.png"),
              "About Tarnwell");

    // The Info Box is there for the track the plug-in plays.
    EXPECT_FALSE(PluginAction(window, tarnwell, "&Info Box...")->isEnabled());
    std::string track = "D:\\Track02.cda";
    track += '\0';
    COPYDATASTRUCT data{kApolloPlayFileDataKind, static_cast<uint32_t>(track.size()), track.data()};
    ASSERT_EQ(SendMessage(window.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    // Looked up afresh, which sends aboutToShow again now that the track is playing; the same
    // entry was disabled before.
    QAction* info = PluginAction(window, tarnwell, "&Info Box...");
    ASSERT_TRUE(info->isEnabled());
    EXPECT_EQ(DialogOf(info, out / "apollo-tarnwell-info-box.png"), "CD Info Box");
    // Ends the track while the window still exists and before the disc's mapping is taken out of
    // the environment.
    SendMessage(window.Handle(), WM_APOLLO_COMMAND, kApolloStop, 0);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("SORVEK_ASPI_LIBRARY");
    ::unsetenv("SORVEK_CDROM");
}
