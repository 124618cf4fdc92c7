// The main window's keys and typed commands: typing from anywhere into CmdSearch, the Ctrl
// shortcuts, and what Enter runs. Opening addresses and documents goes to the open recorder,
// starting programs to the run recorder.
#include "tests/windows/PlayerWindowsFixture.h"

#include <sys/stat.h>

#include <QApplication>
#include <algorithm>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "windows/ConfigFile.h"
#include "windows/Configuration.h"
#include "windows/PlaylistFiles.h"

using namespace std::chrono_literals;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Drives the window through its key handlers and notes what comes out: each change of the command
// line in searches, the keys that reach the playlist box in listBoxKeys, and opened or started
// things in two record files under the start folder.
class KeysTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        PlayerWindowsTest::SetUp();
        ::setenv("SORVEK_OPEN_RECORD", (start / "opened.txt").c_str(), 1);
        ::setenv("SORVEK_RUN_RECORD", (start / "ran.txt").c_str(), 1);
        Form1->CmdSearch->OnChange = [this](TObject*) { searches.push_back(Form1->CmdSearch->Text()); };
        Form1->ListBox5->OnKeyPress = [this](TObject*, TKeyChar& key) { listBoxKeys.push_back(key); };
        QApplication::processEvents();  // the window becomes the active one, so focus can move
    }
    void TearDown() override {
        ::unsetenv("SORVEK_OPEN_RECORD");
        ::unsetenv("SORVEK_RUN_RECORD");
        PlayerWindowsTest::TearDown();
    }
    TEdit& line() { return *Form1->CmdSearch; }
    // A character reaching the window while the playlist box has the keyboard.
    void TypeInList(TKeyChar key) {
        // The focus is set on every call because a typed character moves it to the command line.
        Form1->ListBox5->SetFocus();
        Form1->ListBox5->HandleKeyPress(key);
    }
    // A command typed into the line and Enter; then a cycle of the follow thread.
    void Enter(const std::string& text) {
        line().SetText(text);
        line().SetFocus();
        line().HandleKeyPress(13);
        Form1->FollowEngine();
    }
    // The lines a recorder wrote, sorted (the recorders run side by side), once there are `count`
    // of them; a little longer, to see that no more come.
    std::vector<std::string> Recorded(const char* record, size_t count) {
        std::vector<std::string> lines;
        // Polls for about three seconds at most. The i > 10 test keeps it looking for at least 110
        // ms even when enough lines are there at once, so a surplus line has time to appear. If
        // too few come, the shorter list is returned and the caller's comparison fails.
        for (int i = 0; i < 300; ++i) {
            lines.clear();
            // The recorder's file may not exist yet, which counts as no lines. It is read from the
            // start each time, hence the clear above.
            std::istringstream text(fs::exists(start / record) ? ReadFileBytes(start / record) : "");
            for (std::string l; std::getline(text, l);) lines.push_back(l);
            if (lines.size() >= count && i > 10) break;
            std::this_thread::sleep_for(10ms);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    std::vector<std::string> searches;
    std::vector<TKeyChar> listBoxKeys;
};

}  // namespace

TEST_F(KeysTest, CharactersTypedAnywhereGoIntoTheLine) {
    // There are three outcomes: letters and Backspace edit the line and take the keyboard there;
    // Enter, Ctrl+S and Ctrl+L leave both alone; other control characters move the keyboard but
    // add no text.
    struct Case {
        const char* what;
        std::string before;
        TKeyChar key;
        std::string after;
        bool lineGetsKeyboard;
    } cases[] = {
        {"a letter is appended", "ab", U'c', "abc", true},
        {"a Cyrillic letter too", "ab", U'ж', "abж", true},
        {"Backspace takes the last character", "abж", 8, "ab", true},
        {"Backspace on an empty line", "", 8, "", true},
        {"Enter", "ab", 13, "ab", false},
        {"Ctrl+S", "ab", 19, "ab", false},
        {"Ctrl+L", "ab", 12, "ab", false},
        {"Escape is not put into the line but moves the keyboard", "ab", 27, "ab", true},
        {"nor is Delete", "ab", 127, "ab", true},
        {"nor a control character", "ab", 1, "ab", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line().SetText(c.before);
        // Cleared after SetText, so that a change event from the preparation is not taken for one
        // caused by the key.
        searches.clear();
        listBoxKeys.clear();
        TypeInList(c.key);
        EXPECT_EQ(line().Text(), c.after);
        // One event is expected for a changed text and none otherwise: Backspace on an empty line
        // must stay silent.
        EXPECT_EQ(searches, c.after != c.before ? std::vector<std::string>{c.after} : std::vector<std::string>{});
        EXPECT_EQ(line().Focused(), c.lineGetsKeyboard);
        EXPECT_EQ(listBoxKeys, std::vector<TKeyChar>{c.key});  // the list box still gets it
    }
}

TEST_F(KeysTest, TypingIntoTheLineItselfIsLeftToTheEdit) {
    for (TKeyChar key : {U'a', U'b', U'c'}) TypeInList(key);
    EXPECT_EQ(searches, (std::vector<std::string>{"a", "ab", "abc"}));
    ASSERT_TRUE(line().Focused());
    // The caret stands behind the last letter, so typing can go on in the line itself.
    EXPECT_EQ(line().SelStart(), 3);
    // HandleKeyPress runs the key handlers without the edit inserting the character, so a "d" in
    // the text could only have come from the window.
    line().HandleKeyPress(U'd');  // the edit's own key: the window adds nothing
    EXPECT_EQ(line().Text(), "abc");
}

TEST_F(KeysTest, TypingWithTheAnalyserOnSwitchesItOffAndShowsTheLine) {
    struct Case {
        const char* what;
        TKeyChar key;
        std::string after;
        bool analyserOff;
    } cases[] = {
        {"a letter", U'x', "x", true},       {"Escape", 27, "", true},  {"Delete", 127, "", true},
        {"Backspace", 8, "", true},          {"Enter", 13, "", true},   {"Ctrl+S stays a shortcut", 19, "", false},
        {"Ctrl+Z stays the undo", 26, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line().SetText("");
        // A case may leave the analyser on or off, and the click is a toggle, so it is clicked
        // only when off.
        if (!Form1->AnalyserOn()) Form1->ImgAnClick(Form1->ImgAn);
        ASSERT_FALSE(line().Visible());
        TypeInList(c.key);
        EXPECT_EQ(Form1->AnalyserOn(), !c.analyserOff);
        EXPECT_EQ(line().Visible(), c.analyserOff);
        EXPECT_EQ(line().Text(), c.after);
    }
}

TEST_F(KeysTest, CtrlZUndoesAndTheCtrlKeysActOnThePlaylist) {
    UseSongs({SongRow(1), SongRow(2)});
    // Delete with Shift leaves the playlist alone; only the Ctrl form empties it.
    Form1->ListBox5->HandleKeyDown(VK_DELETE, ssShift);
    EXPECT_EQ(Form1->List().Count, 2);
    Form1->ListBox5->HandleKeyDown(VK_DELETE, ssCtrl);
    EXPECT_EQ(Form1->List().Count, 0);
    // Character 26 is Ctrl+Z. It brings both songs back and must not end up as text in the line.
    TypeInList(26);
    EXPECT_EQ(Form1->List().Count, 2);
    EXPECT_EQ(line().Text(), "");

    TDialogScript dialogs;
    const std::string saved = (start / "saved.spl").string();
    // The answer is given before the key, because the dialog opens while the key is being handled.
    dialogs.AnswerFile(saved);
    Form1->ListBox5->HandleKeyDown('S', ssCtrl | ssShift);
    TPlist slot;
    ASSERT_TRUE(ReadPlaylistFile(saved, slot, nullptr));
    EXPECT_EQ(slot.Count, 2);
    // Emptied first, so that the two songs counted after Ctrl+L can only come from the file.
    Form1->ClearPlayList1Click(Form1);
    dialogs.AnswerFile(saved);
    Form1->ListBox5->HandleKeyDown('L', ssCtrl);
    EXPECT_EQ(Form1->List().Count, 2);
    // One dialog for saving and one for loading; the clearing in between asked nothing.
    EXPECT_EQ(dialogs.Asked().size(), 2u);
}

TEST_F(KeysTest, CommandWordsAreCaseSensitive) {
    UseSongs({SongRow(1, Fixture("second.mp3", "s1.mp3"), 1000), SongRow(2, Fixture("second.mp3", "s2.mp3"), 1000)});
    // The cases run in order on one playlist, each starting where the last one ended: "/play"
    // starts song 1, "\pause" pauses it and "/pause" resumes it. Words that are not commands, such
    // as "/Play" or "/ cp", change nothing, and "/cp" empties the list. A state of -1 is not
    // compared.
    struct Case {
        const char* line;
        int32_t current, state, count;
    } cases[] = {
        {"/Play", 0, kStateStopped, 2}, {"/play", 1, kStatePlaying, 2},    {"\\pause", 1, kStatePaused, 2},
        {"/pause", 1, kStatePlaying, 2}, {"/stop", 1, kStatePlaying, 2},   {"/ cp", 1, kStatePlaying, 2},
        {"plain search", 1, kStatePlaying, 2}, {"/cp", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Enter(c.line);
        EXPECT_EQ(line().Text(), "");
        EXPECT_EQ(Form1->List().Current, c.current);
        if (c.state >= 0) {
            EXPECT_EQ(Form1->List().State, c.state);
        }
        EXPECT_EQ(Form1->List().Count, c.count);
    }
    EXPECT_FALSE(Application.Terminated());
}

TEST_F(KeysTest, CloseSavesAndClosesLikeEveryExit) {
    Enter("/close");
    // The controls can still be read here: the exit has set Terminated, but the window still
    // exists.
    EXPECT_EQ(ReadConfigRecord(SystemFilePath(start.path(), kConfigFileName)), ConfigFromControls());
    EXPECT_TRUE(fs::exists(SlotFilePath(start.path(), TPlaylistTab::PL2)));
    EXPECT_TRUE(Application.Terminated());
    EXPECT_EQ(line().Text(), "");
}

TEST_F(KeysTest, RebootSavesAndAsksForAShutdownThatMayBeRefused) {
    // Makes the request fail. The settings must be on disk all the same, and the program must
    // carry on with its follow thread neither held nor busy.
    power->shutdown = false;
    Enter("\\reboot");
    EXPECT_TRUE(fs::exists(SystemFilePath(start.path(), kConfigFileName)));
    EXPECT_EQ(power->requests, std::vector<std::string>{"shutdown"});
    EXPECT_FALSE(Application.Terminated());
    EXPECT_EQ(SyncThread->HoldCount(), 0);
    EXPECT_TRUE(SyncThread->Idle());
    EXPECT_EQ(line().Text(), "");
}

TEST_F(KeysTest, AddressesOpenWithASchemeOnlyAsTyped) {
    const char* const lines[] = {"///example.com/http-faq", "///https://x", "\\\\\\ftp://host/file", "///x"};
    for (const char* typed : lines) Enter(typed);
    EXPECT_EQ(Recorded("opened.txt", 4), (std::vector<std::string>{"open ftp://host/file",
                                                                    "open http://example.com/http-faq",
                                                                    "open http://x", "open https://x"}));
    EXPECT_EQ(line().Text(), "");
}

// Two slashes before an absolute path make three, a web address: such a path takes backslashes.
TEST_F(KeysTest, ProgramsStartWithoutAShellAndDocumentsFallBackToTheirProgram) {
    const fs::path program = start / "program.sh";
    WriteFileBytes(program, "#!/bin/sh\n");
    ::chmod(program.c_str(), 0755);
    WriteFileBytes(start / "notes.txt", "not a program");
    // The line starts with two backslashes followed by the absolute path. The quotes are taken
    // off, and ";ls" arrives as a plain argument instead of running as a second command.
    Enter("\\\\" + program.string() + " \"one two\" ;ls");
    Enter("//notes.txt");
    // A name that is neither a program nor a document must leave no line in either record.
    Enter("//missing-program");
    EXPECT_EQ(Recorded("opened.txt", 1), std::vector<std::string>{"open notes.txt"});
    EXPECT_EQ(Recorded("ran.txt", 1), std::vector<std::string>{"run " + program.string() + " one two ;ls"});
}
