// The library panels of the main window over libraries written as bytes.
#include "tests/windows/LibraryFixture.h"

#include <cmath>
#include <set>

#include "library/LibraryFiles.h"
#include "platform/win/VirtualKeys.h"
#include "windows/Configuration.h"
#include "windows/LibraryPanels.h"
#include "windows/ScanLink.h"
#include "windows/Sorvek_Preferences.h"

namespace fs = std::filesystem;
using namespace libraryfixture;
using testsupport::WriteFileBytes;

namespace {

class LibraryPanelsTest : public LibraryWindowsTest {
protected:
    static std::vector<Artist> Songs(const std::string& artist, int n) {
        Artist a{artist, {}};
        for (int k = 1; k <= n; ++k) a.songs.push_back({"Song " + std::to_string(100 + k)});
        return {a};
    }
    static std::multiset<std::string> SetOf(TCListBox* box) {
        const Lines lines = LinesOf(box);
        return {lines.begin(), lines.end()};
    }
    // The scroll maximum a panel's height gives for its lines.
    static int ExpectedMax(TCListBox* box) {
        return box->Items().Count() - int(std::nearbyint(double(box->Height()) / box->ItemHeight())) + 1;
    }
    static void Key(TCListBox* box, uint16_t key, TShiftState shift = {}) {
        box->HandleKeyDown(key, shift);
        box->HandleKeyUp(key, shift);
    }
};

}  // namespace

TEST_F(LibraryPanelsTest, ArtistsSplitByTheirFirstLetterOfEitherClass) {
    Numbering(false);
    UseLibrary(Named({"Abba", "Ария", "5ivesta", "2 Звезды", "123", "", "Ёлка", "Я"}));
    const std::multiset<std::string> russian{"Ария", "2 Звезды", "Ёлка", "Я"}, english{"Abba", "5ivesta", "123", ""};
    EXPECT_EQ(SetOf(Form1->ListBox1), russian);
    EXPECT_EQ(SetOf(Form1->ListBox2), english);

    options().Art_Pnl_Orientation->SetItemIndex(1);
    EXPECT_EQ(SetOf(Form1->ListBox1), english);
    EXPECT_EQ(SetOf(Form1->ListBox2), russian);

    options().Art_Pnl_Distribution->SetItemIndex(1);
    EXPECT_EQ(Form1->ListBox1->Items().Count(), 8);
    EXPECT_FALSE(Form1->ListBox2->Visible());
    EXPECT_EQ(Form1->ListBox2->Items().Count(), 0);
}

TEST_F(LibraryPanelsTest, LinesAreNumberedInTheirSortedOrderAndReadBackWithoutNumbers) {
    Lines latin;
    for (char c = 'k'; c >= 'a'; --c) latin.push_back(std::string(1, c) + "rtist");
    latin.push_back("Вера");
    latin.push_back("анна");
    latin.push_back("Борис");
    UseLibrary(Named(latin));
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. анна", "2. Борис", "3. Вера"}));
    const Lines right = LinesOf(Form1->ListBox2);
    ASSERT_EQ(right.size(), 11u);
    EXPECT_EQ(right[0], "1. artist");
    EXPECT_EQ(right[9], "10. jrtist");  // replaced in place, not sorted again
    EXPECT_EQ(right[10], "11. krtist");

    Press(Form1->ListBox2, 9);
    EXPECT_EQ(ActiveArtistName, "jrtist");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. jrtist song"}));
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"1. Album"}));

    options().Right_Indexin->SetChecked(false);
    Press(Form1->ListBox2, 1);
    EXPECT_EQ(ActiveArtistName, "brtist");
}

TEST_F(LibraryPanelsTest, TheArtistIndexIsReadAsItsBytesSay) {
    const fs::path folder = LibraryFolder(start.path(), LibraryTag);
    fs::remove(folder / kArtistIndexFile);
    LoadArtistList();
    EXPECT_EQ(ArtistCount, 0);
    EXPECT_EQ(Form1->ListBox1->Items().Count() + Form1->ListBox2->Items().Count(), 0);

    WriteLibrary(LibraryTag, {{"Abba", {{"First"}}}, {"Abba", {{"Second"}}}});
    // LF-only lines, then ^Z: what follows it is not read.
    WriteFileBytes(folder / kArtistIndexFile,
                   "Abba endart Artist1.sft endafn \nAbba endart Artist2.sft endafn \n\x1a" "Cher endart Artist1.sft endafn \n");
    Numbering(false);
    LoadArtistList();
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"Abba", "Abba"}));
    for (int line : {0, 1}) {
        Press(Form1->ListBox2, line);
        EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"Second"})) << line;
    }
}

TEST_F(LibraryPanelsTest, AnArtistsAlbumsFollowTheAlbumRules) {
    Numbering(false);
    UseLibrary({{"Abba",
                 {{"a1", "Best", "1999", "1"}, {"a2", "best", "2001", "2"}, {"a3", "Other", "2000", "3"},
                  {"a4", "Первый", "0000", "4"}, {"a5", "ПЕРВЫЙ", "2003", "5"}, {"a6", "Первый", "1980", "6"}}}});
    for (int round = 0; round < 2; ++round) {
        Press(Form1->ListBox2, 0);
        EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Best", "Other", "Первый"}));
        EXPECT_EQ(AlbumRows[1][2], "1999");
        EXPECT_EQ(AlbumRows[3][2], "2003");
        EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a1", "a2", "a3", "a4", "a5", "a6"}));
    }
    Press(Form1->ListBox3, 0);
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a1"}));
    Press(Form1->ListBox3, 2);
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a4", "a6"}));
    // Pressing the artist again shows all its songs.
    Press(Form1->ListBox2, 0);
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 6);
    EXPECT_EQ(AlbumSongCount, 0);
}

TEST_F(LibraryPanelsTest, ScrollMaximaFollowThePanelsHeights) {
    options().Art_Pnl_Distribution->SetItemIndex(1);
    Lines names;
    for (int k = 1; k <= 30; ++k) names.push_back("Artist " + std::to_string(k));
    std::vector<Artist> artists = Named(names);
    for (int k = 1; k <= 40; ++k) artists[0].songs.push_back({"Song " + std::to_string(k), "Album " + std::to_string(k % 20)});
    UseLibrary(artists);
    EXPECT_EQ(Form1->ZBKScrollerVr1->Max(), ExpectedMax(Form1->ListBox1));
    EXPECT_EQ(Form1->ZBKScrollerVr1->Max(), 8);  // 30 lines in 370 pixels
    Press(Form1->ListBox1, 0);
    EXPECT_EQ(Form1->ListBox3->Items().Count(), 21);
    EXPECT_EQ(Form1->ZBKScrollerVr3->Max(), ExpectedMax(Form1->ListBox3));
    EXPECT_EQ(Form1->ZBKScrollerVr4->Max(), ExpectedMax(Form1->ListBox4));
    EXPECT_EQ(Form1->ZBKScrollerVr4->Position(), 0);
}
