// Shortcuts written into the shell folders that SORVEK_SHELL_FOLDERS stands in for.
#include "windows/IconCreater.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder with a Desktop, a Sub folder inside it and an applications
// folder, and points SORVEK_SHELL_FOLDERS at it for the length of the test.
class IconCreaterTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(shell / "Desktop" / "Sub");
        fs::create_directories(shell / "applications");
        ::setenv("SORVEK_SHELL_FOLDERS", shell.path().c_str(), 1);
    }
    // The environment belongs to the whole process, so a value left behind would lead later tests
    // to this test's folder.
    void TearDown() override { ::unsetenv("SORVEK_SHELL_FOLDERS"); }

    testsupport::TempDir shell;
    // The blank in the path shows whether the target is quoted in the Exec line.
    const std::string target = "/opt/my player/sorvek";
};

}  // namespace

TEST_F(IconCreaterTest, EachLocationHasItsFolder) {
    struct Case {
        uint8_t location;
        std::string subFolder;
        fs::path written;  // empty: nothing
    };
    const fs::path given = shell / "given";
    fs::create_directories(given);
    const Case cases[] = {
        {slDesktop, "", shell / "Desktop" / "sorvek.desktop"},
        {slDesktop, "Sub", shell / "Desktop" / "Sub" / "sorvek.desktop"},
        {slQuickLaunch, "", shell / "applications" / "sorvek.desktop"},
        {slStartMenu, "", shell / "applications" / "sorvek.desktop"},
        {slGivenFolder, given.string(), given / "sorvek.desktop"},
        {slSendTo, "", {}},          // no such folder here
        {slGivenFolder, "", {}},     // no folder given
        {7, "", {}},
        {slDesktop, "Missing", {}},  // a folder that does not exist: the save fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.location) + " " + c.subFolder);
        fs::remove_all(shell / "Desktop" / "sorvek.desktop");
        const std::string path = CreateShortcut(target, c.location, c.subFolder, "", "--x", "Sorvek", "/opt/i.png");
        // An empty path is the answer when no shortcut was written, whether the location is
        // unknown, has no folder or the save failed.
        EXPECT_EQ(path, c.written.string());
        if (!c.written.empty()) {
            // The arguments follow the closing quote; only the target stands inside the quotes.
            EXPECT_NE(ReadFileBytes(c.written).find("Exec=\"/opt/my player/sorvek\" --x\n"), std::string::npos);
        }
    }
    // The failed save must not have created the missing folder on its way.
    EXPECT_FALSE(fs::exists(shell / "Desktop" / "Missing"));
}

TEST_F(IconCreaterTest, TheShortcutStartsTheTargetInItsFolderWithTheIcon) {
    // With no working folder given, Path becomes the target's own folder, with its final slash.
    const std::string path = CreateShortcut(target, slDesktop, "", "", "", "Sorvek", "/opt/my player/Sorvek.png");
    EXPECT_EQ(ReadFileBytes(path), "[Desktop Entry]\nType=Application\nName=Sorvek\nComment=Sorvek\n"
                                   "Exec=\"/opt/my player/sorvek\"\nPath=/opt/my player/\n"
                                   "Icon=/opt/my player/Sorvek.png\nTerminal=false\n");
    // A given working folder is written as it stands, and an empty icon leaves out the whole Icon
    // line.
    const std::string other = CreateShortcut(target, slDesktop, "", "/srv", "", "Sorvek", "");
    EXPECT_NE(ReadFileBytes(other).find("Path=/srv\n"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(other).find("Icon="), std::string::npos);
}

TEST_F(IconCreaterTest, ShellFoldersByName) {
    EXPECT_EQ(GetShellFolder("Desktop"), (shell / "Desktop").string() + "/");
    EXPECT_EQ(GetShellFolder("Programs"), (shell / "applications").string() + "/");
    // Names without a folder here give an empty string, not a lone slash.
    EXPECT_EQ(GetShellFolder("SendTo"), "");
    EXPECT_EQ(GetShellFolder("Fonts"), "");
    // Unlike GetShellFolder, this one returns the folder without a final slash.
    EXPECT_EQ(GetProgramsFolder(), (shell / "applications").string());
}
