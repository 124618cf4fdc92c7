// The library panels of the main window over libraries written as bytes.
#include "tests/windows/LibraryFixture.h"

#include <cmath>
#include <set>
#include <thread>

#include "library/LibraryFiles.h"
#include "platform/vcl/Input.h"
#include "platform/win/VirtualKeys.h"
#include "windows/Configuration.h"
#include "windows/LibraryPanels.h"
#include "windows/ScanLink.h"
#include "windows/Sorvek_Preferences.h"

namespace fs = std::filesystem;
using namespace libraryfixture;
using testsupport::WriteFileBytes;

namespace {

// Holds the helpers shared by the panel tests and by the two fixtures further down that derive
// from it.
class LibraryPanelsTest : public LibraryWindowsTest {
protected:
    // Numbers start at 101 so that they have equal length and sort as text the way they sort as
    // numbers; "Song 2" and "Song 10" would not.
    static std::vector<Artist> Songs(const std::string& artist, int n) {
        Artist a{artist, {}};
        for (int k = 1; k <= n; ++k) a.songs.push_back({"Song " + std::to_string(100 + k)});
        return {a};
    }
    // Compares the content of a panel without its order, while a name that appears twice still
    // counts twice.
    static std::multiset<std::string> SetOf(TCListBox* box) {
        const Lines lines = LinesOf(box);
        return {lines.begin(), lines.end()};
    }
    // The scroll maximum a panel's height gives for its lines.
    static int ExpectedMax(TCListBox* box) {
        // Lines minus the rounded number of lines that fit, plus one. For 30 lines in a panel that
        // holds 23 this gives 30 - 23 + 1 = 8.
        return box->Items().Count() - int(std::nearbyint(double(box->Height()) / box->ItemHeight())) + 1;
    }
    static void Key(TCListBox* box, uint16_t key, TShiftState shift = {}) { SendKey(box, key, shift); }
};

}  // namespace

TEST_F(LibraryPanelsTest, ArtistsSplitByTheirFirstLetterOfEitherClass) {
    Numbering(false);
    // The names cover the odd cases: a digit before a Cyrillic or a Latin letter, digits alone,
    // and an empty name. Leading digits are passed over, so "2 Звезды" is Russian and "5ivesta" is
    // not, and a name without letters goes with the Latin ones.
    UseLibrary(Named({"Abba", "Ария", "5ivesta", "2 Звезды", "123", "", "Ёлка", "Я"}));
    const std::multiset<std::string> russian{"Ария", "2 Звезды", "Ёлка", "Я"}, english{"Abba", "5ivesta", "123", ""};
    EXPECT_EQ(SetOf(Form1->ListBox1), russian);
    EXPECT_EQ(SetOf(Form1->ListBox2), english);

    // The other orientation swaps the two panels and leaves the split itself as it is.
    options().Art_Pnl_Orientation->SetItemIndex(1);
    EXPECT_EQ(SetOf(Form1->ListBox1), english);
    EXPECT_EQ(SetOf(Form1->ListBox2), russian);

    options().Art_Pnl_Distribution->SetItemIndex(1);
    // One panel takes all eight names, the empty one included, and the second list is emptied as
    // well as hidden.
    EXPECT_EQ(Form1->ListBox1->Items().Count(), 8);
    EXPECT_FALSE(Form1->ListBox2->Visible());
    EXPECT_EQ(Form1->ListBox2->Items().Count(), 0);
}

TEST_F(LibraryPanelsTest, LinesAreNumberedInTheirSortedOrderAndReadBackWithoutNumbers) {
    Lines latin;
    // Eleven names from krtist down to artist, in reverse so that the sorting shows, and more than
    // nine so that numbers of two digits appear.
    for (char c = 'k'; c >= 'a'; --c) latin.push_back(std::string(1, c) + "rtist");
    latin.push_back("Вера");
    latin.push_back("анна");
    latin.push_back("Борис");
    UseLibrary(Named(latin));
    // Case does not count in the order: the small а of анна comes before the capital Б.
    EXPECT_EQ(LinesOf(Form1->ListBox1), (Lines{"1. анна", "2. Борис", "3. Вера"}));
    const Lines right = LinesOf(Form1->ListBox2);
    ASSERT_EQ(right.size(), 11u);
    EXPECT_EQ(right[0], "1. artist");
    // Sorted as text after numbering, "10. " would stand right behind "1. ".
    EXPECT_EQ(right[9], "10. jrtist");  // replaced in place, not sorted again
    EXPECT_EQ(right[10], "11. krtist");

    Press(Form1->ListBox2, 9);
    EXPECT_EQ(ActiveArtistName, "jrtist");
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"1. jrtist song"}));
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"1. Album"}));

    // With numbering off the line is the bare name, and it must be read whole.
    options().Right_Indexin->SetChecked(false);
    Press(Form1->ListBox2, 1);
    EXPECT_EQ(ActiveArtistName, "brtist");
}

TEST_F(LibraryPanelsTest, TheArtistIndexIsReadAsItsBytesSay) {
    const fs::path folder = LibraryFolder(start.path(), LibraryTag);
    // A missing index means an empty library: the count is 0 and both panels are empty.
    fs::remove(folder / kArtistIndexFile);
    LoadArtistList();
    EXPECT_EQ(ArtistCount, 0);
    EXPECT_EQ(Form1->ListBox1->Items().Count() + Form1->ListBox2->Items().Count(), 0);

    // Two artists of one name, each with a song file. In the index bytes written next, the literal
    // is split after \x1a because C is a hex digit and would otherwise become part of the escape.
    WriteLibrary(LibraryTag, {{"Abba", {{"First"}}}, {"Abba", {{"Second"}}}});
    // LF-only lines, then ^Z: what follows it is not read.
    WriteFileBytes(folder / kArtistIndexFile,
                   "Abba endart Artist1.sft endafn \nAbba endart Artist2.sft endafn \n\x1a" "Cher endart Artist1.sft endafn \n");
    Numbering(false);
    LoadArtistList();
    EXPECT_EQ(LinesOf(Form1->ListBox2), (Lines{"Abba", "Abba"}));
    // Songs are found by the artist's name and not by the line pressed. With two equal names the
    // later entry is used, so both lines show "Second".
    for (int line : {0, 1}) {
        Press(Form1->ListBox2, line);
        EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"Second"})) << line;
    }
}

TEST_F(LibraryPanelsTest, AnArtistsAlbumsFollowTheAlbumRules) {
    Numbering(false);
    // Albums are gathered without regard to case and listed under the spelling met first, so six
    // songs give three albums.
    UseLibrary({{"Abba",
                 {{"a1", "Best", "1999", "1"}, {"a2", "best", "2001", "2"}, {"a3", "Other", "2000", "3"},
                  {"a4", "Первый", "0000", "4"}, {"a5", "ПЕРВЫЙ", "2003", "5"}, {"a6", "Первый", "1980", "6"}}}});
    // The second press must give the same result as the first, so the rows have to be rebuilt and
    // not added to.
    for (int round = 0; round < 2; ++round) {
        Press(Form1->ListBox2, 0);
        EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Best", "Other", "Первый"}));
        // Rows count from 1 and column 2 is the year. The first year stays, so 2001 from "best"
        // does not replace 1999.
        EXPECT_EQ(AlbumRows[1][2], "1999");
        // A year of 0000 gives way to the next one met, here 2003 from the fifth song, and that
        // one stays although 1980 follows.
        EXPECT_EQ(AlbumRows[3][2], "2003");
        EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a1", "a2", "a3", "a4", "a5", "a6"}));
    }
    Press(Form1->ListBox3, 0);
    // Choosing an album compares the name exactly, unlike the gathering of albums: "Best" brings
    // a1 and not a2, whose album is written "best".
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a1"}));
    Press(Form1->ListBox3, 2);
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a4", "a6"}));
    // Pressing the artist again shows all its songs.
    Press(Form1->ListBox2, 0);
    EXPECT_EQ(Form1->ListBox4->Items().Count(), 6);
    // No album is chosen any more, so the song panel is back on the artist's rows.
    EXPECT_EQ(AlbumSongCount, 0);
}

TEST_F(LibraryPanelsTest, ScrollMaximaFollowThePanelsHeights) {
    options().Art_Pnl_Distribution->SetItemIndex(1);
    Lines names;
    for (int k = 1; k <= 30; ++k) names.push_back("Artist " + std::to_string(k));
    std::vector<Artist> artists = Named(names);
    // k % 20 runs through 0 to 19, which makes 20 albums for the 40 songs. The song that Named
    // gave the artist is in "Album", so the album panel gets 21 lines.
    for (int k = 1; k <= 40; ++k) artists[0].songs.push_back({"Song " + std::to_string(k), "Album " + std::to_string(k % 20)});
    UseLibrary(artists);
    EXPECT_EQ(Form1->ZBKScrollerVr1->Max(), ExpectedMax(Form1->ListBox1));
    // The height takes 23 lines, so 30 - 23 + 1 = 8.
    EXPECT_EQ(Form1->ZBKScrollerVr1->Max(), 8);  // 30 lines in 370 pixels
    Press(Form1->ListBox1, 0);
    EXPECT_EQ(Form1->ListBox3->Items().Count(), 21);
    EXPECT_EQ(Form1->ZBKScrollerVr3->Max(), ExpectedMax(Form1->ListBox3));
    EXPECT_EQ(Form1->ZBKScrollerVr4->Max(), ExpectedMax(Form1->ListBox4));
    // New contents start at the top, whatever was scrolled before.
    EXPECT_EQ(Form1->ZBKScrollerVr4->Position(), 0);
}

namespace {

// Takes the place of the scan window. It notes what the selector asks for and starts no job, and a
// test sets running to choose the answer the selector gets.
class RecordingScanLink : public TScanLink {
public:
    bool JobRunning() const override { return running; }
    void StartCdRebuild(const std::string& root) override { calls.push_back("start " + root); }
    void QueueScan(const std::string& root) override { calls.push_back("queue " + root); }
    bool running = false;
    Lines calls;
};

// Three libraries with one artist each, so the name in the panels tells which library is loaded.
class LibrarySelectorTest : public LibraryPanelsTest {
protected:
    void SetUp() override {
        LibraryPanelsTest::SetUp();
        Numbering(false);
        WriteLibrary("LB1", Named({"One"}));
        WriteLibrary("LB2", Named({"Two"}));
        WriteLibrary("LBCD", Named({"Disc"}));
        // A subfolder with a file in it shows whether something cleared the CD library's folder;
        // the library files alone would not reveal a removal of the rest.
        fs::create_directory(LibraryFolder(start.path(), "LBCD") / "sub");
        WriteFileBytes(LibraryFolder(start.path(), "LBCD") / "sub" / "keep.txt", "kept");
        CdRoot = "D:\\";
    }
    void TearDown() override {
        // The recorder is a member of this fixture, so the link to it must go before the fixture
        // does.
        SetScanLink(nullptr);
        LibraryPanelsTest::TearDown();
    }
    static void PressSelector(int x) { SendClick(Form1->ImgCDmp3Libr, {x, 5}); }
    int Middle() const { return Form1->ImgCDmp3Libr->Width() / 2; }
    void ExpectCdLibraryWhole() {
        const fs::path folder = LibraryFolder(start.path(), "LBCD");
        // The index, the artist's song file and the extra file in the subfolder must all still be
        // there.
        for (const char* file : {"ArtName.san", "Artist1.sft", "sub/keep.txt"}) EXPECT_TRUE(fs::exists(folder / file)) << file;
    }
    // Joins both panels, because the side an artist stands on does not matter to these tests.
    static Lines Artists() {
        Lines all = LinesOf(Form1->ListBox1);
        for (const std::string& line : LinesOf(Form1->ListBox2)) all.push_back(line);
        return all;
    }

    RecordingScanLink scan;
};

}  // namespace

TEST_F(LibrarySelectorTest, ItsThirdsChooseTheLibrary) {
    const int w = Form1->ImgCDmp3Libr->Width();
    CdRoot.clear();  // the CD library is only shown, not rebuilt
    // Each third is tried at its first and last pixel. (w - 1) / 3 is the last x inside the first
    // third and (w + 2) / 3 the first one past it: a width of 100 gives 33 and 34, then 66 and 67
    // at the second border.
    struct Case {
        int x;
        const char* tag;
        const char* artist;
    } cases[] = {{0, "LB1", "One"},           {(w - 1) / 3, "LB1", "One"},        {(w + 2) / 3, "LBCD", "Disc"},
                 {(2 * w - 1) / 3, "LBCD", "Disc"}, {(2 * w + 2) / 3, "LB2", "Two"}, {w - 1, "LB2", "Two"}};
    for (const Case& c : cases) {
        // Cleared before each press; the check after the loop then shows that choosing a library
        // marks the all-songs rows as out of date.
        AllSongRowsStale = false;
        PressSelector(c.x);
        EXPECT_EQ(LibraryTag, c.tag) << c.x;
        EXPECT_EQ(Artists(), Lines{c.artist}) << c.x;
    }
    EXPECT_TRUE(AllSongRowsStale);
    // The artist rows keep the folder they came from.
    PressSelector(0);
    // Changes the tag without loading anything. The press on One must still open the song file in
    // LB1, where the row was read.
    LibraryTag = "LB2";
    Press(Form1->ListBox2, 0);
    EXPECT_EQ(LinesOf(Form1->ListBox4), Lines{"One song"});
}

TEST_F(LibrarySelectorTest, TheCdLibraryIsRebuiltOrQueuedThroughTheScanWindow) {
    // Starts from a known library, so that "One" in the panels means that nothing was reloaded.
    PressSelector(0);
    TScanLink* scanWindow = ScanLink();
    SetScanLink(nullptr);
    PressSelector(Middle());  // no scan window: nothing asked, nothing changed
    // The selector moves to the CD library although the artists on show are still those of LB1.
    EXPECT_EQ(LibraryTag, "LBCD");
    EXPECT_EQ(Artists(), Lines{"One"});

    SetScanLink(&scan);
    // While a job runs, the rebuild is put in its queue and the panels keep their lines.
    scan.running = true;
    PressSelector(Middle());
    EXPECT_EQ(scan.calls, Lines{"queue D:\\"});
    EXPECT_EQ(Artists(), Lines{"One"});

    scan.running = false;
    PressSelector(Middle());
    EXPECT_EQ(scan.calls, (Lines{"queue D:\\", "start D:\\"}));
    // A rebuild that is started empties the panels at once; the files on disk are another matter,
    // checked next.
    EXPECT_TRUE(Artists().empty());
    ExpectCdLibraryWhole();  // the recorder starts nothing: the old library stays until a build commits
    SetScanLink(scanWindow);
}

TEST_F(LibraryPanelsTest, OneAndTwoPanelsSwitchTheRightColumn) {
    // The heights and the analyser's state are noted first, so that the way back can be compared
    // with them.
    const int playlistHeight = Form1->ListBox5->Height();
    const int line = Form1->ListBox5->ItemHeight();
    const bool analyser = Form1->AnalyserOn();
    std::vector<TControl*> column{Form1->ListBox2, Form1->ImgEng, Form1->ImgingCenter, Form1->ImgEngSortBy,
                                  Form1->ZBKScrollerVr2};
    options().Art_Pnl_Distribution->SetItemIndex(1);
    for (TControl* c : column) EXPECT_FALSE(c->Visible()) << c->Name();
    // One panel costs the playlist exactly one line of height.
    EXPECT_EQ(Form1->ListBox5->Height(), playlistHeight - line);
    EXPECT_EQ(Form1->AnalyserOn(), analyser);
    LoadArtistList();  // already one panel: not merged again
    // Repeating the merge would take a second line from the playlist.
    EXPECT_EQ(Form1->ListBox5->Height(), playlistHeight - line);

    options().Art_Pnl_Distribution->SetItemIndex(0);
    for (TControl* c : column) EXPECT_TRUE(c->Visible()) << c->Name();
    // Going back gives the line back, so switching to and fro does not make the playlist drift.
    EXPECT_EQ(Form1->ListBox5->Height(), playlistHeight);
    EXPECT_EQ(Form1->AnalyserOn(), analyser);
}

TEST_F(LibraryPanelsTest, TheMenusAreNamedBeforeTheRecordIsApplied) {
    // The default record checks "Year" and "№"; the form checks only "Year".
    EXPECT_TRUE(Form1->mByNomSong->Checked());
    EXPECT_FALSE(Form1->mByAZsong->Checked());
    EXPECT_TRUE(Form1->mByyear->Checked());
    // findChild looks for the object name, so a menu that was never named gives a null pointer
    // here.
    for (const char* name : {"PopupMenu1", "PopupMenu2", "AlbSort", "SortSong"})
        EXPECT_NE(Form1->findChild<TPopupMenu*>(name), nullptr) << name;
    EXPECT_EQ(Form1->ListBox4->PopupMenu(), Form1->PopupMenu1);
    EXPECT_EQ(Form1->ListBox5->PopupMenu(), Form1->PopupMenu2);
}

namespace {

// Numbering is off so that the expected lines are the bare titles and names.
class PanelActionsTest : public LibraryPanelsTest {
protected:
    void SetUp() override {
        LibraryPanelsTest::SetUp();
        Numbering(false);
    }
    static Lines PlaylistTitles() {
        Lines titles;
        const TMasPLayList& list = Form1->List();
        // Playlist rows count from 1 up to and including Count.
        for (int32_t k = 1; k <= list.Count; ++k) titles.emplace_back(list.Rows[size_t(k)][scTitle]);
        return titles;
    }
    // 120 is one notch of the wheel, and a negative value turns it down.
    static void Wheel(TControl* over, TPoint at, bool down) { SendWheel(over, at, down ? -120 : 120); }
};

}  // namespace

TEST_F(PanelActionsTest, ADoubleClickPutsThePanelsRowsWhereItsOptionSays) {
    UseLibrary({{"Abba", {{"s1", "A", "2001", "1"}, {"s2", "A", "2001", "2"}, {"s3", "B", "2002", "3"}, {"s4", "B", "2002", "4"}}}});
    const Lines five{"Song 1", "Song 2", "Song 3", "Song 4", "Song 5"};
    const Lines songs{"s1", "s2", "s3", "s4"};
    // The option is a pointer to member, so one loop can select any of the four buttons. The
    // numbers after the titles are the current and previous track expected after the double click.
    struct Case {
        TRadioButton* TPanelOptionControls::*option;
        int tracks;
        Lines titles;
        int32_t current, previous;
    } cases[] = {
        {&TPanelOptionControls::OnDb_A, 5, {"Song 1", "Song 2", "Song 3", "s1", "s2", "s3", "s4", "Song 4", "Song 5"}, 3, 0},
        {&TPanelOptionControls::OnDb_A_P, 5, {"Song 1", "Song 2", "Song 3", "s1", "s2", "s3", "s4", "Song 4", "Song 5"}, 4, 3},
        {&TPanelOptionControls::OnDb_E_P, 5, {"Song 1", "Song 2", "Song 3", "Song 4", "Song 5", "s1", "s2", "s3", "s4"}, 6, 3},
        {&TPanelOptionControls::OnDb_E, 5, {"Song 1", "Song 2", "Song 3", "Song 4", "Song 5", "s1", "s2", "s3", "s4"}, 3, 0},
        {&TPanelOptionControls::OnDb_A_P, 0, songs, 1, 0},
    };
    // With track 3 of 5 current, the A options insert after it and the E options append. The P
    // forms also start the first new song: track 4 when inserted, 5 + 1 = 6 when appended, with 3
    // as the previous track. In an empty list the first song becomes track 1 and there is no
    // previous one.
    for (const Case& c : cases) {
        std::vector<TSongRow> rows;
        for (int k = 1; k <= c.tracks; ++k) rows.push_back(SongRow(k));
        UseSongs(rows);
        Form1->List().Current = c.tracks ? 3 : 0;
        Form1->List().Previous = 0;
        // A value that starting a song changes to 1, so a 3 afterwards shows that playback was
        // left alone.
        Form1->List().QuickPlayStage = 3;
        (options().PanelOptions(1).*c.option)->SetChecked(true);
        DoubleClick(Form1->ListBox2, 0);
        EXPECT_EQ(PlaylistTitles(), c.titles) << c.current;
        EXPECT_EQ(MainLines().size(), c.titles.size());
        EXPECT_EQ(Form1->List().Current, c.current);
        EXPECT_EQ(Form1->List().Previous, c.previous);
        // A song was started if a previous track was noted or if the list was empty before.
        const bool plays = c.previous != 0 || c.tracks == 0;
        EXPECT_EQ(Form1->List().RestartOnUndo, plays);
        EXPECT_EQ(Form1->List().QuickPlayStage, plays ? 1 : 3);
        if (c.tracks == 0) continue;
        // One undo takes out the whole group of four songs, not one row.
        Form1->ImgUndoClick(Form1->ImgUndo);
        EXPECT_EQ(Form1->List().Count, c.tracks);
    }

    // The album panel puts the album's songs, the song panel its one line; Enter does the same.
    options().Albom_OnDb_E->SetChecked(true);
    options().Song_OnDb_E->SetChecked(true);
    // The list starts empty, so what follows shows exactly what the two panels added.
    UseSongs({});
    Press(Form1->ListBox3, 1);
    Key(Form1->ListBox3, VK_RETURN);
    DoubleClick(Form1->ListBox4, 1);
    EXPECT_EQ(PlaylistTitles(), (Lines{"s3", "s4", "s4"}));
    // With no line selected nothing goes in and no undo copy is taken.
    Form1->ListBox4->SetItemIndex(-1);
    Form1->ListBox2->SetItemIndex(-1);
    // A marker: taking an undo copy would overwrite this count.
    Form1->Model.ActivePlaylist.Undo.Count = 77;
    Key(Form1->ListBox4, VK_RETURN);
    Key(Form1->ListBox2, VK_RETURN);
    // The handler is called directly, because a real double click would first select a line.
    Form1->ListBox1DblClick(Form1->ListBox1);
    EXPECT_EQ(Form1->List().Count, 3);
    EXPECT_EQ(Form1->Model.ActivePlaylist.Undo.Count, 77);
}

TEST_F(PanelActionsTest, ArrowKeysWalkArtistsAndAlbums) {
    UseLibrary({{"Abba", {{"a", "A"}}},
                {"Beatles", {{"t10", "Hits", "2001", "10"}, {"t2", "Hits", "2001", "2"}, {"t1", "Hits", "2001", "1"}, {"z", "Later", "2005"}}},
                {"Cher", {{"c", "C"}}}});
    Press(Form1->ListBox2, 0);
    // At the first line Up has nowhere to go, and the artist stays chosen.
    Key(Form1->ListBox2, VK_UP);
    EXPECT_EQ(ActiveArtistName, "Abba");
    EXPECT_EQ(Form1->ListBox2->ItemIndex(), 0);
    Key(Form1->ListBox2, VK_DOWN);
    Key(Form1->ListBox2, VK_DOWN);
    Key(Form1->ListBox2, VK_DOWN);
    EXPECT_EQ(ActiveArtistName, "Cher");
    EXPECT_EQ(Form1->ListBox2->ItemIndex(), 2);
    // With Ctrl held the arrow clears the selection instead of moving it, and the active artist
    // stays what it was.
    Key(Form1->ListBox2, VK_UP, ssCtrl);
    EXPECT_EQ(Form1->ListBox2->ItemIndex(), -1);
    EXPECT_EQ(ActiveArtistName, "Cher");

    Press(Form1->ListBox2, 1);
    // The song order below depends on this setting, so the test stops here if it is off.
    ASSERT_TRUE(Form1->mByNomSong->Checked());
    Press(Form1->ListBox3, 1);
    EXPECT_EQ(LinesOf(Form1->ListBox4), Lines{"z"});
    Key(Form1->ListBox3, VK_UP);
    // Tracks are compared as numbers: as text, 10 would come before 2.
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"t1", "t2", "t10"}));
    // Moving by key also makes the album panel the source of a drag, as a press on it does.
    EXPECT_EQ(DragSourceKind, pkAlbums);
    // Alt clears the selection just as Ctrl did in the artist panel.
    Key(Form1->ListBox3, VK_DOWN, ssAlt);
    EXPECT_EQ(Form1->ListBox3->ItemIndex(), -1);
}

TEST_F(PanelActionsTest, TheWheelScrollsTheVisiblePanelUnderTheCursorOrTurnsTheVolume) {
    TCListBox* songs = Form1->ListBox4;
    // Solves the formula of ExpectedMax for the number of lines, so that the bar's maximum is
    // exactly 20 on any height of the panel.
    const int lines = 20 + int(std::nearbyint(double(songs->Height()) / songs->ItemHeight())) - 1;
    UseLibrary(Songs("Abba", lines));
    Press(Form1->ListBox2, 0);
    ASSERT_EQ(Form1->ZBKScrollerVr4->Max(), 20);
    // The list stops when its last line is at the bottom, which can be before the bar reaches its
    // own maximum.
    const int lastTop = songs->Items().Count() - songs->VisibleLines();
    struct Case {
        int top;
        bool down;
        int bar;
    } cases[] = {{0, true, 7}, {15, true, 20}, {13, true, 20}, {12, true, 19}, {5, false, 0}, {7, false, 0}, {9, false, 2}};
    for (const Case& c : cases) {
        songs->SetTopIndex(c.top);
        Wheel(songs, {songs->Width(), songs->Height()}, c.down);  // the corner counts as inside
        EXPECT_EQ(Form1->ZBKScrollerVr4->Position(), c.bar) << c.top;
        EXPECT_EQ(songs->TopIndex(), std::min(c.bar, lastTop)) << c.top;
    }

    Form1->ApplyVolume(500);
    // Over a label there is no list to scroll, so the notch changes the volume by 50: from 500 to
    // 450, then twice up to 550.
    Wheel(Form1->Label3, {5, 5}, true);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 450);
    Wheel(Form1->Label3, {5, 5}, false);
    Wheel(Form1->Label3, {5, 5}, false);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 550);

    // Where the hidden right panel was, the wheel turns the volume.
    UseLibrary(Named({"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
                      "U", "V", "W", "X", "Y", "Z"}));
    options().Art_Pnl_Distribution->SetItemIndex(1);
    TCListBox* right = Form1->ListBox2;
    // The point is given in the form's coordinates, at the middle of the place the hidden panel
    // had. One notch down takes the volume from 550 to 500.
    Wheel(Form1, {right->Left() + right->Width() / 2, right->Top() + right->Height() / 2}, true);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), 500);
    EXPECT_EQ(Form1->ZBKScrollerVr2->Position(), 0);
    Wheel(Form1->ListBox1, {5, 5}, true);
    // Seven lines would be too far: 26 - 23 = 3 is the last possible top line.
    EXPECT_EQ(Form1->ListBox1->TopIndex(), 3);  // 26 lines, 23 shown
}

TEST_F(PanelActionsTest, TheSortMenusOrderAlbumsAndSongs) {
    UseLibrary({{"Abba", {{"b", "Zeta", "1990", "1"}, {"a", "Alpha", "2000", "2"}}}});
    Press(Form1->ListBox2, 0);
    // The order starts by year, so Zeta of 1990 comes before Alpha of 2000.
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Zeta", "Alpha"}));
    Form1->mByAz->Click();
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Alpha", "Zeta"}));
    EXPECT_FALSE(Form1->mByyear->Checked());
    // Sorts the rows by the year column without touching the menu, so the list no longer matches
    // the checked item and the next click has something to put right.
    SortAlbumRows(2);
    FillAlbumBox();
    Form1->mByAz->Click();  // checked already: sorted again
    EXPECT_EQ(LinesOf(Form1->ListBox3), (Lines{"Alpha", "Zeta"}));

    // Track numbers run the other way, b being 1 and a being 2, so this is the order by title.
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a", "b"}));
    Form1->mByNomSong->Click();  // checked already: nothing
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a", "b"}));
    Form1->mByAZsong->Click();
    // The other item was checked in between, so this click is a real change and sorts by number.
    Form1->mByNomSong->Click();
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"b", "a"}));
    EXPECT_FALSE(Form1->mByAZsong->Checked());
    Form1->mByAZsong->Click();
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"a", "b"}));
    // Puts the rows in number order without the menu, while the title item stays checked. If the
    // next click sorted, the list would turn to a, b.
    SortTracksByNumber(SongPanelRows(), SongPanelCount());
    FillSongBox(SongPanelRows(), SongPanelCount());
    Form1->mByAZsong->Click();  // checked already: nothing
    EXPECT_EQ(LinesOf(Form1->ListBox4), (Lines{"b", "a"}));
}

TEST_F(PanelActionsTest, TheSongPanelsHintAndFileLocationFollowTheHoveredLine) {
    const fs::path record = start / "opened";
    const fs::path opener = start / "opener";
    // The script stands in for the desktop's opener and writes its arguments one per line, so an
    // argument split at a space would show as two lines.
    WriteFileBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + record.string() + "\"\n");
    fs::permissions(opener, fs::perms::owner_all);
    const char* saved = std::getenv("SORVEK_OPEN_COMMAND");
    const std::string savedOpener = saved ? saved : "";
    ::setenv("SORVEK_OPEN_COMMAND", opener.c_str(), 1);
    // Spaces, double quotes and an apostrophe in one path: it must reach the opener as a single
    // argument with nothing changed.
    const std::string path = "/music/my \"best\" songs/a b's.mp3";
    UseLibrary({{"Abba", {{"Hey", "Gold", "1992", "1", path}}}});
    Press(Form1->ListBox2, 0);
    TCListBox* songs = Form1->ListBox4;
    auto hover = [&](TPoint at) { SendHover(songs, at); };

    EXPECT_EQ(Form1->HoverIndex, -1);
    hover({5, 40});  // below the last line
    EXPECT_EQ(SongHoverLine, -1);
    EXPECT_EQ(Form1->HintText, "");
    // No line is hovered, so this click must not start the opener; a launch would add lines to the
    // record checked at the end.
    Form1->SHowfilelocation1->Click();
    hover(LinePoint(songs, 0));
    // The hovered line counts from 1, unlike the list box's own index 0, and -1 means none.
    EXPECT_EQ(SongHoverLine, 1);
    EXPECT_EQ(Form1->HoverIndex, 1);
    EXPECT_EQ(Form1->HintText, "Abba - Gold - Hey - 03:25 - 192 kbps");
    SendHover(Form1->Label3, {5, 5});
    // Leaving the song list has cleared the hovered line, so this click starts nothing either.
    Form1->SHowfilelocation1->Click();  // the cursor is outside both lists
    hover(LinePoint(songs, 0));
    Form1->MenuItem1->Click();
    // The opener is another process, so its file is waited for, 5 seconds at most. The file exists
    // from the moment the shell opens it, and the pause after the loop leaves time for the lines
    // to be written.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Exactly two lines, so of the three clicks one started the opener, and it did so once.
    EXPECT_EQ(testsupport::ReadFileBytes(record), "--show-location\n" + path + "\n");
    SendMouseLeave(songs);
    EXPECT_EQ(Form1->HoverIndex, -1);
    ::setenv("SORVEK_OPEN_COMMAND", savedOpener.c_str(), 1);
}
