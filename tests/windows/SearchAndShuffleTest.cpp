// The library search and the random fill of the main window over libraries written as files.
#include "tests/windows/LibraryFixture.h"

#include <algorithm>

#include "library/LibraryFiles.h"
#include "windows/ConfigFile.h"
#include "windows/ConfigRecord.h"
#include "windows/Configuration.h"
#include "windows/LibraryPanels.h"
#include "windows/LibrarySearch.h"
#include "windows/RandomFill.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Vintar.h"

namespace fs = std::filesystem;
using namespace libraryfixture;
using testsupport::WriteFileBytes;

namespace {

// Runs searches and random fills on the main window over small libraries written to disk. A search
// needs no button: setting the text of CmdSearch runs it at once, using the target and mode
// checked in the menu, so each test clicks its target first and then types. Results are read from
// the list boxes and from the row tables behind them, whose rows count from 1 while list lines
// count from 0.
class SearchAndShuffleTest : public LibraryWindowsTest {
protected:
    static void Target(TMenuItem* item) { item->Click(); }
    static void Type(const std::string& text) { Form1->CmdSearch->SetText(text); }
    static Lines Titles(const TPlist& list) {
        Lines titles;
        // Playlist rows are used from 1 to Count, so the loop skips row 0.
        for (int32_t k = 1; k <= list.Count; ++k) titles.emplace_back(list.Rows[size_t(k)][scTitle]);
        return titles;
    }
    // The fill order is random, so both sides of a comparison are sorted and only the set of songs
    // counts.
    static Lines Sorted(Lines lines) {
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// A library of a few artists with their albums and songs.
std::vector<Artist> Collection() {
    // Mixed on purpose: "DJ Грув" starts with Latin letters but has a Cyrillic name, "Ёлка" starts
    // outside the run А to Я, and "Аbсурд" opens with a Cyrillic А, which a search for Latin "a"
    // must not find.
    return {{"Abba", {{"Dancing Queen", "Arrival"}, {"Money, Money, Money", "Arrival"}, {"Waterloo", "Waterloo"}}},
            {"Gabba Band", {{"Abstract", "Grey"}, {"Blue", "Grey"}}},
            {"Ария", {{"Беспечный ангел", "Генератор зла", "1989"}, {"Штиль", "Генератор зла", "1989"}}},
            {"Ёлка", {{"Прованс", "Точки расставлены", "2011"}}},
            {"DJ Грув", {{"Счастье есть", "Счастье есть"}}},
            {"Бабки", {{"Аbсурд", "Б"}}}};
}

}  // namespace

TEST_F(SearchAndShuffleTest, ArtistSearchGoesToThePanelOfItsAlphabet) {
    // Numbering is off, yet search results are numbered all the same; PanelNumbered records that
    // for each panel.
    Numbering(false);
    UseLibrary(Named({"Abba", "Gabba", "Sting", "Ария", "Бабки", "DJ Грув", "2 Звезды", "Ёлка", "123"}));
    const Lines russian = LinesOf(Form1->ListBox1), english = LinesOf(Form1->ListBox2);
    Target(Form1->mArtist);
    // The alphabet of the typed text picks the panel. A Latin letter fills the right one and
    // leaves the Russian artists on the left as they were.
    Type("b");
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba", "2. Gabba"}));
    EXPECT_EQ(LinesOf(Form1->ListBox1), russian);
    EXPECT_TRUE(PanelNumbered[pkRightArtists]);
    EXPECT_EQ(Form1->ZBKScrollerVr2->Position(), 0);
    // A result line names its artist though the panel's numbering is off.
    Press(Form1->ListBox2, 1);
    EXPECT_EQ(ActiveArtistName, "Gabba");
    // Now only the left panel changes, and the right one keeps the results of the search before.
    Type("б");
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. Бабки"}));
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba", "2. Gabba"}));
    Type("Гр");
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. DJ Грув"}));  // listed in the English panel, found here
    // With two panels these texts start no search: their first character is a space, a comma or Ё
    // in either case. Typing "b" first gives each round the same known state to compare with.
    for (const char* neither : {" b", "Ёл", ",", "ё"}) {
        Type("b");
        const Lines left = LinesOf(Form1->ListBox1), right = LinesOf(Form1->ListBox2);
        Type(neither);
        EXPECT_EQ(LinesOf(Form1->ListBox1), left) << neither;
        EXPECT_EQ(LinesOf(Form1->ListBox2), right) << neither;
    }
    // A digit counts with the Latin side, and "2 Звезды" has no 1 in it.
    Type("1");
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. 123"}));
    // An empty text refills both panels with all artists and gives the numbering back to the
    // option.
    Type("");
    EXPECT_EQ(LinesOf(Form1->ListBox1), russian);
    EXPECT_EQ(LinesOf(Form1->ListBox2), english);
    EXPECT_FALSE(PanelNumbered[pkRightArtists]);

    // English left; then one panel, which shows every result.
    options().Art_Pnl_Orientation->SetItemIndex(1);
    Type("б");
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Бабки"}));
    // With a single panel the alphabet no longer picks a side, so Latin and Cyrillic searches both
    // land in ListBox1.
    options().Art_Pnl_Distribution->SetItemIndex(1);
    Type("a");
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. Abba", "2. Gabba"}));
    Type("а");
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. Ария", "2. Бабки", "3. Ёлка"}));
    // A space is searched for here, though a text starting with one was ignored with two panels.
    // It finds the two names that contain a space.
    Type(" ");
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. 2 Звезды", "2. DJ Грув"}));
}

TEST_F(SearchAndShuffleTest, ModesAndTargetsChangeOnlyTheNextSearch) {
    UseLibrary(Named({"Abba", "Gabba"}));
    Target(Form1->mArtist);
    Target(Form1->mStartAt);
    EXPECT_TRUE(Form1->mStartAt->Checked());
    EXPECT_FALSE(Form1->mConsistof->Checked());
    // In this mode the name must begin with the text, so "Gabba" is left out although it contains
    // "ab".
    Type("ab");
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba"}));
    Target(Form1->mConsistof);
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba"}));  // no search on a click
    // The other letter case makes this a new text, which sets off a search, and shows that case
    // does not matter.
    Type("Ab");
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba", "2. Gabba"}));
    Target(Form1->mConsistof);
    EXPECT_TRUE(Form1->mConsistof->Checked());

    // One target at a time, across the sub-menus; a checked one stays checked.
    for (TMenuItem* target : Form1->SearchTargets()) {
        Target(target);
        Target(target);
        for (TMenuItem* item : Form1->SearchTargets()) EXPECT_EQ(item->Checked(), item == target) << item->Name();
    }
    Target(Form1->mSongInAllLibrary);
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba", "2. Gabba"}));
    // Commands are not searched.
    Type("/ab");
    // A text starting with either slash is taken as a command, so the song panel stays empty.
    Type("\\ab");
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 0);
    Type("ab");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Abba song", "2. Gabba song"}));
    // With the artist target checked too (a record may say so), an empty text brings back the
    // artists and ends the search.
    Form1->mArtist->SetChecked(true);
    Type("");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Abba song", "2. Gabba song"}));
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"1. Abba", "2. Gabba"}));
}

TEST_F(SearchAndShuffleTest, SongsOfTheWholeLibrary) {
    UseLibrary(Collection());
    Numbering(false);
    Press(Form1->ListBox2, 0);  // Abba: albums and songs shown
    ASSERT_GT(Form1->ListBox3->Items().Count(), 0);
    Target(Form1->mSongInAllLibrary);
    Type("Бе");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Беспечный ангел"}));
    Type("a");
    // Matches come in library order across artists. "Money, Money, Money" and "Blue" have no "a",
    // and the one in "Аbсурд" is Cyrillic.
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Dancing Queen", "2. Waterloo", "3. Abstract"}));
    // A song search over the library also clears the albums of the artist pressed before, along
    // with their scroll range.
    EXPECT_EQ(Form1->ListBox3->Items().Count(), 0);
    EXPECT_EQ(Form1->ZBKScrollerVr3->Max(), 0);
    EXPECT_EQ(Form1->ZBKScrollerVr4->Position(), 0);
    EXPECT_EQ(SongCount, 3);
    EXPECT_EQ(AlbumSongCount, 0);
    // Row 3 is the third song found, "Abstract"; the row keeps its artist, which the panel line
    // does not show.
    EXPECT_EQ(SongRows[3][scArtist], "Gabba Band");
    // The lines are read back as the songs found, whatever the numbering option says.
    EXPECT_TRUE(PanelNumbered[pkSongs]);
    EXPECT_EQ(PanelLineText(pkSongs, 2), "Abstract");
}

TEST_F(SearchAndShuffleTest, AlbumsOfTheLibraryAndOfTheActiveArtist) {
    UseLibrary(Collection());
    Numbering(false);
    Target(Form1->mAlbomInAllLibrary);
    Type("р");
    // Album results follow the numbering option, unlike artist and song results, so they show no
    // numbers here.
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Генератор зла", "Точки расставлены"}));
    // The song panel is filled with the songs of the albums found, not with songs whose own titles
    // match.
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"Беспечный ангел", "Штиль", "Прованс"}));
    EXPECT_EQ(AlbumSongCount, 0);
    EXPECT_EQ(Form1->ZBKScrollerVr3->Position(), 0);

    // Within the artist: each search narrows what the last one left.
    Press(Form1->ListBox2, 0);  // Abba
    Target(Form1->mAlbomInActivArtist);
    // "Arrival" with two songs and "Waterloo" with one both contain "a", which makes three.
    Type("a");
    EXPECT_EQ(LinesOf(Form1->ListBox4).size(), 3u);
    Type("ar");
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Arrival"}));
    // "ar" has already thrown out the Waterloo song, so the shorter text cannot bring it back and
    // two songs remain. Pressing the artist again reloads all three.
    Type("a");
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Arrival"}));
    EXPECT_EQ(SongCount, 2);
    Press(Form1->ListBox2, 0);
    EXPECT_EQ(SongCount, 3);
}

TEST_F(SearchAndShuffleTest, SongsOfTheActiveArtistAndAlbum) {
    UseLibrary({{"Abba", {{"Waterloo", "Waterloo"}, {"Watch Out", "Waterloo"}, {"Water Song", "Waterloo II"},
                          {"Honey", "Arrival"}}}});
    Numbering(false);
    Press(Form1->ListBox2, 0);  // by title: Honey, Watch Out, Water Song, Waterloo
    Target(Form1->mSongInActiveAlbum);
    // Set directly instead of pressing an album, so that names matching several albums or only
    // part of one can be tried.
    ActiveAlbumName = "Waterloo";
    Type("wat");
    // The album matches the active album's name by the search's mode.
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Watch Out", "2. Water Song", "3. Waterloo"}));
    EXPECT_EQ(AlbumSongCount, 3);
    ActiveAlbumName = "loo";
    // "loo" is contained in both "Waterloo" and "Waterloo II", so songs of both albums qualify;
    // "Watch Out" drops out because its title lacks "wate".
    Type("wate");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Water Song", "2. Waterloo"}));
    Target(Form1->mStartAt);
    // The titles still begin with "wat", but the mode applies to the album too and no album begins
    // with "loo".
    Type("wat");
    EXPECT_EQ(AlbumSongCount, 0);
    Target(Form1->mConsistof);
    ActiveAlbumName = "Arrival";
    Type("");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Honey"}));  // the songs of the active album
    Type("o");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Honey"}));

    Target(Form1->mSongInActivArtist);
    // "Watch Out" has no "ater". The album no longer matters, and the two songs come from
    // different albums.
    Type("ater");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Water Song", "2. Waterloo"}));
    EXPECT_EQ(AlbumSongCount, 2);
    EXPECT_EQ(Form1->ZBKScrollerVr4->Position(), 0);
    // The line emptied after a command empties the song panel.
    Type("");
    EXPECT_EQ(AlbumSongCount, 0);
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 0);
    // The artist's four songs are still loaded; only the list shown in the song panel was emptied.
    EXPECT_EQ(SongCount, 4);
}

TEST_F(SearchAndShuffleTest, TheAllSongsFileIsReadWhenTheCacheIsStale) {
    const fs::path lb1 = LibraryFolder(start.path(), "LB1");
    UseLibrary(Named({"Abba", "Cher"}));
    WriteLibrary("LB2", Named({"Zebra"}));
    Target(Form1->mSongInAllLibrary);
    Type("song");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Abba song", "2. Cher song"}));
    EXPECT_FALSE(AllSongRowsStale);

    // Kept until the artist panels are filled again.
    WriteFileBytes(lb1 / kAllSongsFile, SongLine("Abba", {"Other"}));
    // The file now holds only "Other", yet two songs are still found, because the rows in memory
    // are not marked stale.
    Type("so");
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 2);
    FillArtistPanels();
    // "Other" contains "o" but not "so", so the text has to change to find it.
    Type("o");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Other"}));

    // Another library.
    Form1->ImgCDmp3LibrMouseDown(Form1->ImgCDmp3Libr, mbLeft, {}, Form1->ImgCDmp3Libr->Width() - 1, 1);
    ASSERT_EQ(LibraryTag, "LB2");
    Type("s");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. Zebra song"}));

    // No file: no songs, no albums, and the file is looked for again.
    fs::remove(LibraryFolder(start.path(), "LB2") / kAllSongsFile);
    FillArtistPanels();
    Type("so");
    EXPECT_EQ(SongCount, 0);
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 0);
    // A failed read leaves the mark set. That is why the file written below is found without
    // filling the artist panels again.
    EXPECT_TRUE(AllSongRowsStale);
    Target(Form1->mAlbomInAllLibrary);
    Type("a");
    EXPECT_EQ(Form1->ListBox3->Items().Count(), 0);
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 0);
    WriteLibrary("LB2", Named({"Zebra"}));
    Type("al");
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"1. Album"}));
}

TEST_F(SearchAndShuffleTest, ShuffleSourcesFillThePlaylistAndPlay) {
    UseLibrary(Collection());
    // Nine radio items of one group.
    Form1->mShuffRus->Click();
    for (TMenuItem* item : Form1->ShuffleSources()) EXPECT_EQ(item->Checked(), item == Form1->mShuffRus) << item->Name();

    Form1->mShuffRus100->Click();
    Form1->Enabled1->SetChecked(true);
    Form1->ImgShuffleClick(Form1->ImgShuffle);
    // "DJ Грув" counts as a Russian artist here, although the artist panels list him on the
    // English side.
    EXPECT_EQ(Sorted(Titles(Form1->List())), Sorted({"Беспечный ангел", "Штиль", "Прованс", "Счастье есть", "Аbсурд"}));
    EXPECT_EQ(Form1->List().Current, 1);
    EXPECT_EQ(Form1->ListBox5->MarkIndex(), 0);  // track 1 started
    EXPECT_EQ(Form1->ListBox5->MarkState(), "Play");
    EXPECT_FALSE(Form1->Enabled1->Checked());
    EXPECT_EQ(MainLines().size(), 5u);
    EXPECT_EQ(ListLines().size(), 5u);
    EXPECT_EQ(Form1->ZBKScrollerVr5->Position(), 0);
    EXPECT_TRUE(AllSongRowsStale);  // the search's cache is not used

    // The active artist needs a selected artist line.
    Form1->mShuffActArt->Click();
    // Shares are fractions, so 1 stands for 100%. Index 3 belongs to the active artist and index 4
    // to the active album.
    ShuffleShares[3] = 1;
    const Lines before = Titles(Form1->List());
    // No artist line has been pressed since the library was loaded, so this shuffle must leave the
    // playlist as it is.
    Form1->ImgShuffleClick(Form1->ImgShuffle);
    EXPECT_EQ(Titles(Form1->List()), before);
    Press(Form1->ListBox2, 0);  // Abba
    Form1->ImgShuffleClick(Form1->ImgShuffle);
    EXPECT_EQ(Sorted(Titles(Form1->List())), Sorted({"Dancing Queen", "Money, Money, Money", "Waterloo"}));

    // The active album after pressing it; then undo brings back the artist's fill.
    Press(Form1->ListBox3, 0);
    Form1->mShuffActAlb->Click();
    ShuffleShares[4] = 1;
    Form1->ImgShuffleClick(Form1->ImgShuffle);
    EXPECT_EQ(Form1->List().Count, AlbumSongCount);
    // The artist's fill had all three Abba songs; undo goes back to that list and not to the
    // Russian one before it.
    Form1->ImgUndoClick(Form1->ImgUndo);
    EXPECT_EQ(Form1->List().Count, 3);
}

TEST_F(SearchAndShuffleTest, ShuffleCaptionsShowTheSharesOnce) {
    TConfigRecord record = ConfigFromControls();
    record.Shares = {"25", "50", "7", "100", "0.5"};
    ApplyConfigRecord(record);
    // Applied a second time to show that the share replaces the old one in the caption and is not
    // added behind it.
    ApplyConfigRecord(record);
    const Lines shown = {"From librury (25%)", "From Rus Artist (50%)", "From Engl Artist (7%)",
                         "Form active artist (100%)", "Form active Album (0.5%)"};
    const auto captions = [] {
        Lines texts;
        for (TMenuItem* item : {Form1->mShuffLib, Form1->mShuffRus, Form1->mShuffEng, Form1->mShuffActArt, Form1->mShuffActAlb})
            texts.push_back(item->Caption());
        return texts;
    };
    EXPECT_EQ(captions(), shown);
    EXPECT_DOUBLE_EQ(ShuffleShares[0], 0.25);
    // The new text alone is not checked; the captions are looked at after the shuffle menu has
    // been opened. The "100%" items carry no share and keep their caption.
    options().S_All->SetText("30");
    Form1->ImgShuffStrClick(Form1->ImgShuffStr);
    EXPECT_EQ(captions()[0], "From librury (30%)");
    EXPECT_EQ(Form1->mShuffLib100->Caption(), "100% librury");
    // The click may have left a popup open, which is closed before the test goes on to the options
    // window.
    if (QMenu* menu = Form1->ShufflMenu->ShownMenu()) menu->close();

    Form1->Options2->Click();
    EXPECT_TRUE(options().Visible());
    EXPECT_EQ(options().PageControl1->ActivePage(), options().TabSheet1);
}

// Puts a config record in the start folder before the main window reads it, so the test begins
// with menu checks restored from a file and not with the defaults.
class SavedMenuChecksTest : public SearchAndShuffleTest {
protected:
    void PrepareStartFolder() override {
        TConfigRecord record = DefaultConfigRecord();
        // All defaults are cleared first, so that a check seen later can only come from the four
        // names below: a search target, a search mode, a shuffle source and a repeat item.
        record.MenuChecks.fill(false);
        for (std::string_view name : {"mSongInAllLibrary", "mStartAt", "mShuffPlist", "mRepeatOneSong"})
            record.MenuChecks[MenuCheckIndex(name)] = true;
        WriteConfigRecord(SystemFilePath(start.path(), kConfigFileName), record);
    }
};

TEST_F(SavedMenuChecksTest, TheRecordRestoresTargetModeAndSource) {
    EXPECT_TRUE(Form1->mSongInAllLibrary->Checked());
    EXPECT_FALSE(Form1->mArtist->Checked());
    EXPECT_TRUE(Form1->mStartAt->Checked());
    EXPECT_FALSE(Form1->mConsistof->Checked());
    EXPECT_TRUE(Form1->mShuffPlist->Checked());
    EXPECT_FALSE(Form1->mShuffLib->Checked());
    // The way back: clicks move the checks, and the record taken from the controls must hold the
    // new target and source without the old ones.
    Form1->mSongInActivArtist->Click();
    Form1->mShuffEng->Click();
    const TConfigRecord saved = ConfigFromControls();
    EXPECT_TRUE(saved.MenuChecks[MenuCheckIndex("mSongInActivArtist")]);
    EXPECT_FALSE(saved.MenuChecks[MenuCheckIndex("mSongInAllLibrary")]);
    EXPECT_TRUE(saved.MenuChecks[MenuCheckIndex("mShuffEng")]);
    EXPECT_FALSE(saved.MenuChecks[MenuCheckIndex("mShuffPlist")]);
}
