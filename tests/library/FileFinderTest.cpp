/*
 * Runs the file finder of a job over small folder trees and checks the path list it leaves,
 * including its order, along with texts and box lines noted by the recorder. A test builds its
 * tree, may hand single files to the job, and then calls Find, which adds folders and masks and
 * runs the job. Links, file-system borders, line breaks in names and add mode each change what
 * ends up in the list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/FileFinder.h"
#include "platform/win/Drives.h"
#include "tests/library/JobTestSupport.h"

namespace fs = std::filesystem;
using namespace jobtest;
using testsupport::WriteFileBytes;

namespace {

// Runs the finder alone over the folders and answers the job's path list.
std::vector<std::string> Find(TJobRun& run, const std::vector<std::string>& folders,
                              const std::vector<std::string>& masks = {"*.mp3", "*.ogg", "*.wma"}) {
    // Folders and masks are added to what the job already holds, so files handed in earlier with
    // AddFile take part in the search. A failed run is reported, but the list is still returned.
    for (const std::string& folder : folders) run.Job().AddFolder(folder);
    for (const std::string& mask : masks) run.Job().AddMask(mask);
    EXPECT_TRUE(run.Run());
    std::vector<std::string> paths;
    for (size_t i = 0; i < run.Job().FileCount(); ++i) paths.push_back(run.Job().GetFile(i));
    return paths;
}

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    WriteFileBytes(file, "x");
}

}  // namespace

TEST(FileFinder, MasksIgnoreCaseAndHiddenFilesCountInNameOrderDepthFirst) {
    TJobRun run;
    const fs::path m = run.Music();
    for (const char* name : {"z.mp3", "a.mp3", "B.MP3", ".hidden.mp3", "notes.txt", "sub/d.Ogg", "sub/e.wma",
                             "sub/deeper/f.mP3", "mp3", "a.mp3.bak"})
        Touch(m / name);
    fs::create_directories(m / "empty");
    const std::string base = m.string() + "/";
    // Names are ordered by their bytes: the dot before "B", "B" before "a". A folder is walked at
    // its own place in that order, so the files of "sub" stand between a.mp3 and z.mp3, and
    // "deeper" between d.Ogg and e.wma. "mp3", "notes.txt" and "a.mp3.bak" match no mask, which
    // leaves seven.
    EXPECT_EQ(Find(run, {m.string()}),
              (std::vector<std::string>{base + ".hidden.mp3", base + "B.MP3", base + "a.mp3", base + "sub/d.Ogg",
                                        base + "sub/deeper/f.mP3", base + "sub/e.wma", base + "z.mp3"}));
    EXPECT_EQ(run.Recorder().texts[FilesCounter], "7");
    EXPECT_EQ(run.Recorder().texts[InfoFild], base + "z.mp3");
    EXPECT_EQ(*run.Recorder().end, TJobEnd::Halted);  // no scanner without its flag
    EXPECT_EQ(run.Recorder().BoxLines(),
              (std::vector<std::string>{"enable 1", "tick 1", "disable 1", "end Halted"}));

    EXPECT_TRUE(TFileFinder::MatchesAnyMask("Song.WMA", {"*.mp3", "*.wma"}));
    EXPECT_FALSE(TFileFinder::MatchesAnyMask("Song.wmv", {"*.mp3", "*.wma"}));
    EXPECT_FALSE(TFileFinder::MatchesAnyMask("Song.mp3", {}));
}

// A folder counts as entered whichever name led to it. "link" comes first, so x.mp3 is listed
// under that name, and "real" adds nothing later, neither from the walk nor as a start folder. The
// loop ends because the top folder has been entered already.
TEST(FileFinder, EntersEachFolderOnceThroughLinksAndLoops) {
    TJobRun run;
    const fs::path m = run.Music();
    Touch(m / "real" / "x.mp3");
    fs::create_directory_symlink(m / "real", m / "link");  // listed before "real"
    fs::create_directory_symlink(m, m / "real" / "loop");   // back to the top
    Touch(run.Root() / "elsewhere" / "y.mp3");
    fs::create_directory_symlink(run.Root() / "elsewhere", m / "outside");
    // The top folder twice and a folder inside it: every file once.
    EXPECT_EQ(Find(run, {m.string(), m.string() + "/real", m.string()}),
              (std::vector<std::string>{m.string() + "/link/x.mp3", m.string() + "/outside/y.mp3"}));
}

TEST(FileFinder, HandedInFilesComeFirstAndFoldersThatCannotBeEnteredAreSkipped) {
    TJobRun run;
    Touch(run.Music() / "a.mp3");
    // Handed-in files are neither matched against the masks nor looked up on disk, so both paths
    // appear although nothing was created for them.
    run.Job().AddFile("/not/tested/against/masks.txt");
    run.Job().AddFile("/also/missing.mp3");
    EXPECT_EQ(Find(run, {(run.Root() / "missing").string(), "", run.Music().string()}),
              (std::vector<std::string>{"/not/tested/against/masks.txt", "/also/missing.mp3",
                                        run.Music().string() + "/a.mp3"}));
    EXPECT_EQ(run.Job().GetPrevFileCount(), 0);
}

// The path file used in add mode holds one path per line, so a line break inside a name would
// split an entry. The whole path counts: a break in a parent folder, in the start folder or in a
// handed-in file rules it out too.
TEST(FileFinder, PathsWithALineBreakInAnyNameArePassedOver) {
    TJobRun run;
    const fs::path m = run.Music();
    for (const char* name : {"ok.mp3", "line\nbreak.mp3", "carriage\rreturn.mp3", "tail.mp3\n", "fold\ner/in.mp3",
                             "fold\rer/in.mp3", "plain/in.mp3"})
        Touch(m / name);
    Touch(run.Root() / "dropped\n.mp3");
    run.Job().AddFile((run.Root() / "dropped\n.mp3").string());
    // Outside add mode duplicates are kept: ok.mp3 is listed once as handed in and once as found,
    // which makes the count 3 with plain/in.mp3.
    run.Job().AddFile((m / "ok.mp3").string());
    Touch(run.Root() / "top\nfolder" / "x.mp3");
    const std::string base = m.string() + "/";
    EXPECT_EQ(Find(run, {m.string(), (run.Root() / "top\nfolder").string()}),
              (std::vector<std::string>{base + "ok.mp3", base + "ok.mp3", base + "plain/in.mp3"}));
    EXPECT_EQ(run.Recorder().texts[FilesCounter], "3");
}

TEST(FileFinder, NoFileTicksTheNoFilesBoxAndStartsNothing) {
    TJobRun run;
    // The later stages are chained, so an empty scanner list shows that the finder itself held
    // them back.
    run.ChainAll();
    Touch(run.Music() / "notes.txt");
    EXPECT_TRUE(Find(run, {run.Music().string()}).empty());
    EXPECT_EQ(run.Recorder().BoxLines(),
              (std::vector<std::string>{"enable 1", "tick 1", "disable 1", "tick 7", "end NoFiles"}));
    EXPECT_TRUE(run.Items(TTagJobStage::Scanner).empty());
}

TEST(FileFinder, AddModeKeepsTheOldPathsAndAddsEachNewPathOnce) {
    TJobRun run;
    const std::string music = run.Music().string();
    Touch(run.Music() / "a.mp3");
    Touch(run.Music() / "b.mp3");
    // The old list names one path twice and a file that was never created. It is kept line for
    // line, and GetPrevFileCount gives 3, with the duplicate counted.
    WriteFileBytes(run.Library() / "path.san", "/old/one.mp3\r\n" + music + "/a.mp3\r\n/old/one.mp3\r\n");
    run.Job().AddMode = true;
    // The walk finds b.mp3 again, but it is added only once, at its place as a handed-in file
    // ahead of what the walk finds.
    run.Job().AddFile(music + "/b.mp3");
    run.Job().AddFile(music + "/A.MP3");  // another path: kept
    EXPECT_EQ(Find(run, {music}), (std::vector<std::string>{"/old/one.mp3", music + "/a.mp3", "/old/one.mp3",
                                                            music + "/b.mp3", music + "/A.MP3"}));
    EXPECT_EQ(run.Job().GetPrevFileCount(), 3);
    EXPECT_TRUE(run.Job().AddMode);
}

TEST(FileFinder, AddModeWithoutAPathFileRebuilds) {
    TJobRun run;
    Touch(run.Music() / "a.mp3");
    run.Job().AddMode = true;
    EXPECT_EQ(Find(run, {run.Music().string()}).size(), 1u);
    // Without an old list to add to, the run turns the flag off itself, and no earlier files are
    // counted.
    EXPECT_FALSE(run.Job().AddMode);
    EXPECT_EQ(run.Job().GetPrevFileCount(), 0);
}

TEST(FileFinder, ADriveRootIsWalkedOnItsOwnFileSystemOnly) {
    TJobRun run;
    const fs::path m = run.Music();
    Touch(m / "a.mp3");
    // A folder of another file system (tmpfs), reached through a link from the drive.
    char pattern[] = "/dev/shm/sorvek-drive-XXXXXX";
    // mkdtemp writes the final name into the array, so the path may be taken from it only after
    // this call.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path other = pattern;
    Touch(other / "b.mp3");
    fs::create_directory_symlink(other, m / "other");
    // Makes the music folder the root of a mounted drive, so that "C:\" leads to it.
    SetMountTable(TGivenMountTable{{{"/dev/given", m, "ext4"}}, [](const std::string&) { return true; }});
    InstallDriveMap();
    ::setenv("SORVEK_CDROM", "", 1);
    // Entered as a drive, the folder is searched without the link to the other file system. Given
    // as a plain folder below, the same tree also yields other/b.mp3.
    EXPECT_EQ(Find(run, {"C:\\"}), (std::vector<std::string>{(m / "a.mp3").string()}));
    // Find would otherwise add the second folder to a job that still holds the drive.
    run.Renew();
    EXPECT_EQ(Find(run, {m.string()}), (std::vector<std::string>{(m / "a.mp3").string(), (m / "other/b.mp3").string()}));
    // The mount table is set outside the run, so it has to be put back by hand.
    SetMountTable(std::nullopt);
    ::unsetenv("SORVEK_CDROM");
    fs::remove_all(other);
}
