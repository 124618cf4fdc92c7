// Replacing a library folder as a whole: what a killed build or commit leaves beside it, a library
// folder behind a link, and file systems that cannot exchange two folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "library/LibraryCommit.h"
#include "tests/library/JobTestSupport.h"

namespace fs = std::filesystem;
using jobtest::BesideLibrary;
using jobtest::FolderFiles;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

using TFiles = std::map<std::string, std::string>;

// Lays a state on disk directly, without staging or commit. Files already in the folder stay, so
// several calls can build up one library.
void PutFiles(const fs::path& folder, const TFiles& files) {
    fs::create_directories(folder);
    for (const auto& [name, bytes] : files) WriteFileBytes(folder / name, bytes);
}

// A build's write: the files go into the staging folder, then the commit.
void Commit(const fs::path& library, const TFiles& files) {
    // Lives for this one commit. If Commit throws, the object is destroyed on the way out, and the
    // clash test below expects nothing to be left beside the library after that.
    TLibraryStaging staging(library);
    for (const auto& [name, bytes] : files) {
        const fs::path file = staging.Folder() / name;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        // The descriptor is handed over still open; it is neither closed nor used here afterwards.
        staging.Written(fd, file);
    }
    staging.Commit();
}

// The two sets differ in every shared file's content, and only the old one has Artist2.sft. A mix
// of both therefore equals neither.
const TFiles kOld = {{"ArtName.san", "old index"}, {"Artist1.sft", "old songs"}, {"Artist2.sft", "old songs"}};
const TFiles kNew = {{"ArtName.san", "new index"}, {"Artist1.sft", "new songs"}};

}  // namespace

// Each state a kill can leave, as the next opener finds it.
TEST(LibraryCommit, TheNextOpenerFindsTheOldLibraryOrTheNewOneWhole) {
    struct Case {
        const char* state;
        std::function<void(const fs::path& library)> leave;
        TFiles expected;
    } cases[] = {
        {"killed while writing", [](const fs::path& library) {
             PutFiles(library, kOld);
             // A folder named .staging may be half written, so it is dropped and the library in
             // place stays.
             PutFiles(library.parent_path() / ".LB1.staging", {{"ArtName.san", "half"}});
         }, kOld},
        {"killed when written, before the exchange", [](const fs::path& library) {
             // With a library in place, .new is removed whatever it holds. Here it is the complete
             // new library, whose exchange never happened, so the old one stays.
             PutFiles(library, kOld);
             PutFiles(library.parent_path() / ".LB1.new", kNew);
         }, kOld},
        {"killed after the exchange", [](const fs::path& library) {
             // The same two names as in the case before with the contents swapped: the exchange is
             // done, and .new now holds the old files.
             PutFiles(library, kNew);
             PutFiles(library.parent_path() / ".LB1.new", kOld);
         }, kNew},
        {"killed between the two renames that stand in for an exchange", [](const fs::path& library) {
             // No folder has the library's own name here. This is the one case where .new is moved
             // into place, and it wins over .old.
             PutFiles(library.parent_path() / ".LB1.old", kOld);
             PutFiles(library.parent_path() / ".LB1.new", kNew);
         }, kNew},
        {"killed while the old library was being removed", [](const fs::path& library) {
             PutFiles(library, kNew);
             PutFiles(library.parent_path() / ".LB1.old-1-2", {{"Artist7.sft", "old songs"}});
         }, kNew},
    };
    for (const Case& c : cases) {
        testsupport::TempDir root;
        const fs::path library = root / "Library" / "LB1";
        c.leave(library);
        // Has to settle the state by folder names alone, as it is given nothing but the library
        // path.
        FinishLibraryCommit(library);
        EXPECT_EQ(FolderFiles(library), c.expected) << c.state;
        EXPECT_TRUE(BesideLibrary(library).empty()) << c.state;
    }
}

TEST(LibraryCommit, SubFoldersStayInTheLibraryThroughAKilledCommit) {
    testsupport::TempDir root;
    const fs::path library = root / "LB1";
    PutFiles(library, kOld);
    // Taken from the library folder into a staging folder whose build was killed.
    PutFiles(library.parent_path() / ".LB1.staging" / "covers", {{"front.jpg", "jpeg"}});
    // FinishLibraryCommit is not called first, so the staging and commit themselves must bring
    // covers back from the killed build's folder.
    Commit(library, kNew);
    EXPECT_EQ(FolderFiles(library), kNew);
    EXPECT_EQ(ReadFileBytes(library / "covers" / "front.jpg"), "jpeg");
    EXPECT_TRUE(BesideLibrary(library).empty());
}

TEST(LibraryCommit, ASubFolderNamedAsALibraryFileFailsTheCommitAndKeepsEverything) {
    testsupport::TempDir root;
    const fs::path library = root / "LB1";
    TFiles old = kOld;
    // A folder of this name is made below, and a file and a folder cannot share one name.
    old.erase("Artist1.sft");
    PutFiles(library, old);
    PutFiles(library / "Album art", {{"front.jpg", "jpeg"}});  // moved before the clash is met
    PutFiles(library / "Artist1.sft", {{"keep", "kept"}});
    // kNew has a file Artist1.sft where the library has a folder. The commit must throw and put
    // back what it had already moved, Album art included.
    EXPECT_THROW(Commit(library, kNew), std::system_error);
    EXPECT_EQ(FolderFiles(library), old);
    EXPECT_EQ(ReadFileBytes(library / "Album art" / "front.jpg"), "jpeg");
    EXPECT_EQ(ReadFileBytes(library / "Artist1.sft" / "keep"), "kept");
    EXPECT_TRUE(BesideLibrary(library).empty());
}

TEST(LibraryCommit, ALinkedLibraryFolderKeepsItsLinkAndItsMode) {
    testsupport::TempDir root;
    const fs::path real = root / "elsewhere" / "library";
    PutFiles(real, kOld);
    ::chmod(real.c_str(), 0750);
    fs::create_directories(root / "Library");
    const fs::path library = root / "Library" / "LB1";
    fs::create_directory_symlink(real, library);
    // The folder behind the link is what gets replaced. Renaming over the link itself would turn
    // it into a plain folder and leave the real one old.
    Commit(library, kNew);
    EXPECT_TRUE(fs::is_symlink(library));
    EXPECT_EQ(FolderFiles(real), kNew);
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits. The new folder must have taken
    // 0750 over from the one it replaced.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_TRUE(BesideLibrary(real).empty());
    // Both parents are checked, since work folders could be left beside the link as well as beside
    // the real folder.
    EXPECT_TRUE(BesideLibrary(library).empty());
}

TEST(LibraryCommit, WithoutAnExchangeTheFolderIsRenamedAwayAndBack) {
    testsupport::TempDir root;
    const fs::path library = root / "LB1";
    PutFiles(library / "covers", {{"front.jpg", "jpeg"}});
    PutFiles(library, kOld);
    // Makes the commit take the way of two renames even where the file system can exchange
    // folders. It is switched on again right after the commit so that later tests in this process
    // get the exchange.
    SetFolderExchangeAvailable(false);
    Commit(library, kNew);
    SetFolderExchangeAvailable(true);
    EXPECT_EQ(FolderFiles(library), kNew);
    EXPECT_EQ(ReadFileBytes(library / "covers" / "front.jpg"), "jpeg");
    EXPECT_TRUE(BesideLibrary(library).empty());
}
