// The random fill of the main window: the shuffle button and its menu of sources.
#include <algorithm>

#include "library/LibraryFiles.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/PanelTables.h"
#include "windows/RandomFill.h"
#include "windows/Sorvek_Preferences.h"

namespace {

constexpr int32_t kLibraryFillRows = 500;  // the all-songs table of a fill, to begin with

// The active library's songs, read for one fill; the search's cache is left alone.
void ReadLibraryForFill(masTag& rows, int32_t& count) {
    int32_t capacity = kLibraryFillRows;
    LoadSongFile(rows, count, capacity, LibraryFolder(AppDir, CheckedLibraryTag(LibraryTag)) / kAllSongsFile);
}

}  // namespace

// Options2 is built like the other items but stays outside the radio group, so choosing it leaves
// the chosen source as it was. The items must exist before the loop below, because
// ShuffleSources() copies their pointers.
void TForm1::CreateShuffleMenu() {
    ShufflMenu = Menu(this, "ShufflMenu");
    mShuffLib = Item(ShufflMenu, "mShuffLib", "From librury");
    mShuffRus = Item(ShufflMenu, "mShuffRus", "From Rus Artist");
    mShuffEng = Item(ShufflMenu, "mShuffEng", "From Engl Artist");
    mShuffActArt = Item(ShufflMenu, "mShuffActArt", "Form active artist");
    mShuffActAlb = Item(ShufflMenu, "mShuffActAlb", "Form active Album");
    mShuffLib100 = Item(ShufflMenu, "mShuffLib100", "100% librury");
    mShuffRus100 = Item(ShufflMenu, "mShuffRus100", "100% Rus Artist");
    mShuffEng100 = Item(ShufflMenu, "mShuffEng100", "100% Engl Artist");
    mShuffPlist = Item(ShufflMenu, "mShuffPlist", "PlayList");
    Options2 = Item(ShufflMenu, "Options2", "Options");
    // One shared group with RadioItem and AutoCheck lets the menu move the check mark itself. The
    // choice is kept in the items' Checked state and read back when the shuffle button is pressed.
    for (TMenuItem* item : ShuffleSources()) {
        item->RadioItem = true;
        item->AutoCheck = true;
        item->GroupIndex = 1;
    }
    ImgShuffle->OnClick = Bound(&TForm1::ImgShuffleClick);
    ImgShuffStr->OnClick = Bound(&TForm1::ImgShuffStrClick);
    Options2->OnClick = Bound(&TForm1::Options2Click);
}

// The order is a contract with kSources in ImgShuffleClick, which is indexed by position in this
// array. A source added or moved here must be added or moved there too.
std::array<TMenuItem*, 9> TForm1::ShuffleSources() const {
    return {mShuffLib, mShuffRus, mShuffEng, mShuffActArt, mShuffActAlb, mShuffLib100, mShuffRus100, mShuffEng100, mShuffPlist};
}

void TForm1::ImgShuffleClick(TObject*) {
    // The sources in the order of ShuffleSources().
    static constexpr TShuffleSource kSources[] = {
        TShuffleSource::Library,      TShuffleSource::Rus,         TShuffleSource::Eng,
        TShuffleSource::ActiveArtist, TShuffleSource::ActiveAlbum, TShuffleSource::Library100,
        TShuffleSource::Rus100,       TShuffleSource::Eng100,      TShuffleSource::Playlist};
    const auto items = ShuffleSources();
    const auto checked = std::find_if(items.begin(), items.end(), [](const TMenuItem* item) { return item->Checked(); });
    // The position of the checked item picks the source: mShuffActArt is at index 3, and
    // kSources[3] is ActiveArtist. With nothing checked the fill gets None.
    const TShuffleSource source = checked == items.end() ? TShuffleSource::None : kSources[checked - items.begin()];
    TShuffleInputs inputs;
    // The reader is handed over as a function, so the song file is read when the fill calls it,
    // not on each press.
    inputs.ReadLibrary = ReadLibraryForFill;
    inputs.SongRows = &SongRows;
    inputs.SongCount = SongCount;
    inputs.AlbumSongRows = &AlbumSongRows;
    inputs.AlbumSongCount = AlbumSongCount;
    // A selected line in either list is enough; ItemIndex is negative when nothing is selected.
    inputs.ArtistLineSelected = ListBox1->ItemIndex() >= 0 || ListBox2->ItemIndex() >= 0;
    ShuffleFill(Model, *this, source, ShuffleShares, inputs);
}

void TForm1::ImgShuffStrClick(TObject*) {
    ShowSharesInShuffleMenu();
    PopupAtCursor(ShufflMenu);
}

void TForm1::Options2Click(TObject*) {
    // The page is chosen before the window is shown. Its index is asked of the sheet, so
    // reordering the pages does not break this.
    SorvekPreferences->PageControl1->SetActivePageIndex(SorvekPreferences->TabSheet1->PageIndex());
    SorvekPreferences->Show();
}
