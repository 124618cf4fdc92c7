/*
 * Checks the dialogs without showing one: while a TDialogScript exists, message boxes and the
 * file, folder, font and colour dialogs take their answers from it, and it records what was asked.
 * The remaining tests cover plain functions for default answers, font names and file filters,
 * which need no script.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <thread>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/win/MessageBox.h"

namespace {

TEST(VclDialogs, DefaultAnswersFollowTheButtonsAndDefaultButton) {
    // The default-button flag picks by position and no flag means the first button. Yes, No and
    // Cancel with the third as default gives IDCANCEL.
    struct Case {
        uint32_t flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
    };
    for (const Case& c : cases) EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.answer) << c.flags;
}

TEST(VclDialogs, ScriptedAnswersFromAnyThreadShowNothing) {
    TDialogScript script;
    script.AnswerMessageBox(IDNO);
    int answer = 0;
    std::thread worker([&] { answer = MessageBox(kNoWindow, "Delete it?", "Sorvek", MB_YESNO | MB_ICONQUESTION); });
    // The test thread sits in join and runs no event loop, so the worker's box has to be answered
    // without its help. The join also makes answer ready to read.
    worker.join();
    EXPECT_EQ(answer, IDNO);
    EXPECT_EQ(MessageBox(kNoWindow, "Again?", "Sorvek", MB_YESNO | MB_DEFBUTTON2), IDNO);  // no answer left: default
    PostMessageBox(kNoWindow, "Not waited for", "CDDB - Error", MB_OK);
    std::vector<TDialogRequest> asked = script.Asked();
    // A box answered by default and one that nobody waits for are recorded like the scripted one.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "Delete it?");
    EXPECT_EQ(asked[0].flags, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(asked[2].caption, "CDDB - Error");
}

TEST(VclDialogs, FileFolderFontAndColourDialogsTakeScriptedAnswers) {
    TDialogScript script;
    // Answers are handed out in the order they are queued: file, cancel, folder, font, colour. The
    // dialogs below must run in the same order.
    script.AnswerFile("/music/list.spl");
    script.Cancel();
    script.AnswerFolder("/music");
    TFont font;
    font.SetName("DejaVu Serif");
    script.AnswerFont(font);
    script.AnswerColor(RGB(168, 247, 142));
    TOpenDialog open;
    open.Filter = "Sorvek playlists (*.spl)|*.spl";
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, "/music/list.spl");
    TSaveDialog save;
    EXPECT_FALSE(save.Execute());
    std::string folder;
    EXPECT_TRUE(SelectDirectory("Add folder", "/", folder));
    EXPECT_EQ(folder, "/music");
    TFontDialog fontDialog;
    EXPECT_TRUE(fontDialog.Execute());
    EXPECT_EQ(fontDialog.Font.Name(), "DejaVu Serif");
    TColorDialog colorDialog;
    EXPECT_TRUE(colorDialog.Execute());
    EXPECT_EQ(colorDialog.Color, RGB(168, 247, 142));
    // For a file dialog the recorded text is its filter.
    EXPECT_EQ(script.Asked()[0].text, "Sorvek playlists (*.spl)|*.spl");
    EXPECT_EQ(script.Pending(), 0u);
}

TEST(VclDialogs, TheErrorBoxAddsAFullStopUnderTheTitle) {
    TDialogScript script;
    Application.Title = "Sorvek";
    // A full stop is added after "28", but not to a message that already ends in one or in a
    // closing bracket.
    Application.ShowException("I/O error 28");
    Application.ShowException("Done.");
    Application.ShowException("Cannot open file \"x\" (missing)");
    std::vector<TDialogRequest> asked = script.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].text, "I/O error 28.");
    EXPECT_EQ(asked[0].caption, "Sorvek");
    EXPECT_EQ(asked[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(asked[1].text, "Done.");
    EXPECT_EQ(asked[2].text, "Cannot open file \"x\" (missing)");
}

TEST(VclDialogs, EveryInstalledFontFamilyIsListed) {
    std::vector<std::string> families = InstalledFontFamilies();
    // Needs the DejaVu Sans font on the machine that runs the tests.
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
}
}  // namespace

TEST(VclDialogs, FilterDescriptionsShowTheirPatternsOnce) {
    // Each description and pattern pair becomes one Qt entry: semicolons between patterns turn
    // into spaces, and entries are joined by two semicolons. A description that already shows its
    // pattern does not get it again.
    EXPECT_EQ(QtFilter("Text files|*.txt;*.text|All|*").toStdString(), "Text files (*.txt *.text);;All (*)");
    EXPECT_EQ(QtFilter("Sorvek playlists (*.spl)|*.spl").toStdString(), "Sorvek playlists (*.spl)");
}
