#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "platform/win/ShellFolders.h"
#include "platform/win/ShellLink.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

// Puts an environment variable back when the test ends.
class ScopedEnv {
public:
    // Remembers whether the variable existed at all: saved_ stays empty for an unset one, and the
    // destructor then unsets it instead of leaving an empty value.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

// An argument without special characters stays bare, and an empty one needs quotes to exist at
// all. Inside quotes a double quote, dollar sign, backquote or backslash gets a backslash. A
// percent sign is doubled with or without quotes, since it starts a field code in Exec.
TEST(ShellLinkTest, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
    struct Case {
        std::string argument, quoted;
    } cases[] = {
        {"/opt/sorvek/sorvek", "/opt/sorvek/sorvek"},
        {"", "\"\""},
        {"/home/u/my player/sorvek", "\"/home/u/my player/sorvek\""},
        {"/tmp/\"q\"/$x/`c`/a\\b", "\"/tmp/\\\"q\\\"/\\$x/\\`c\\`/a\\\\b\""},
        {"it's", "\"it's\""},
        {"100%", "100%%"},
        {"a b%", "\"a b%%\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteExecArgument(c.argument), c.quoted) << c.argument;
    // The string value's own escapes come on top: every backslash is written twice.
    EXPECT_EQ(EscapeDesktopString("\"\\$x\"\n"), "\"\\\\$x\"\\n");
}

TEST(ShellLinkTest, SavesAnEntryThatStartsTheProgramInItsFolder) {
    TempDir dir;
    TShellLink link;
    link.SetPath("/srv/my \"player\"/$HOME/sorvek");
    link.SetArguments("--x \"two words\"");
    link.SetDescription("Sorvek");
    link.SetWorkingDirectory("/srv/my \"player\"/$HOME");
    link.SetIconLocation("/srv/my \"player\"/$HOME/Sorvek.png");
    std::error_code ec;
    const fs::path file = dir / ("sorvek" + std::string(kShortcutExtension));
    ASSERT_TRUE(link.Save(file, ec)) << ec.message();
    EXPECT_EQ(ReadFileBytes(file),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Sorvek\n"
              "Comment=Sorvek\n"
              "Exec=\"/srv/my \\\\\"player\\\\\"/\\\\$HOME/sorvek\" --x \"two words\"\n"
              "Path=/srv/my \"player\"/$HOME\n"
              "Icon=/srv/my \"player\"/$HOME/Sorvek.png\n"
              "Terminal=false\n");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_FALSE(link.Save(dir / "missing" / "sorvek.desktop", ec));
    EXPECT_TRUE(ec);
}

TEST(ShellFoldersTest, StandInAndXdgFolders) {
    TempDir dir;
    {
        ScopedEnv folders("SORVEK_SHELL_FOLDERS", dir.path().string());
        EXPECT_EQ(ShellFolderPath(TShellFolder::Desktop), dir / "Desktop");
        EXPECT_EQ(ShellFolderPath(TShellFolder::StartMenu), dir / "applications");
        EXPECT_EQ(ShellFolderPath(TShellFolder::Programs), dir / "applications");
        EXPECT_EQ(ShellFolderPath(TShellFolder::QuickLaunch), dir / "applications");
        // SendTo has no counterpart, so callers must be ready for an empty path.
        EXPECT_EQ(ShellFolderPath(TShellFolder::SendTo), fs::path());
    }
    ScopedEnv none("SORVEK_SHELL_FOLDERS", "");
    ScopedEnv home("HOME", (dir / "home").string());
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    ScopedEnv data("XDG_DATA_HOME", (dir / "data").string());
    // Without a user-dirs.dirs file the desktop falls back to Desktop below HOME.
    EXPECT_EQ(ShellFolderPath(TShellFolder::Desktop), dir / "home" / "Desktop");
    fs::create_directories(dir / "config");
    WriteFileBytes(dir / "config" / "user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n");
    // The file names the desktop and its $HOME is expanded. The next change to the file is seen
    // too, so the answer is not kept from an earlier call.
    EXPECT_EQ(ShellFolderPath(TShellFolder::Desktop), dir / "home" / "Рабочий стол");
    WriteFileBytes(dir / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
    EXPECT_EQ(ShellFolderPath(TShellFolder::Desktop), fs::path("/srv/desk"));
    EXPECT_EQ(ShellFolderPath(TShellFolder::StartMenu), dir / "data" / "applications");
    EXPECT_FALSE(fs::exists(dir / "home"));  // looking up writes nothing
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST(ShellFoldersTest, TheWindowsDirectoryIsTheUsersConfigurationFolder) {
    TempDir dir;
    ScopedEnv home("HOME", (dir / "home").string());
    {
        ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
        EXPECT_EQ(GetWindowsDirectory(), dir / "config" / "sorvek");
    }
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules ask, and .config below HOME is used.
    ScopedEnv relative("XDG_CONFIG_HOME", "not/absolute");
    EXPECT_EQ(GetWindowsDirectory(), dir / "home" / ".config" / "sorvek");
}

}  // namespace
