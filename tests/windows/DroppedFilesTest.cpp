// Names dropped on the main window split into files and folders.
#include "windows/DroppedFiles.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

TEST(DroppedFiles, FoldersAreWhatExistsAsFoldersOrHasNoExtension) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "Music");
    fs::create_directories(dir / "Best.Of.2001");
    testsupport::WriteFileBytes(dir / "README", "text");
    const std::string longName = (dir / std::string(300, 'x')).string() + ".mp3";
    struct Case {
        std::vector<std::string> names;
        TDroppedNames split;
    };
    const std::string music = (dir / "Music").string(), a = (dir / "a.mp3").string(), b = (dir / "b.MP3").string();
    const std::string dotted = (dir / "Best.Of.2001").string(), readme = (dir / "README").string();
    const std::string gone = (dir / "Gone.Folder").string(), trailing = (dir / "track.").string();
    const std::string parentDotted = (dir / "Best.Of.2001" / "cover").string();
    const Case cases[] = {
        {{music, a, b}, {{a, b}, {music}}},
        {{dotted}, {{}, {dotted}}},                // an existing folder, though dotted
        {{readme}, {{}, {readme}}},                // a file without an extension
        {{gone, trailing}, {{gone}, {trailing}}},  // only the name counts when nothing is there
        {{parentDotted}, {{}, {parentDotted}}},    // the dot of a parent folder is not an extension
        {{longName}, {{longName}, {}}},            // never cut
    };
    for (const Case& c : cases) {
        const TDroppedNames split = SplitDroppedNames(c.names);
        EXPECT_EQ(split.Files, c.split.Files) << c.names[0];
        EXPECT_EQ(split.Folders, c.split.Folders) << c.names[0];
    }
}
