// The player's windows as a person sees them: rendered offscreen into the build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <thread>

#include "apollo/MainWindow.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(ApolloWindowTest, RendersItsWindows) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "bus");
    fs::permissions(dir / "bus", fs::perms::owner_all);
    ::setenv("SORVEK_BUS_DIR", (dir / "bus").c_str(), 1);
    ASSERT_EQ(testsupport::RunCommand("sox -q -n -r 44100 -c 2 -b 16 " +
                                      testsupport::ShellQuote((dir / "Night Train.wav").string()) + " synth 3 sine 440"),
              0);
    int argc = 1;
    char name[] = "apollo";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    InstallBusDelivery();
    TPluginHost plugins;
    TMainWindow window(plugins, dir / "apollo");
    window.show();
    const HWND player = window.Handle();
    SendMessage(player, WM_APOLLO_COMMAND, kApolloSetVolume, 33000);
    std::string file = (dir / "Night Train.wav").string() + '\0';
    COPYDATASTRUCT data{kApolloPlayFileDataKind, static_cast<uint32_t>(file.size()), file.data()};
    ASSERT_EQ(SendMessage(player, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    for (int i = 0; i < 40; ++i) {
        application.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    SendMessage(player, WM_APOLLO_COMMAND, kApolloPauseResume, 0);
    EXPECT_EQ(SendMessage(player, WM_APOLLO_COMMAND, kApolloGetState, 0), 2);
    application.processEvents();
    const fs::path out = testsupport::BinaryDir() / "tests" / "apollo";
    EXPECT_TRUE(window.grab().save(QString::fromStdString((out / "apollo-main.png").string())));

    PostMessage(player, WM_KEYDOWN, VkKeyScan('e'), 0);
    QWidget* equalizer = nullptr;
    for (int i = 0; i < 50 && !equalizer; ++i) {
        application.processEvents();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == kApolloEqualizerTitle) equalizer = widget;
    }
    ASSERT_NE(equalizer, nullptr);
    EXPECT_TRUE(equalizer->grab().save(QString::fromStdString((out / "apollo-equalizer.png").string())));
    PostMessage(FindWindow(nullptr, kApolloEqualizerTitle), WM_KEYDOWN, VkKeyScan(27), 0);
    for (int i = 0; i < 50 && equalizer->isVisible(); ++i) application.processEvents();
    EXPECT_FALSE(equalizer->isVisible());
}
