/*
 * Runs the demo program as a separate process, driven by a command script, and judges it by its
 * exit status and by what it printed. RunDemo writes the script, names it in an environment
 * variable and collects the output; the tests then look for fragments of the dumped component
 * states. Every expectation prints the whole output on failure, or follows one that does, apart
 * from the checks of the grabbed picture.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "tests/support/TestSupport.h"

namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult RunDemo(const testsupport::TempDir& dir, const std::string& script) {
    testsupport::WriteFileBytes(dir / "script.txt", script);
    // Each path is quoted by itself so that spaces in it survive the shell. The error stream is
    // joined after the file redirection, so both streams end up in out.txt; a second run in the
    // same directory overwrites it.
    std::string command = "SORVEK_AUTOMATION=" + testsupport::ShellQuote((dir / "script.txt").string()) + " " +
                          testsupport::ShellQuote(VCL_AUTOMATION_DEMO) + " >" +
                          testsupport::ShellQuote((dir / "out.txt").string()) + " 2>&1";
    int status = testsupport::RunCommand(command);
    return {status, testsupport::ReadFileBytes(dir / "out.txt")};
}

TEST(VclAutomation, AScriptDrivesTheDemoFormAndGrabsAPicture) {
    testsupport::TempDir dir;
    std::string png = (testsupport::BinaryDir() / "vcl_automation_demo.png").string();
    // The picture lies outside the temporary directory and outlasts the test. An old one is
    // removed first, so that a readable file proves this run's grab.
    std::filesystem::remove(png);
    RunResult run = RunDemo(dir, R"(# the demo form, driven as a user would
type DemoForm.Number 4x2
click DemoForm.Apply
click DemoForm.Loop
dblclick DemoForm.Songs 02. Night Drive
key DemoForm.Songs Down
click DemoForm.mShuffle
wait 50
dump DemoForm.Number
dump DemoForm.Loop
dump DemoForm.Songs
dump DemoForm.Result
dump DemoForm.Progress
dump DemoForm.mShuffle
grab DemoForm )" + png + R"(
quit
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DemoForm.Number: "), std::string::npos) << run.output;
    // The script types 4x2 and the field holds 42: the letter is not taken in.
    EXPECT_NE(run.output.find("Text=\"42\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DemoForm.Loop: Visible=1 Enabled=1 Left=300 Top=42 Width=110 Height=20 "
                              "Caption=\"Repeat all\" Checked=1"),
              std::string::npos)
        << run.output;
    // The double click lands on the second song, index 1, and the Down key moves the selection on
    // to index 2. The caption checked next still names the song that was double-clicked.
    EXPECT_NE(run.output.find("ItemIndex=2 TopIndex=0 Count=5 Selected=\"03. Static\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Caption=\"Playing 02. Night Drive\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Progress=25"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DemoForm.mShuffle: Caption=\"Shuffle\" Checked=1"), std::string::npos) << run.output;
    QImage picture(QString::fromStdString(png));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.width(), 420);
    EXPECT_EQ(picture.height(), 260);
}

TEST(VclAutomation, TheScriptGoesOnWhileAModalFormWaits) {
    testsupport::TempDir dir;
    // The click on About opens a modal form, yet the next commands must still be carried out,
    // among them the click on Ok that closes it. The two dumps of AboutForm show it before and
    // after.
    RunResult run = RunDemo(dir, "click DemoForm.About\nwait 20\ndump AboutForm\nclick AboutForm.Ok\nwait 20\n"
                                 "dump DemoForm.Result\ndump AboutForm\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("AboutForm: ClassName=TAboutForm Visible=1"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Caption=\"About closed with 1\""), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("AboutForm: ClassName=TAboutForm Visible=0"), std::string::npos) << run.output;
}

TEST(VclAutomation, WaitforGoesOnOnceAStateHoldsTheTextOrFailsAtItsLimit) {
    testsupport::TempDir dir;
    RunResult run = RunDemo(dir, "click DemoForm.About\nwaitfor 5000 AboutForm Visible=1\nclick AboutForm.Ok\n"
                                 "waitfor 5000 DemoForm.Result About closed\ndump DemoForm.Result\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Caption=\"About closed with 1\""), std::string::npos) << run.output;
    // This is a new process in which nothing was applied, so the wait runs into its limit of 50.
    // The dump after it must not run: its output would begin with the name and a colon, which the
    // failure message does not contain.
    run = RunDemo(dir, "waitfor 50 DemoForm.Result Applied\ndump DemoForm.Result\n");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("automation: line 1: waitfor: DemoForm.Result never held \"Applied\""), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("DemoForm.Result: "), std::string::npos) << run.output;
}

TEST(VclAutomation, AFailingCommandEndsWithExitCode3) {
    testsupport::TempDir dir;
    RunResult run = RunDemo(dir, "click DemoForm.NoSuchButton\nquit\n");
    EXPECT_EQ(run.status, 3) << run.output;
    EXPECT_NE(run.output.find("automation: line 1: no component DemoForm.NoSuchButton"), std::string::npos)
        << run.output;
    run = RunDemo(dir, "wobble DemoForm\n");
    EXPECT_EQ(run.status, 3) << run.output;
}
}  // namespace
