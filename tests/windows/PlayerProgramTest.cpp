// The player program in an installed start folder, driven by an automation script with the real
// sound layer on the silent device: a playlist file loaded through the playlist menu and played.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "tests/library/MusicFiles.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/JpegFixtures.h"
#include "tests/support/TestSupport.h"
#include "windows/ConfigRecord.h"
#include "windows/PlaylistFiles.h"

using testsupport::ShellQuote;
namespace fs = std::filesystem;

namespace {

// The fields are text, the duration included, which is given in milliseconds: "3000" is shown as
// 00:03. The fields without a parameter are the same for each song, as the tests tell songs apart
// by artist, title and path.
TSongRow Row(const std::string& artist, const std::string& title, const fs::path& file, const char* durationMs) {
    TSongRow row{};
    row.Set(scArtist, artist);
    row.Set(scAlbum, "Night Lines");
    row.Set(scTitle, title);
    row.Set(scYear, "2006");
    row.Set(scBitRate, "128");
    row.Set(scDuration, durationMs);
    row.Set(scChannelMode, "Joint Stereo");
    row.Set(scPath, file.string());
    row.Set(scFileSize, "4718592");
    return row;
}

// The lines of a program's output that start with a prefix.
std::string LineStarting(const std::string& output, const std::string& prefix) {
    // Returns the first match alone, and an empty string when no line matches. A check that
    // searches the result for a text therefore also fails when the dump is missing, and a test
    // that dumps one control several times has to walk the output itself.
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    return {};
}

}  // namespace

TEST(PlayerProgram, LoadsAPlaylistFromTheMenuAndPlaysIt) {
    // start is both the install prefix and the working folder of the player. bus is a folder of
    // its own, handed over in SORVEK_BUS_DIR, so this run does not meet a player that uses another
    // one.
    testsupport::TempDir start, bus;
    for (const char* component : {"player", "skin"}) {
        const std::string install = "cmake --install " + ShellQuote(testsupport::BinaryDir().string()) + " --prefix " +
                                    ShellQuote(start.path().string()) + " --component " + component + " >/dev/null";
        ASSERT_EQ(testsupport::RunCommand(install), 0);
    }
    const fs::path music = start / "music";
    fs::create_directories(music);
    fs::copy_file(testsupport::AudioFixture("pink.mp3"), music / "rain.mp3");
    fs::copy_file(testsupport::AudioFixture("long.mp3"), music / "drone.mp3");
    TPlayMasiv playlist;
    // Songs sit at 1 to Count, with a blank row before the first and another after the last, so
    // two songs make four rows. Count is set by hand and must leave out the blank ones.
    playlist.List.Rows = {TSongRow{}, Row("Aurora Lane", "Rain on Glass", music / "rain.mp3", "3000"),
                          Row("The Quiet Hours", "Long Drone", music / "drone.mp3", "100000"), TSongRow{}};
    playlist.List.Count = 2;
    SavePlaylistFile(playlist, start / "evening.spl");

    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    const fs::path shot = shots / "main-window-playing.png";
    // The picture is kept in the build folder from run to run, so the old one goes first;
    // otherwise the check for it at the end could pass on a picture this run never made.
    fs::remove(shot);
    testsupport::WriteFileBytes(start / "script.txt",
                                "answer file " + (start / "evening.spl").string() + "\n"
                                "click TForm1.LoadPlaylist1\n"
                                "dblclick TForm1.ListBox5 0\n"
                                "click TForm1.ImgAn\n"
                                "wait 1600\n"
                                "dump TForm1.ListBox5\n"
                                "dump TForm1.StaticText1\n"
                                "grab TForm1 " + shot.string() + "\n"
                                "click TForm1.ImgClose\n");
    // The script name and both output files are relative, so they resolve in the start folder
    // after the cd. The exit status of the whole command is the player's own once the cd has
    // worked, and err.txt is shown if it is not 0.
    const std::string run = "cd " + ShellQuote(start.path().string()) + " && SORVEK_BUS_DIR=" + ShellQuote(bus.path().string()) +
                            " SORVEK_AUTOMATION=script.txt ./sorvek > out.txt 2> err.txt";
    EXPECT_EQ(testsupport::RunCommand(run), 0) << testsupport::ReadFileBytes(start / "err.txt");
    const std::string output = testsupport::ReadFileBytes(start / "out.txt");

    const std::string list = LineStarting(output, "TForm1.ListBox5:");
    EXPECT_NE(list.find("MarkIndex=0"), std::string::npos) << list;
    EXPECT_NE(list.find("MarkState=\"Play\""), std::string::npos) << list;
    const std::string time = LineStarting(output, "TForm1.StaticText1:");
    // The player runs on real time here, so 1600 ms of waiting plus the time the steps take may
    // show second 1 or second 2; both are accepted.
    EXPECT_TRUE(time.find("\"00:01/00:03\"") != std::string::npos || time.find("\"00:02/00:03\"") != std::string::npos)
        << time;
    EXPECT_TRUE(fs::exists(shot));
    // The close button saved the playlist it played into the first tab's slot.
    TPlist slot;
    ASSERT_TRUE(ReadPlaylistFile(SlotFilePath(start.path(), TPlaylistTab::PL1), slot, [] {}));
    EXPECT_EQ(slot.Count, 2);
    EXPECT_EQ(slot.Current, 1);
}

namespace {

// A start folder with the player program and its skin installed.
class InstalledPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* component : {"player", "skin"}) {
            const std::string install = "cmake --install " + ShellQuote(testsupport::BinaryDir().string()) +
                                        " --prefix " + ShellQuote(installed.path().string()) + " --component " +
                                        component + " >/dev/null";
            ASSERT_EQ(testsupport::RunCommand(install), 0);
        }
    }
    // The shell command that starts the player in folder with an automation script.
    std::string PlayerIn(const fs::path& folder, const std::string& script, const std::string& name) {
        testsupport::WriteFileBytes(folder / (name + ".txt"), script);
        return "cd " + ShellQuote(folder.string()) + " && SORVEK_BUS_DIR=" + ShellQuote(bus.path().string()) +
               " SORVEK_AUTOMATION=" + name + ".txt " + ShellQuote((installed / "sorvek").string()) + " > " + name +
               ".out 2> " + name + ".err";
    }

    // The bus folder is shared by the players a test starts; this is how a second start can find
    // the first although their working folders differ.
    testsupport::TempDir installed, bus;
};

}  // namespace

TEST_F(InstalledPlayerTest, TheWorkingFolderIsTheStartFolder) {
    testsupport::TempDir elsewhere;
    fs::create_directories(elsewhere / "SvSysFile");
    fs::create_directories(elsewhere / "PlayLists");
    // Settings that can be told from a plain first start: the volume must come back as 250 in the
    // slider's dump, and the run option makes the player bring up the playlist saved in the first
    // tab's slot.
    TConfigRecord settings = DefaultConfigRecord();
    settings.Volume = 250;
    settings.O_Run_Playlist = kRunPlaylistCurrent;
    testsupport::WriteFileBytes(elsewhere / "SvSysFile" / "Conf.scf", EncodeConfigRecord(settings));
    TPlayMasiv playlist;
    // The songs are listed and not played in this test, so their paths need not lead to real
    // files.
    playlist.List.Rows = {TSongRow{}, Row("Aurora Lane", "Rain on Glass", "/music/rain.mp3", "3000"),
                          Row("The Quiet Hours", "Long Drone", "/music/drone.mp3", "100000"), TSongRow{}};
    playlist.List.Count = 2;
    SavePlaylistFile(playlist, SlotFilePath(elsewhere.path(), TPlaylistTab::PL1));

    const std::string run = PlayerIn(elsewhere.path(),
                                     "dump TForm1.ListBox5\n"
                                     "dump TForm1.VolumeSKRL\n"
                                     "click TForm1.ImgClose\n",
                                     "start");
    EXPECT_EQ(testsupport::RunCommand(run), 0) << testsupport::ReadFileBytes(elsewhere / "start.err");
    const std::string output = testsupport::ReadFileBytes(elsewhere / "start.out");
    const std::string list = LineStarting(output, "TForm1.ListBox5:");
    EXPECT_NE(list.find("Count=2"), std::string::npos) << list;
    EXPECT_NE(LineStarting(output, "TForm1.VolumeSKRL:").find("250"), std::string::npos) << output;
    // The test made just SvSysFile and PlayLists, so these folders, the equalizer file and the PL2
    // slot must come from the player, and in the working folder.
    for (const char* folder : {"Library/LB1", "Library/LBCD", "Lang/english", "help", "ForApollo"})
        EXPECT_TRUE(fs::is_directory(elsewhere / folder)) << folder;
    EXPECT_TRUE(fs::exists(elsewhere / "SvSysFile" / "Equalizer.sef"));
    EXPECT_TRUE(fs::exists(SlotFilePath(elsewhere.path(), TPlaylistTab::PL2)));
    // The program's own folder got nothing but what was installed.
    EXPECT_FALSE(fs::exists(installed / "SvSysFile" / "Conf.scf"));
    EXPECT_TRUE(fs::exists(installed / "SvSysFile" / "DefaultConf.scf"));
}

// The first player is in its mini window (the main window hidden) when the second starts, and
// ends by the mini window's close button.
TEST_F(InstalledPlayerTest, ASecondStartEndsAtOnceShowingNothing) {
    testsupport::TempDir first, second;
    // The dump of the mini window is the sign, read from first.out while the player still runs,
    // that the switch is done. The 5000 ms wait then keeps the first player alive while the second
    // one starts and ends.
    const std::string running = PlayerIn(first.path(),
                                         "click TForm1.ImgMini\n"
                                         "dump TMinFrm\n"
                                         "wait 5000\n"
                                         "click TMinFrm.ImgClose\n",
                                         "first");
    // The trailing & lets RunCommand return while the player runs. The cd happens inside the
    // brackets and still holds for the echo, so first.rc lands in the first folder; it appears
    // once the player has ended and carries its exit status.
    ASSERT_EQ(testsupport::RunCommand("(" + running + "; echo $? > first.rc) >/dev/null 2>&1 &"), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto miniLine = [&] { return LineStarting(testsupport::ReadFileBytes(first / "first.out"), "TMinFrm:"); };
    // Polls until the dump line is there or 20 seconds have passed. After a timeout the line is
    // still empty, and the assertion below stops the test before a second player is started.
    while (miniLine().empty() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(miniLine().find("Visible=1"), std::string::npos) << miniLine();

    const auto started = std::chrono::steady_clock::now();
    // The second player has a fresh folder but the same bus folder. It must end with status 0
    // without running its script: the dump would otherwise leave a line in second.out.
    EXPECT_EQ(testsupport::RunCommand(PlayerIn(second.path(), "dump TForm1\n", "second")), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(testsupport::ReadFileBytes(second / "second.out"), "");
    EXPECT_FALSE(fs::exists(second / "SvSysFile"));  // it set nothing up

    // The first player still has to sit out its wait and save, so this loop gets 10 seconds more
    // than the first deadline.
    while (!fs::exists(first / "first.rc") && std::chrono::steady_clock::now() < until + std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(testsupport::ReadFileBytes(first / "first.rc"), "0\n");
    EXPECT_TRUE(fs::exists(first / "SvSysFile" / "Conf.scf"));  // the mini close button saved
}

// Typed text lands once, where the keyboard is; a program typed as a command only reaches the
// run recorder.
TEST_F(InstalledPlayerTest, TypingLeavesExactlyTheTextAndTypedProgramsAreOnlyRecorded) {
    testsupport::TempDir folder;
    ::setenv("SORVEK_RUN_RECORD", (folder / "ran.txt").c_str(), 1);
    // Enter empties the search line, so each text is typed into an empty one. Text typed at the
    // playlist must also land in the search line. In the command step, Home moves the caret to the
    // front and one more slash turns "/true typed" into "//true typed"; the first slash marks a
    // command, and the second belongs to the path that is recorded.
    const std::string run = PlayerIn(folder.path(),
                                     "type TForm1.CmdSearch xyz\n"
                                     "dump TForm1.CmdSearch\n"
                                     "key TForm1.CmdSearch Enter\n"
                                     "type TForm1.ListBox5 abc\n"
                                     "dump TForm1.CmdSearch\n"
                                     "key TForm1.CmdSearch Enter\n"
                                     "type TForm1.CmdSearch /true typed\n"
                                     "dump TForm1.CmdSearch\n"
                                     "key TForm1.CmdSearch Home\n"
                                     "type TForm1.CmdSearch /\n"
                                     "key TForm1.CmdSearch Enter\n"
                                     "dump TForm1.CmdSearch\n"
                                     "click TForm1.ImgClose\n",
                                     "typing");
    const int status = testsupport::RunCommand(run);
    ::unsetenv("SORVEK_RUN_RECORD");
    EXPECT_EQ(status, 0) << testsupport::ReadFileBytes(folder / "typing.err");
    std::istringstream output(testsupport::ReadFileBytes(folder / "typing.out"));
    std::vector<std::string> texts;
    // The search line is dumped four times, so the texts are collected in order. The 6 skips "
    // Text=", and the quotes stay in, which lets the last, empty text show as two quotes.
    for (std::string line; std::getline(output, line);)
        if (line.rfind("TForm1.CmdSearch:", 0) == 0) texts.push_back(line.substr(line.find(" Text=") + 6));
    EXPECT_EQ(texts, (std::vector<std::string>{"\"xyz\"", "\"abc\"", "\"/true typed\"", "\"\""}));
    const std::string ran = testsupport::ReadFileBytes(folder / "ran.txt");
    // Checks the two ends of the record and leaves open what stands between them.
    EXPECT_TRUE(ran.starts_with("run /") && ran.ends_with("/true typed\n")) << ran;
}

TEST_F(InstalledPlayerTest, AScanTypedIntoTheScanWindowBuildsTheLibrary) {
    testsupport::TempDir folder;
    const fs::path music = folder / "music";
    fs::create_directories(music / "deeper");
    testsupport::WriteFileBytes(music / "rain.mp3",
                                musicfiles::Mp3(musicfiles::TTags{"Aurora Lane", "Night Lines", "Rain on Glass", "2006", "Pop", 1}));
    testsupport::WriteFileBytes(music / "deeper" / "drone.mp3",
                                musicfiles::Mp3(musicfiles::TTags{"The Quiet Hours", "Slow", "Long Drone", "2004", "Ambient", 2}));
    // The button reads "Stop" while a scan runs and "Start" again when it is over. The first dump
    // has to catch it at "Stop", right after the click; the waitfor then allows up to 60000 ms for
    // the scan, and the dumps behind it see the finished library.
    const std::string run = PlayerIn(folder.path(),
                                     "type SorvekTagFinder.Edit1 " + music.string() + "\n"
                                     "click SorvekTagFinder.Button1\n"
                                     "dump SorvekTagFinder.Button1\n"
                                     "waitfor 60000 SorvekTagFinder.Button1 Caption=\"Start\"\n"
                                     "dump SorvekTagFinder.FilesCounter\n"
                                     "dump TForm1.ListBox1\n"
                                     "dump TForm1.ListBox2\n"
                                     "click TForm1.ImgClose\n",
                                     "scan");
    EXPECT_EQ(testsupport::RunCommand(run), 0) << testsupport::ReadFileBytes(folder / "scan.err");
    const std::string output = testsupport::ReadFileBytes(folder / "scan.out");
    EXPECT_NE(LineStarting(output, "SorvekTagFinder.Button1:").find("Caption=\"Stop\""), std::string::npos) << output;
    EXPECT_NE(output.find("dialog \"Addition of files in library is finished successfully\""), std::string::npos) << output;
    EXPECT_NE(LineStarting(output, "SorvekTagFinder.FilesCounter:").find("Text=\"0\""), std::string::npos) << output;
    // The artist panels were read again from the new library: its two artists between them.
    auto count = [&](const std::string& panel) {
        const std::string line = LineStarting(output, panel);
        const size_t at = line.find(" Count=");
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + 7));
    };
    EXPECT_EQ(count("TForm1.ListBox1:") + count("TForm1.ListBox2:"), 2) << output;
    const fs::path library = folder / "Library" / "LB1";
    const std::string songs = testsupport::ReadFileBytes(library / "allsong.sft");
    EXPECT_NE(songs.find("Rain on Glass"), std::string::npos) << songs;
    EXPECT_NE(songs.find("Long Drone"), std::string::npos) << songs;
    const std::string artists = testsupport::ReadFileBytes(library / "ArtName.san");
    EXPECT_NE(artists.find("Aurora Lane"), std::string::npos) << artists;
    EXPECT_NE(artists.find("The Quiet Hours"), std::string::npos) << artists;
    // An exact comparison, so the order, the line ends and the absence of other entries count too;
    // the file in the subfolder also shows that the scan goes down into folders.
    EXPECT_EQ(testsupport::ReadFileBytes(library / "path.san"),
              (music / "deeper" / "drone.mp3").string() + "\r\n" + (music / "rain.mp3").string() + "\r\n");
}

namespace {

// The picture with its frame header claiming 8192 x 8192 pixels.
std::string ClaimingHugeSize(std::string jpeg) {
    // In a baseline JPEG the frame header starts with the marker FF C0, then two bytes of length
    // and one of precision, so height and width begin 5 bytes in. 0x2000 is 8192. The length 4 is
    // given because the text holds zero bytes, at which a plain literal would end. The compressed
    // data stays as it was, so the file is small and only claims to be huge. Without such a header
    // the result is empty, which the caller asserts against.
    const size_t frame = jpeg.find("\xFF\xC0");
    if (frame == std::string::npos) return {};
    jpeg.replace(frame + 5, 4, std::string("\x20\x00\x20\x00", 4));  // height, width
    return jpeg;
}

}  // namespace

TEST_F(InstalledPlayerTest, FloodsOfEmptyLinesInTheFilesReadAtStartTakeLittleMemory) {
    testsupport::TempDir folder;
    fs::copy(testsupport::SourceDir() / "assets" / "Lang", folder / "Lang", fs::copy_options::recursive);
    const fs::path index = folder / "Library" / "LB1" / "ArtName.san";
    fs::create_directories(index.parent_path());
    testsupport::WriteFileBytes(index, "Abba endart Artist1.sft endafn \r\n");
    const std::string script = "dump TForm1.ListBox2\nquit\n";
    // Measured in the same folder with the same script before the files grow, so the difference
    // between the two peaks comes from the added lines.
    const long baseline = testsupport::PeakKibOfCommand(PlayerIn(folder.path(), script, "plain"));
    ASSERT_GT(baseline, 0) << testsupport::ReadFileBytes(folder / "plain.err");

    // 2 << 20 is 2097152 repeats: 4 MiB of two-byte line ends here and 2 MiB in each of the five
    // language files, 14 MiB together. The limit of 8 MiB is below that, so holding all these
    // bytes at once would fail the test.
    testsupport::AppendRepeated(index, "\r\n", size_t(2) << 20);
    for (const char* file : {"main.slf", "mini.slf", "Preferences.slf", "File_Coper.slf", "Tager.slf"})
        testsupport::AppendRepeated(folder / "Lang" / "english" / file, "\n", size_t(2) << 20);
    const long peak = testsupport::PeakKibOfCommand(PlayerIn(folder.path(), script, "flood"));
    ASSERT_GT(peak, 0) << testsupport::ReadFileBytes(folder / "flood.err");
    EXPECT_LT(peak - baseline, 8 * 1024)
        << "KiB more for 4 MiB of empty lines in the artist index and 2 MiB in each language file";
    const std::string panel = LineStarting(testsupport::ReadFileBytes(folder / "flood.out"), "TForm1.ListBox2:");
    // The space after the 1 keeps a count such as 10 from matching.
    EXPECT_NE(panel.find(" Count=1 "), std::string::npos) << panel;  // the one artist, and no empty rows
}

TEST_F(InstalledPlayerTest, PicturesPastTheSkinsBudgetAreRefusedAndNamed) {
    const long baseline = testsupport::PeakKibOfCommand(PlayerIn(installed.path(), "quit\n", "plain"));
    ASSERT_GT(baseline, 0);
    const std::vector<std::string> huge = {"play/play1.jpg", "play/play2.jpg", "play/play3.jpg", "Stop/Stop1.jpg",
                                           "Stop/Stop2.jpg", "Stop/Stop3.jpg", "Prev/Prev1.jpg", "Prev/Prev2.jpg"};
    for (const std::string& name : huge) {
        const fs::path file = installed / "Pictures" / name;
        const std::string bytes = ClaimingHugeSize(testsupport::ReadFileBytes(file));
        ASSERT_FALSE(bytes.empty()) << name;
        // Removed first, so that the write makes a new file instead of writing through whatever
        // the install put there.
        fs::remove(file);
        testsupport::WriteFileBytes(file, bytes);
    }
    const long peak = testsupport::PeakKibOfCommand(PlayerIn(installed.path(), "quit\n", "huge"));
    ASSERT_GT(peak, 0) << testsupport::ReadFileBytes(installed / "huge.err");
    // At four bytes a pixel one 8192 x 8192 picture takes 256 MiB and all eight 2 GiB; the limit
    // of 640 MiB leaves room for one but not for three.
    EXPECT_LT(peak - baseline, 640 * 1024) << "KiB more for eight pictures of 8192 x 8192";
    // The first may fill the budget alone; the others are refused and named.
    const std::string refused = LineStarting(testsupport::ReadFileBytes(installed / "huge.err"), "Skin pictures past");
    size_t named = 0;
    for (const std::string& name : huge) named += refused.find(name) != std::string::npos;
    EXPECT_GE(named, huge.size() - 1) << refused;
}

TEST_F(InstalledPlayerTest, AProgressivePictureOfManyScansIsRefusedAndNamed) {
    const fs::path file = installed / "Pictures" / "play" / "play1.jpg";
    fs::remove(file);
    testsupport::WriteFileBytes(file, testsupport::EncodeProgressiveJpeg(16, 16, 631));
    ASSERT_EQ(testsupport::RunCommand(PlayerIn(installed.path(), "quit\n", "scans")), 0);
    // Small as it is, it leaves the budget to the others: it alone is named.
    const std::string refused = LineStarting(testsupport::ReadFileBytes(installed / "scans.err"), "Skin pictures past");
    // Asserted before the line is cut up: on an empty string rfind finds nothing, and the substr
    // below would throw.
    ASSERT_FALSE(refused.empty());
    // The names follow the last colon, so an exact match proves that no other picture was refused.
    EXPECT_EQ(refused.substr(refused.rfind(": ") + 2), "play/play1.jpg") << refused;
}
