// The library search of the main window: the search line, its menu of targets and modes, and
// the six searches over the panel tables.
#include <algorithm>

#include "library/LibraryFiles.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/LibraryPanels.h"
#include "windows/LibrarySearch.h"
#include "windows/Main.h"
#include "windows/NumberedText.h"

namespace {

constexpr int kArtistColumn = 0;

// What the searches keep between keystrokes: the artists found, and the lower-cased texts of
// the tables searched over and over.
struct TSearchCache {
    masTag foundArtists = masTag(2);
    TLoweredColumn artists{kArtistColumn};
    TLoweredColumn allSongAlbums{scAlbum};
    TLoweredColumn allSongTitles{scTitle};
};

TSearchCache& Cache() {
    static TSearchCache cache;
    return cache;
}

TPanelKind PanelOfSide(TArtistSide side) {
    return (side == TArtistSide::Russian) == RussianLeft() ? pkLeftArtists : pkRightArtists;
}

// The artists of rows 1..count in an artist panel, numbered 1, 2, ... in their sorted order
// whatever the panel's numbering option says; its bar at the top with the range of the lines.
void FillNumberedArtists(TPanelKind kind, const masTag& rows, int32_t count) {
    std::vector<std::string> artists;
    artists.reserve(size_t(count));
    for (int32_t k = 1; k <= count; ++k) artists.emplace_back(rows[size_t(k)][kArtistColumn]);
    TStrings& lines = PanelListBox(kind)->Items();
    lines.Clear();
    lines.AddStrings(std::move(artists));
    for (int i = 0; i < lines.Count(); ++i) lines.Put(i, NumberedText(lines[i], i + 1));
    PanelNumbered[kind] = true;
    ResetPanelBar(kind);
}

// The song titles of rows 1..count, numbered from 1 whatever the song panel's option says.
void FillNumberedSongs(const masTag& rows, int32_t count) { FillSongBox(rows, count, true); }

// The all-songs cache read when stale. A missing or empty file leaves it stale, so the next
// search looks again. The song panel's table and lines, which both searches of the cache fill
// again, let go of the stale rows first: each old row then goes as its line is read, and the new
// one takes its place in memory.
void LoadAllSongs() {
    if (!AllSongRowsStale) return;
    TSearchCache& cache = Cache();
    cache.allSongAlbums.Clear();
    cache.allSongTitles.Clear();
    Form1->ListBox4->Items().Clear();
    std::fill(SongRows.begin(), SongRows.end(), TSongRow{});
    int32_t capacity = int32_t(AllSongRows.size());
    LoadSongFile(AllSongRows, AllSongCount, capacity, LibraryFolder(AppDir, CheckedLibraryTag(LibraryTag)) / kAllSongsFile);
    AllSongRowsStale = AllSongCount == 0;
}

// The artists found, in the panel of the pattern's alphabet. An empty pattern brings back the
// whole artist list and ends the search (true).
bool SearchArtists(const std::string& pattern, std::string_view mode) {
    if (pattern.empty()) {
        Form1->ListBox1->Items().Clear();
        Form1->ListBox2->Items().Clear();
        FillArtistPanels(ArtistRows, ArtistCount);
        return true;
    }
    TSearchCache& cache = Cache();
    int32_t found = 0;
    FilterRows(ArtistRows, ArtistCount, kArtistColumn, pattern, mode, cache.foundArtists, found, &cache.artists);
    if (OnePanel()) {
        FillNumberedArtists(pkLeftArtists, cache.foundArtists, found);
        return false;
    }
    const TArtistSide side = ArtistResultSide(pattern);
    if (side != TArtistSide::Neither) FillNumberedArtists(PanelOfSide(side), cache.foundArtists, found);
    return false;
}

void SearchSongsInLibrary(const std::string& pattern, std::string_view mode) {
    LoadAllSongs();
    FilterRows(AllSongRows, AllSongCount, scTitle, pattern, mode, SongRows, SongCount, &Cache().allSongTitles);
    Form1->ListBox3->Items().Clear();
    AlbumSongCount = 0;
    FillNumberedSongs(SongRows, SongCount);
    Form1->ZBKScrollerVr3->SetPosition(0);
    Form1->ZBKScrollerVr3->SetMax(0);
}

// The albums of the songs found in SongRows, with all those songs in the song panel.
void ShowFoundAlbums() {
    AlbumCount = 0;
    AlbumSongCount = 0;
    BuildAlbumList(SongCount);
}

void SearchAlbumsInLibrary(const std::string& pattern, std::string_view mode) {
    LoadAllSongs();
    FilterRows(AllSongRows, AllSongCount, scAlbum, pattern, mode, SongRows, SongCount, &Cache().allSongAlbums);
    ShowFoundAlbums();
}

// The active artist's songs are narrowed in place: the next search starts from what is left.
void SearchAlbumsInArtist(const std::string& pattern, std::string_view mode) {
    FilterRows(SongRows, SongCount, scAlbum, pattern, mode, SongRows, SongCount);
    ShowFoundAlbums();
}

// The titles of the active artist that match, whose album matches the active album's name by
// the same mode; with an empty pattern, the songs of the active album.
void SearchSongsInAlbum(const std::string& pattern, std::string_view mode) {
    int32_t found = 0;
    if (pattern.empty()) {
        FilterRows(SongRows, SongCount, scAlbum, ActiveAlbumName, mode, AlbumSongRows, found);
    } else {
        FilterRows(SongRows, SongCount, scTitle, pattern, mode, AlbumSongRows, found);
        FilterRows(AlbumSongRows, found, scAlbum, ActiveAlbumName, mode, AlbumSongRows, found);
    }
    AlbumSongCount = found;
    FillNumberedSongs(AlbumSongRows, AlbumSongCount);
}

void SearchSongsInArtist(const std::string& pattern, std::string_view mode) {
    FilterRows(SongRows, SongCount, scTitle, pattern, mode, AlbumSongRows, AlbumSongCount);
    FillNumberedSongs(AlbumSongRows, AlbumSongCount);
}

}  // namespace

void TForm1::CreateSearchMenu() {
    SearchOpt = Menu(this, "SearchOpt");
    mArtist = Item(SearchOpt, "mArtist", "Artist");
    mAlbum = Item(SearchOpt, "mAlbum", "Album");
    mAlbomInAllLibrary = Item(mAlbum, "mAlbomInAllLibrary", "In All Library");
    mAlbomInActivArtist = Item(mAlbum, "mAlbomInActivArtist", "In Active Artist");
    mSong = Item(SearchOpt, "mSong", "Song");
    mSongInAllLibrary = Item(mSong, "mSongInAllLibrary", "In All Library");
    mSongInActivArtist = Item(mSong, "mSongInActivArtist", "In Active Artist");
    mSongInActiveAlbum = Item(mSong, "mSongInActiveAlbum", "In Active Album");
    Options3 = Item(SearchOpt, "Options3", "Options");
    mStartAt = Item(Options3, "mStartAt", "Start At");
    mConsistof = Item(Options3, "mConsistof", "Consist of");
    for (TMenuItem* item : SearchTargets()) item->RadioItem = true;
    for (TMenuItem* item : {mStartAt, mConsistof}) item->RadioItem = true;

    CmdSearch->OnChange = Bound(&TForm1::CmdSearchChange);
    ImgCmdPref->OnClick = Bound(&TForm1::ImgCmdPrefClick);
    mArtist->OnClick = Bound(&TForm1::mArtistClick);
    mAlbomInAllLibrary->OnClick = Bound(&TForm1::mAlbomInAllLibraryClick);
    mAlbomInActivArtist->OnClick = Bound(&TForm1::mAlbomInActivArtistClick);
    mSongInAllLibrary->OnClick = Bound(&TForm1::mSongInAllLibraryClick);
    mSongInActivArtist->OnClick = Bound(&TForm1::mSongInActivArtistClick);
    mSongInActiveAlbum->OnClick = Bound(&TForm1::mSongInActiveAlbumClick);
    mStartAt->OnClick = Bound(&TForm1::mStartAtClick);
    mConsistof->OnClick = Bound(&TForm1::mConsistofClick);
}

std::array<TMenuItem*, 6> TForm1::SearchTargets() const {
    return {mArtist, mAlbomInAllLibrary, mAlbomInActivArtist, mSongInAllLibrary, mSongInActivArtist, mSongInActiveAlbum};
}

void TForm1::CmdSearchChange(TObject*) {
    const std::string text = CmdSearch->Text();
    if (!text.empty() && (text[0] == '/' || text[0] == '\\')) return;  // a command
    SearchLibrary(text, mStartAt->Checked() ? kModeStartsWith : kModeAnywhere);
}

void TForm1::ImgCmdPrefClick(TObject*) { PopupAtCursor(SearchOpt); }

void TForm1::UncheckSearchTargets() {
    for (TMenuItem* item : SearchTargets()) item->SetChecked(false);
}

void TForm1::ChooseSearchTarget(TMenuItem* target) {
    if (target->Checked()) return;
    UncheckSearchTargets();
    target->SetChecked(true);
}

void TForm1::mArtistClick(TObject*) { ChooseSearchTarget(mArtist); }
void TForm1::mAlbomInAllLibraryClick(TObject*) { ChooseSearchTarget(mAlbomInAllLibrary); }
void TForm1::mAlbomInActivArtistClick(TObject*) { ChooseSearchTarget(mAlbomInActivArtist); }
void TForm1::mSongInAllLibraryClick(TObject*) { ChooseSearchTarget(mSongInAllLibrary); }
void TForm1::mSongInActivArtistClick(TObject*) { ChooseSearchTarget(mSongInActivArtist); }
void TForm1::mSongInActiveAlbumClick(TObject*) { ChooseSearchTarget(mSongInActiveAlbum); }

void TForm1::mStartAtClick(TObject*) { CheckInsteadOf(mStartAt, mConsistof); }
void TForm1::mConsistofClick(TObject*) { CheckInsteadOf(mConsistof, mStartAt); }

void TForm1::SearchLibrary(const std::string& Pattern, std::string_view Mode) {
    if (mArtist->Checked() && SearchArtists(Pattern, Mode)) return;
    if (mSongInAllLibrary->Checked()) SearchSongsInLibrary(Pattern, Mode);
    if (mAlbomInAllLibrary->Checked()) SearchAlbumsInLibrary(Pattern, Mode);
    if (mAlbomInActivArtist->Checked()) SearchAlbumsInArtist(Pattern, Mode);
    if (mSongInActiveAlbum->Checked()) SearchSongsInAlbum(Pattern, Mode);
    if (mSongInActivArtist->Checked()) SearchSongsInArtist(Pattern, Mode);
}
