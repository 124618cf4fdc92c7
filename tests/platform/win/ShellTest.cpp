#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "platform/win/CommandLine.h"
#include "platform/win/Messages.h"
#include "platform/win/Shell.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using namespace std::chrono_literals;

namespace {

// The first word has its own rule: a backslash there is plain and the next quote ends the name.
// The later words follow the backslash and quote rules noted at their rows.
TEST(CommandLineTest, SplitsAsWindowsDoes) {
    struct Case {
        std::string line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"a b", {"a", "b"}},
        {"\"C:\\x y\\p.exe\" -z", {"C:\\x y\\p.exe", "-z"}},
        {"", {}},
        {" \t ", {}},
        {"  prog\targ  ", {"prog", "arg"}},
        {"C:\\dir\\p.exe \"a b\" c", {"C:\\dir\\p.exe", "a b", "c"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},        // 2n+1 backslashes: n and a quote
        {"p \"a\\\\\" b", {"p", "a\\", "b"}},       // 2n backslashes: n, the quote closes
        {"p a\\b\\\\c", {"p", "a\\b\\\\c"}},        // backslashes before other characters stay
        {"p \"\"", {"p", ""}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},           // "" inside quotes
        {"\"unclosed name", {"unclosed name"}},
        {"p \"unclosed arg", {"p", "unclosed arg"}},
        {"\"a\\\"b", {"a\\", "b"}},                 // the program name takes backslashes as they are
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
    // There is no program name in this input, so the first word is already an argument.
    EXPECT_EQ(SplitCommandArguments("\"x y\" z"), (std::vector<std::string>{"x y", "z"}));
    // The rest is returned as raw text, with only the spaces in front of it removed.
    EXPECT_EQ(CommandTail("  \"my prog\"   rest of it"), "rest of it");
}

// Programs that write what they were given, one argument a line: a program of the test's own,
// the opener and the run command.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(savedRunner.empty());  // every test has the run recorder
        fs::create_directories(programs);
        WriteRecorder(recorder, "args");
        WriteRecorder(runner, "ran");
        WriteScript(opener, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + (dir / "opened").string() +
                                "\"\n");
        ::setenv("SORVEK_OPEN_COMMAND", opener.c_str(), 1);
        ::setenv("SORVEK_RUN_COMMAND", runner.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("SORVEK_OPEN_COMMAND", savedOpener.c_str(), 1);
        ::setenv("SORVEK_RUN_COMMAND", savedRunner.c_str(), 1);
    }

    static void WriteScript(const fs::path& file, const std::string& body) {
        WriteFileBytes(file, "#!/bin/sh\n" + body);
        ::chmod(file.c_str(), 0755);
    }
    // Writes its arguments to the file `name` and its show state to "<name>-show", once, whole.
    void WriteRecorder(const fs::path& file, const std::string& name) {
        const std::string record = (dir / name).string();
        WriteScript(file, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + record + ".tmp\"\n" +
                              "echo \"$SORVEK_SHOWCMD\" > \"" + record + "-show\"\n" +
                              "/bin/mv \"" + record + ".tmp\" \"" + record + "\"\n");
    }
    // The lines a program wrote to the file, once it has written them.
    std::vector<std::string> Lines(const char* name) {
        const fs::path file = dir / name;
        for (int i = 0; i < 500 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(20ms);
        std::vector<std::string> lines;
        std::string text = ReadFileBytes(file), line;
        for (char c : text) {
            if (c == '\n') lines.push_back(std::exchange(line, {}));
            else line += c;
        }
        return lines;
    }

    static std::string Saved(const char* variable) {
        const char* value = std::getenv(variable);
        return value ? value : "";
    }

    TempDir dir;
    fs::path programs = dir / "my programs";
    fs::path recorder = programs / "re cord";
    fs::path runner = dir / "runner";
    fs::path opener = dir / "opener";
    std::string savedOpener = Saved("SORVEK_OPEN_COMMAND");
    std::string savedRunner = Saved("SORVEK_RUN_COMMAND");
};

TEST_F(ShellTest, WinExecHandsTheProgramAndEveryArgumentUnchangedToTheRunCommand) {
    std::string line = "\"" + recorder.string() + "\" \"a b\" $HOME 'q' \"x\\\"y\" ; *";
    EXPECT_GT(WinExec(line, SW_RESTORE), 31u);
    EXPECT_EQ(Lines("ran"), (std::vector<std::string>{recorder.string(), "a b", "$HOME", "'q'", "x\"y", ";", "*"}));
    EXPECT_EQ(Lines("ran-show"), std::vector<std::string>{"9"});
    EXPECT_FALSE(fs::exists(dir / "args"));  // the program itself never started
}

TEST_F(ShellTest, WinExecLooksProgramsUpInPathAsTheStartWould) {
    fs::create_directories(dir / "plain");
    WriteFileBytes(dir / "plain" / "re cord", "not a program");
    struct Case {
        std::string path;
        uint32_t failure;  // 0: started
    } cases[] = {
        {(dir / "none").string() + ":" + programs.string(), 0},
        {(dir / "plain").string() + ":" + programs.string(), 0},  // a later program wins over a plain file
        {(dir / "plain").string(), ERROR_BAD_FORMAT},
        {(dir / "none").string(), ERROR_FILE_NOT_FOUND},
    };
    const std::string savedPath = Saved("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        fs::remove(dir / "ran");
        ::setenv("PATH", c.path.c_str(), 1);
        const uint32_t answer = WinExec("\"re cord\" x", SW_RESTORE);
        ::setenv("PATH", savedPath.c_str(), 1);
        if (c.failure != 0) {
            EXPECT_EQ(answer, c.failure);
            continue;
        }
        EXPECT_GT(answer, 31u);
        EXPECT_EQ(Lines("ran"), (std::vector<std::string>{recorder.string(), "x"}));
    }
}

TEST_F(ShellTest, WinExecFailuresAnswerSmallValues) {
    EXPECT_EQ(WinExec("", SW_RESTORE), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("no-such-program-anywhere x", SW_RESTORE), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec((dir / "missing" / "p").string(), SW_RESTORE), ERROR_FILE_NOT_FOUND);
    WriteFileBytes(dir / "plain", "not a program");
    EXPECT_EQ(WinExec((dir / "plain").string(), SW_RESTORE), ERROR_BAD_FORMAT);
    EXPECT_EQ(WinExec((dir / "plain" / "p").string(), SW_RESTORE), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(WinExec(dir.path().string(), SW_RESTORE), ERROR_BAD_FORMAT);
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

// Everything after explorer is one target, so the unquoted path with a space stays whole.
// Backslashes in a web address become slashes, and -rf becomes ./-rf so that the opener cannot
// read it as an option.
TEST_F(ShellTest, ExplorerOpensWholeTargetsAndWebAddresses) {
    EXPECT_GT(WinExec("explorer " + (dir / "help dir" / "help.htm").string(), SW_RESTORE), 31u);
    EXPECT_GT(WinExec("explorer http:\\\\www.example.org", SW_RESTORE), 31u);
    EXPECT_GT(WinExec("EXPLORER.EXE \"https://example.org/a b\"", SW_RESTORE), 31u);
    EXPECT_GT(WinExec("explorer -rf", SW_RESTORE), 31u);
    // Lines returns once the file exists, perhaps with fewer than the four entries, so it is asked
    // again until all have arrived.
    for (int i = 0; i < 300 && Lines("opened").size() < 4; ++i) std::this_thread::sleep_for(10ms);
    std::vector<std::string> opened = Lines("opened");
    std::sort(opened.begin(), opened.end());  // the openers run side by side
    EXPECT_EQ(opened, (std::vector<std::string>{"./-rf", (dir / "help dir" / "help.htm").string(),
                                                "http://www.example.org", "https://example.org/a b"}));
}

TEST_F(ShellTest, ShellExecuteOpensDocumentsAndStartsPrograms) {
    WriteFileBytes(dir / "song list.txt", "x");
    EXPECT_GT(ShellExecute(kNoWindow, nullptr, (dir / "song list.txt").c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
    EXPECT_EQ(Lines("opened"), std::vector<std::string>{(dir / "song list.txt").string()});
    EXPECT_EQ(ShellExecute(kNoWindow, nullptr, (dir / "none.txt").c_str(), nullptr, nullptr, SW_SHOWNORMAL),
              static_cast<intptr_t>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(ShellExecute(kNoWindow, "print", (dir / "song list.txt").c_str(), nullptr, nullptr, 1), SE_ERR_NOASSOC);
    EXPECT_GT(ShellExecute(kNoWindow, "open", recorder.c_str(), "\"1 2\" 3", nullptr, SW_SHOWNORMAL), 32);
    EXPECT_EQ(Lines("ran"), (std::vector<std::string>{recorder.string(), "1 2", "3"}));
}

// The external player's start: the program itself, never the run command.
TEST_F(ShellTest, StartProgramFileNeverSplitsItsPath) {
    ASSERT_TRUE(StartProgramFile(recorder, {"--flag", "two words", ""}, SW_MINIMIZE));
    EXPECT_EQ(Lines("args"), (std::vector<std::string>{"--flag", "two words", ""}));
    EXPECT_EQ(Lines("args-show"), std::vector<std::string>{"6"});
    EXPECT_FALSE(StartProgramFile(programs / "re", {}, SW_SHOWNORMAL));
    EXPECT_FALSE(fs::exists(dir / "ran"));
}

TEST_F(ShellTest, UnderAutomationOnlyTheRunCommandStartsPrograms) {
    ::unsetenv("SORVEK_RUN_COMMAND");
    ::setenv("SORVEK_AUTOMATION", (dir / "script.txt").c_str(), 1);
    WriteFileBytes(dir / "notes.txt", "x");
    EXPECT_LE(WinExec("\"" + recorder.string() + "\" x", SW_RESTORE), 31u);
    EXPECT_EQ(ShellExecute(kNoWindow, nullptr, recorder.c_str(), "x", nullptr, SW_SHOWNORMAL), SE_ERR_NOASSOC);
    EXPECT_GT(ShellExecute(kNoWindow, nullptr, (dir / "notes.txt").c_str(), nullptr, nullptr, SW_SHOWNORMAL), 32);
    ::unsetenv("SORVEK_AUTOMATION");
    EXPECT_EQ(Lines("opened"), std::vector<std::string>{(dir / "notes.txt").string()});
    EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(ShellTest, FileLocationsGoToTheOpenCommand) {
    EXPECT_TRUE(OpenFileLocation(dir / "a b" / "song.mp3"));
    EXPECT_EQ(Lines("opened"), (std::vector<std::string>{"--show-location", (dir / "a b" / "song.mp3").string()}));
}

// An unset variable, text that is no number and a number out of range all fall back to
// SW_SHOWNORMAL.
TEST(ShowCommandTest, ReadsTheStartedProgramsShowState) {
    struct Case {
        const char* value;
        int command;
    } cases[] = {{nullptr, SW_SHOWNORMAL}, {"0", SW_HIDE}, {"6", SW_MINIMIZE}, {"x", SW_SHOWNORMAL}, {"99", SW_SHOWNORMAL}};
    for (const Case& c : cases) {
        if (c.value) ::setenv("SORVEK_SHOWCMD", c.value, 1);
        else ::unsetenv("SORVEK_SHOWCMD");
        EXPECT_EQ(StartupShowCommand(), c.command) << (c.value ? c.value : "none");
    }
    ::unsetenv("SORVEK_SHOWCMD");
    // Ties the test to the name of its own executable, so renaming that build target means
    // changing this line.
    EXPECT_EQ(ProgramFile().filename(), "platform_win_tests");
}

}  // namespace
