/*
 * Exercises the file layer on real temporary folders: text lines, atomic replacement, file names
 * and masks, listing, path lookup, copying, deletion and sizes. Replacement is tested by a hook
 * called at each step, which can return an error or, in a forked child, stop the write for good.
 * That hook, the case-insensitive root and the drive resolver are settings shared by the whole
 * process, so the tests that set them clear them again. Results are mostly checked by reading the
 * disk back, not by the return value alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <optional>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileSystem.h"
#include "platform/win/FolderOpener.h"
#include "platform/win/TextFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(TextLines, LineEndsAndEndOfText) {
    // A line end closes a line and does not open another, so "a\r\nb\r\n" gives two lines, while
    // text after the last line end still counts as one. The NUL case passes its length explicitly,
    // since a plain literal would stop at the NUL.
    struct Case { std::string text; std::vector<std::string> lines; } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\nc", {"ab", "c"}},          // a lone CR is dropped
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},  // character 26 ends the text
        {"\x1a" "a\r\n", {}},
        {"a\r\n\x1a", {"a"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // The in-memory splitter and the file reader share one table, so a change to either must
        // keep them in agreement.
        EXPECT_EQ(SplitTextLines(c.text), c.lines);
        WriteFileBytes(dir / "t.txt", c.text);
        std::vector<std::string> read;
        ASSERT_TRUE(ReadTextLines(dir / "t.txt", read));
        EXPECT_EQ(read, c.lines);
    }
}

TEST(TextLines, LongLinesAcrossTheReadBuffer) {
    TempDir dir;
    // The line end comes only after 300000 bytes, so a reader that works in smaller blocks must
    // join the pieces.
    std::string longLine(300000, 'x');
    WriteFileBytes(dir / "long.txt", longLine + "\r\n" + "tail");
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(dir / "long.txt", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], "tail");
}

TEST(TextLines, MissingFileIsReported) {
    TempDir dir;
    // Starts filled to show that a failed read also clears the caller's old lines.
    std::vector<std::string> lines{"old"};
    EXPECT_FALSE(ReadTextLines(dir / "none.txt", lines));
    EXPECT_TRUE(lines.empty());
}

TEST(TextLines, WriterEndsEveryLineWithCrLf) {
    TempDir dir;
    TTextWriter writer;
    writer.Add("one");
    writer.Add("");
    writer.Add("three");
    std::error_code ec;
    ASSERT_TRUE(writer.Commit(dir / "w.txt", ec));
    EXPECT_EQ(ReadFileBytes(dir / "w.txt"), "one\r\n\r\nthree\r\n");
    TTextWriter empty;
    ASSERT_TRUE(empty.Commit(dir / "e.txt", ec));
    // No lines means no bytes: the file is created, but without a lone CR LF.
    EXPECT_EQ(fs::file_size(dir / "e.txt"), 0u);
}

class ReplaceTest : public ::testing::Test {
protected:
    // The hook outlives the test that set it, so it is cleared here even when an assertion ends
    // the test early.
    void TearDown() override { SetReplaceFaultHook(nullptr); }
    TempDir dir;
};

TEST_F(ReplaceTest, FailureAtEveryStepLeavesTheOldFileWhole) {
    for (TReplaceStep step : {TReplaceStep::Open, TReplaceStep::Write, TReplaceStep::Flush, TReplaceStep::Rename}) {
        WriteFileBytes(dir / "f", "old contents");
        // The hook returns the error to fail with, or 0 to let the step go on. With Rename chosen,
        // opening, writing and flushing have succeeded, so the complete temporary file must still
        // be removed.
        SetReplaceFaultHook([step](TReplaceStep at, const fs::path&) { return at == step ? ENOSPC : 0; });
        std::error_code ec;
        EXPECT_FALSE(ReplaceFileContents(dir / "f", "new", ec));
        EXPECT_EQ(ec.value(), ENOSPC);
        EXPECT_EQ(ReadFileBytes(dir / "f"), "old contents");
        // No temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

namespace {

// A child process whose replace of the file stops in the middle of its write.
class TStuckWriter {
public:
    // Returns once the child is stuck in its write or has ended. The child reports through a pipe:
    // one byte means that the Write step was reached, end of file means that it never was.
    explicit TStuckWriter(const fs::path& file) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Set after the fork, so only the child's copy of the hook changes and the parent's
            // own replacements run normally.
            SetReplaceFaultHook([&](TReplaceStep step, const fs::path&) {
                if (step == TReplaceStep::Write) {
                    (void)!::write(ready[1], "w", 1);
                    // pause returns after a handled signal, hence the loop; the child stays here
                    // until it is killed.
                    for (;;) ::pause();
                }
                return 0;
            });
            std::error_code ec;
            // Comes back only if the Write step did not stop it. The child then leaves by _exit,
            // so it neither returns into the test run nor runs the parent's exit handlers.
            ReplaceFileContents(file, "child", ec);
            ::_exit(1);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end by now; with that still open, a child that died
        // early would leave this read waiting forever.
        reached_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~TStuckWriter() { Kill(); }
    bool Reached() const { return reached_; }
    // May be called again, as the destructor does after an explicit kill. The guard matters beyond
    // that: kill with a pid of -1 would signal every process it may reach. Waiting for the child
    // makes sure that it is really gone before the test goes on.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool reached_ = false;
};

std::vector<std::string> HiddenFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to let tests use fixed positions.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST_F(ReplaceTest, TheNextWriteRemovesWhatAKilledWriteLeft) {
    WriteFileBytes(dir / ".notes.backup", "the user's");
    TStuckWriter killed(dir / "f");
    ASSERT_TRUE(killed.Reached());
    killed.Kill();
    // Two names: the user's backup and the file left by the killed child.
    ASSERT_EQ(HiddenFiles(dir.path()).size(), 2u);  // the killed write's temporary file
    // A second writer is held alive in the same folder, so the clean-up has to tell a dead
    // writer's file from one still in use.
    TStuckWriter running(dir / "g");
    ASSERT_TRUE(running.Reached());

    std::error_code ec;
    // Writing a third file, h, triggers the clean-up, so leftovers are removed whichever file they
    // belonged to.
    ASSERT_TRUE(ReplaceFileContents(dir / "h", "new", ec)) << ec.message();
    const std::vector<std::string> left = HiddenFiles(dir.path());
    ASSERT_EQ(left.size(), 2u);
    // The prefix ".g.sorvek-" is 10 characters long, so this compares the prefix and accepts
    // whatever follows it.
    EXPECT_EQ(left[0], ".g.sorvek-" + left[0].substr(10));  // the running write's stays
    EXPECT_EQ(left[1], ".notes.backup");
    EXPECT_EQ(ReadFileBytes(dir / "h"), "new");
    // The killed write never reached its rename, so the destination did not appear.
    EXPECT_FALSE(fs::exists(dir / "f"));
}

TEST_F(ReplaceTest, KeepsModeAndReplacesALinksTarget) {
    WriteFileBytes(dir / "target", "old");
    ::chmod((dir / "target").c_str(), 0640);
    // The link's target is relative and so is resolved from the link's own folder, not from the
    // current one.
    fs::create_symlink("target", dir / "link");
    std::error_code ec;
    ASSERT_TRUE(ReplaceFileContents(dir / "link", "new", ec)) << ec.message();
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(ReadFileBytes(dir / "target"), "new");
    struct stat st {};
    ::stat((dir / "target").c_str(), &st);
    // The mask drops the file type bits and leaves the permissions, which a newly created file
    // would not have by itself.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A rename needs write permission on the folder, not on the file it replaces, and root passes
// permission checks anyway. The refusal therefore has to come from looking at the file's mode.
TEST_F(ReplaceTest, ReadOnlyFileIsRefusedEvenForRoot) {
    WriteFileBytes(dir / "ro", "old");
    ::chmod((dir / "ro").c_str(), 0444);
    std::error_code ec;
    EXPECT_FALSE(ReplaceFileContents(dir / "ro", "new", ec));
    EXPECT_EQ(ec.value(), EACCES);
    EXPECT_EQ(ReadFileBytes(dir / "ro"), "old");
}

TEST(FileNames, DriveLetterNamesAloneSplitAtBackslash) {
    struct Case { const char* name; const char* file; const char* ext; const char* path; } cases[] = {
        {"/music/AC\\DC.mp3", "AC\\DC.mp3", ".mp3", "/music/"},
        {"D:\\Track01.cda", "Track01.cda", ".cda", "D:\\"},
        {"D:Track02.cda", "Track02.cda", ".cda", "D:"},
        {"/a.b/noext", "noext", "", "/a.b/"},
        {"cd://d:5", "5", "", "cd://d:"},
        {"plain", "plain", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("/x/list.txt", ".spl"), "/x/list.spl");
    // The only dot belongs to the folder, so the extension is added and "x.y" stays whole.
    EXPECT_EQ(ChangeFileExt("/x.y/list", ".spl"), "/x.y/list.spl");
}

TEST(FileNames, MasksIgnoreCase) {
    // Two masks follow Windows custom: "*.*" also matches a name without a dot, and "*." matches
    // only names without an extension.
    struct Case { const char* name; const char* mask; bool match; } cases[] = {
        {"X.MP3", "*.mp3", true}, {"x.mp3", "*.MP3", true}, {"x.mp3.bak", "*.mp3", false},
        {"ПЕСНЯ.Ogg", "песня.*", true}, {"abc", "a?c", true}, {"abbc", "a?c", false},
        {"anything", "*.*", true}, {"noext", "*.", true}, {"has.ext", "*.", false},
        {"a.wma", "*.mp3", false}, {"", "*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
        // "*.none" fits none of the names, so the list must give the same answer as the single
        // mask, and a match in second place must count.
        EXPECT_EQ(TFileMasks({"*.none", c.mask}).MatchesAny(c.name), c.match) << c.name << " " << c.mask;
    }
    EXPECT_FALSE(TFileMasks({}).MatchesAny("x.mp3"));
}

TEST(Folders, SortedListingWithHiddenEntriesAndLinks) {
    TempDir dir;
    fs::create_directory(dir / "b");
    WriteFileBytes(dir / ".hidden", "h");
    WriteFileBytes(dir / "a.mp3", "12345");
    WriteFileBytes(dir / "B.mp3", "1");
    // A walk that followed this link without remembering folders would never end.
    fs::create_directory_symlink(dir.path(), dir / "b" / "loop");  // a link back up: a loop
    std::vector<TFolderEntry> entries;
    ASSERT_TRUE(ListFolder(dir.path(), entries));
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    // The order is by byte value: the dot comes before capitals and capitals before small letters,
    // so B.mp3 precedes a.mp3. The indexes 2 and 3 below rely on it.
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "B.mp3", "a.mp3", "b"}));
    EXPECT_EQ(entries[2].size, 5);
    EXPECT_TRUE(entries[3].isFolder);

    // Through a descriptor, as a walk lists: the same entries and kinds.
    fs::create_symlink(dir / "a.mp3", dir / "c.mp3");
    fs::create_directory_symlink(dir / "b", dir / "d");
    ASSERT_TRUE(ListFolder(dir.path(), entries));
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    std::vector<TFolderEntry> walked;
    ASSERT_TRUE(ListOpenFolder(fd, walked));
    ::close(fd);
    ASSERT_EQ(walked.size(), entries.size());
    for (size_t i = 0; i < walked.size(); ++i) {
        EXPECT_EQ(walked[i].name, entries[i].name);
        EXPECT_EQ(walked[i].isFolder, entries[i].isFolder) << walked[i].name;
        EXPECT_EQ(walked[i].isLink, entries[i].isLink) << walked[i].name;
        if (walked[i].isFolder) {
            EXPECT_EQ(walked[i].inode, entries[i].inode) << walked[i].name;
        }
    }

    std::vector<TFolderEntry> inner;
    ASSERT_TRUE(ListFolder(dir / "b", inner));
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_TRUE(inner[0].isFolder);
    EXPECT_TRUE(inner[0].isLink);
    struct stat st {};
    ::stat(dir.path().c_str(), &st);
    // The link's entry carries the identity of the folder it points to, not that of the link
    // itself.
    EXPECT_EQ(inner[0].device, st.st_dev);  // the loop is found by its folder's identity
    EXPECT_EQ(inner[0].inode, st.st_ino);

    EXPECT_FALSE(ListFolder(dir / "missing", entries));
}

TEST(Folders, ResolvePathIgnoresCaseBelowTheRoot) {
    TempDir dir;
    fs::create_directories(dir / "Library" / "LB1");
    WriteFileBytes(dir / "Library" / "LB1" / "path.san", "x");
    SetCaseInsensitiveRoot(dir.path());
    EXPECT_EQ(ResolvePath(dir / "library" / "lb1" / "Path.san"), dir / "Library" / "LB1" / "path.san");
    // A missing name keeps the caller's spelling, below the part that was found.
    EXPECT_EQ(ResolvePath(dir / "LIBRARY" / "new" / "File"), dir / "Library" / "new" / "File");
    // Outside the root names are taken as they are.
    SetCaseInsensitiveRoot(dir / "Library");
    // The root's own name is compared exactly: LIBRARY is not Library, so the path counts as
    // outside and comes back unchanged.
    EXPECT_EQ(ResolvePath(dir / "LIBRARY" / "lb1"), dir / "LIBRARY" / "lb1");
    SetCaseInsensitiveRoot({});
}

TEST(Folders, DriveLetterPathsMapToTheDrivesFolder) {
    TempDir dir;
    fs::create_directories(dir / "disc" / "Music");
    WriteFileBytes(dir / "disc" / "Music" / "Song.mp3", "x");
    // Maps a letter to a folder; nullopt means that the drive is unknown, and such a path is
    // returned as it was given, like F:\x below.
    SetDriveFolderResolver([&](char letter) -> std::optional<fs::path> {
        if (letter == 'E' || letter == 'e') return dir / "disc";
        return std::nullopt;
    });
    EXPECT_EQ(ResolvePath("E:\\Music\\Song.mp3"), dir / "disc" / "Music" / "Song.mp3");
    // Names below a drive's folder are found without regard to case, though this test sets no
    // case-insensitive root.
    EXPECT_EQ(ResolvePath("e:\\music\\song.MP3"), dir / "disc" / "Music" / "Song.mp3");
    EXPECT_TRUE(FileExists("E:\\Music\\Song.mp3"));
    EXPECT_EQ(ResolvePath("F:\\x"), fs::path("F:\\x"));
    EXPECT_EQ(ResolvePath("cd://e:3"), fs::path("cd://e:3"));
    // The resolver refers to the local dir, so it must not stay installed after the test.
    SetDriveFolderResolver(nullptr);
}

// Opened one after another as a scan opens them: the same folder twice or more, another folder,
// names in another case below the start folder, a file gone, drive-letter and relative names.
TEST(Folders, TheFolderOpenerFindsEachFileAsResolvePathDoes) {
    TempDir dir;
    fs::create_directories(dir / "Music" / "Album");
    fs::create_directories(dir / "Other");
    // Each file contains its own name, so the bytes read show which file was really opened.
    for (const char* name : {"One.mp3", "Two.mp3", "Three.mp3", "Gone.mp3"})
        WriteFileBytes(dir / "Music" / "Album" / name, name);
    WriteFileBytes(dir / "Other" / "x.mp3", "x");
    SetCaseInsensitiveRoot(dir.path());
    SetDriveFolderResolver([&](char letter) -> std::optional<fs::path> {
        if (letter == 'E') return dir / "Music";
        return std::nullopt;
    });
    const std::string album = (dir / "Music" / "Album").string();
    const std::string otherCase = (dir / "music" / "ALBUM").string();
    struct Case { std::string path; const char* bytes; bool removeFirst = false; } cases[] = {
        {album + "/One.mp3", "One.mp3"},
        {album + "/Two.mp3", "Two.mp3"},
        {album + "/three.MP3", "Three.mp3"},  // the folder is open; the name is found without case
        {album + "/Gone.mp3", nullptr, true},
        {album + "/Missing.mp3", nullptr},
        {album + "/", nullptr},
        {(dir / "Other" / "x.mp3").string(), "x"},
        {otherCase + "/One.mp3", "One.mp3"},
        {otherCase + "/Two.mp3", "Two.mp3"},
        {"E:\\Album\\Two.mp3", "Two.mp3"},
        {album + "/One.mp3", "One.mp3"},
    };
    // One opener serves all the cases in order, so whatever it keeps from one call is put to the
    // test by the next.
    TFolderOpener opener;
    for (const Case& c : cases) {
        // Removed only now, after earlier cases have opened files in the same folder: an opener
        // relying on what it saw then would get this wrong.
        if (c.removeFirst) fs::remove(c.path);
        const int fd = opener.Open(c.path, O_RDONLY);
        // 32 bytes are enough for the longest content, "Three.mp3" with 9.
        std::string bytes(32, '\0');
        const ssize_t n = fd >= 0 ? ::read(fd, bytes.data(), bytes.size()) : -1;
        if (fd >= 0) ::close(fd);
        if (!c.bytes) {
            EXPECT_TRUE(fd < 0 || n < 0) << c.path;  // a folder opens but does not read
            continue;
        }
        ASSERT_GE(n, 0) << c.path;
        EXPECT_EQ(bytes.substr(0, static_cast<size_t>(n)), c.bytes) << c.path;
    }
    SetDriveFolderResolver(nullptr);
    SetCaseInsensitiveRoot({});
}

TEST(Folders, CopyRefusesItselfAndDeleteKeepsFolders) {
    TempDir dir;
    WriteFileBytes(dir / "a", "data");
    std::error_code ec;
    // Opening the destination for writing would empty the source when both are one file, so the
    // copy is refused and the contents are checked afterwards.
    EXPECT_FALSE(CopyFileChecked(dir / "a", dir / "a", false, ec));
    EXPECT_EQ(ReadFileBytes(dir / "a"), "data");
    fs::create_symlink(dir / "a", dir / "alias");
    // The same file under another name: comparing the paths as text would not notice it.
    EXPECT_FALSE(CopyFileChecked(dir / "a", dir / "alias", false, ec));
    EXPECT_TRUE(CopyFileChecked(dir / "a", dir / "b", false, ec));
    EXPECT_EQ(ReadFileBytes(dir / "b"), "data");
    // With true as the third argument an existing destination is a failure; with false it may be
    // overwritten.
    EXPECT_FALSE(CopyFileChecked(dir / "a", dir / "b", true, ec));

    fs::create_directory(dir / "sub");
    WriteFileBytes(dir / "sub" / "inner", "x");
    // The result is 0 although the subfolder and its contents remain, so a folder left in place is
    // not reported as a failure.
    EXPECT_EQ(DeleteFilesInFolder(dir.path()), 0);
    EXPECT_FALSE(fs::exists(dir / "a"));
    EXPECT_FALSE(fs::exists(dir / "alias"));
    EXPECT_TRUE(fs::exists(dir / "sub" / "inner"));
}

TEST(Folders, SizesAre64Bit) {
    TempDir dir;
    {
        FILE* f = std::fopen((dir / "big").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Sets the length without writing data. 5,000,000,000 is more than 32 bits can hold and
        // would be cut to 705,032,704.
        ASSERT_EQ(::ftruncate(fileno(f), 5'000'000'000LL), 0);  // sparse
        std::fclose(f);
    }
    EXPECT_EQ(FileSize64(dir / "big"), 5'000'000'000LL);
    EXPECT_EQ(FileSize64(dir / "none"), -1);
    // A folder gives -1, just as a missing file does.
    EXPECT_EQ(FileSize64(dir.path()), -1);
}
