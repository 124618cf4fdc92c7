/*
 * Fills the main window's artist, album and song boxes from the shared row tables, and switches
 * between one and two artist panels. Choosing a library reads its artists, choosing an artist
 * loads the songs, and the albums are then collected from those songs. Each fill records in
 * PanelNumbered whether it numbered the lines, and resets the panel's bar. Everything but the two
 * option queries needs Form1 to exist.
 */
#include "windows/LibraryPanels.h"

#include <algorithm>
#include <vector>

#include "library/LibraryFiles.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/MainChrome.h"
#include "windows/Main.h"
#include "windows/NumberedText.h"
#include "windows/ScanLink.h"
#include "windows/SkinLoader.h"
#include "windows/SongListLines.h"
#include "windows/Sorvek_Preferences.h"

namespace {

constexpr int kDistributionSeparate = 0;
constexpr int kOrientationEnglishLeft = 1;

}  // namespace

// Until the options window exists, the answer is two panels.
bool OnePanel() { return SorvekPreferences && SorvekPreferences->Art_Pnl_Distribution->ItemIndex() != kDistributionSeparate; }

bool RussianLeft() {
    return !SorvekPreferences || SorvekPreferences->Art_Pnl_Orientation->ItemIndex() != kOrientationEnglishLeft;
}

// The position goes first, so that an old one cannot lie past the new maximum of a shorter list.
void ResetPanelBar(TPanelKind kind) {
    PanelScrollBar(kind)->SetPosition(0);
    PanelScrollBar(kind)->SetMax(ScrollMaximum(*PanelListBox(kind)));
}

namespace {

// Every line of an artist panel numbered from the top, as its sorting left them.
void NumberArtistPanel(TPanelKind kind) {
    TStrings& lines = PanelListBox(kind)->Items();
    // Recorded at the fill, because the option may change while the old lines are still shown.
    PanelNumbered[kind] = PanelNumberingOption(kind);
    if (PanelNumbered[kind])
        for (int i = 0; i < lines.Count(); ++i) lines.Put(i, NumberedText(lines[i], i + 1));
    ResetPanelBar(kind);
}

std::filesystem::path HeaderPicture(const char* name) {
    return std::filesystem::path(AppDir) / "Pictures" / "art_alb_song_pls" / name;
}

// The right column (panel, bar and headers) shown or hidden, the playlist box a line shorter
// or taller with it, and the window's chrome following its width.
void ShowRightColumn(bool show) {
    TForm1& form = *Form1;
    for (TControl* control : std::initializer_list<TControl*>{form.ListBox2, form.ImgEng, form.ImgingCenter,
                                                             form.ImgEngSortBy, form.ZBKScrollerVr2})
        control->SetVisible(show);
    const int line = form.ListBox5->ItemHeight();
    // Height and chrome change by a difference, so call this only when the column's state really
    // changes: with lines of 16, a box of 200 goes to 184 when the column is hidden and back to
    // 200 when it is shown. Hiding twice would give 168.
    form.ListBox5->SetHeight(form.ListBox5->Height() + (show ? line : -line));
    const int width = form.ListBox2->Width() + form.ZBKScrollerVr2->Width();
    WidenChrome(show ? width : -width);
    form.ApplyWindowShape();
    // The artists have to be dealt out anew over one or two boxes. The fill asks OnePanel, so the
    // option must be set before this runs.
    FillArtistPanels();
    // The analyser is rebuilt for the new width and left as it was.
    form.ImgAnClick(form.ImgAn);
    form.ImgAnClick(form.ImgAn);
}

}  // namespace

TCListBox* PanelListBox(TPanelKind kind) {
    TCListBox* const boxes[] = {Form1->ListBox1, Form1->ListBox2, Form1->ListBox3, Form1->ListBox4};
    // Kinds count from 1 in the order of this array; a value outside 1..4 would index past it.
    return boxes[kind - 1];
}

TZBKScrollerVr* PanelScrollBar(TPanelKind kind) {
    TZBKScrollerVr* const bars[] = {Form1->ZBKScrollerVr1, Form1->ZBKScrollerVr2, Form1->ZBKScrollerVr3,
                                    Form1->ZBKScrollerVr4};
    return bars[kind - 1];
}

bool PanelNumberingOption(TPanelKind kind) {
    return !SorvekPreferences || SorvekPreferences->PanelOptions(kind - 1).Indexin->Checked();
}

std::string PanelLineText(TPanelKind kind, int line) {
    const std::string& text = PanelListBox(kind)->Items()[line];
    // Goes by the recorded fill and not by the present option, which could cut a line that has no
    // number or leave one in.
    return PanelNumbered[kind] ? StripNumber(text) : text;
}

void LoadArtistList() {
    // Cleared before reading, so a failed read leaves empty panels and not another library's
    // artists.
    Form1->ListBox1->Items().Clear();
    Form1->ListBox2->Items().Clear();
    ArtistRowsFolder = LibraryFolder(AppDir, CheckedLibraryTag(LibraryTag));
    if (!ReadArtistIndex(ArtistRowsFolder / kArtistIndexFile, ArtistRows, ArtistCount)) {
        // Set here because the fill, which otherwise sets it, is not reached.
        AllSongRowsStale = true;
        return;
    }
    // The Visible test keeps a column that is already hidden from being taken off the width a
    // second time.
    if (Form1->ListBox2->Visible() && OnePanel()) MergeArtistPanels();
    FillArtistPanels(ArtistRows, ArtistCount);
}

void FillArtistPanels() { FillArtistPanels(ArtistRows, ArtistCount); }

void FillArtistPanels(const masTag& rows, int32_t count) {
    AllSongRowsStale = true;
    TStrings& left = Form1->ListBox1->Items();
    TStrings& right = Form1->ListBox2->Items();
    left.Clear();
    right.Clear();
    const bool onePanel = OnePanel();
    // The sides are chosen once here; with one panel these two go unused and all artists go left.
    TStrings& russian = RussianLeft() ? left : right;
    TStrings& english = RussianLeft() ? right : left;
    for (int32_t k = 1; k <= count; ++k) {
        const std::string_view artist = rows[size_t(k)][0];
        if (onePanel) left.Add(artist);
        else (IsRussianArtist(artist) ? russian : english).Add(artist);
    }
    // Numbers are added after the last line is in, so they follow the box's final order.
    NumberArtistPanel(pkLeftArtists);
    if (!onePanel) NumberArtistPanel(pkRightArtists);
}

void LoadArtistHeaderPictures(bool onePanel) {
    if (onePanel) {
        LoadSkinPicture(Form1->ImgRusArt->Picture(), HeaderPicture("art.jpg"));
        return;
    }
    // ImgRusArt heads the left panel whatever its name says, so it gets the English header when
    // English is on the left.
    LoadSkinPicture(Form1->ImgRusArt->Picture(), HeaderPicture(RussianLeft() ? "rus_art.jpg" : "eng_art.jpg"));
    LoadSkinPicture(Form1->ImgEng->Picture(), HeaderPicture(RussianLeft() ? "eng_art.jpg" : "rus_art.jpg"));
}

void MergeArtistPanels() {
    LoadArtistHeaderPictures(true);
    ShowRightColumn(false);
}

void SplitArtistPanels() {
    LoadArtistHeaderPictures(false);
    ShowRightColumn(true);
}

void SelectArtist(const std::string& name) {
    // The songs must be loaded first, as SongCount is read for the next call.
    LoadArtistSongs(name);
    BuildAlbumList(SongCount);
}

void BuildAlbumList(int32_t n) {
    // Comes before FillAlbumBox, which reads AlbumRows and AlbumCount.
    CollectAlbumRows(n, Form1->mByyear->Checked(), Form1->mByAz->Checked());
    FillAlbumBox();
    FillSongBox(SongRows, n);
}

void FillAlbumBox() {
    TStrings& lines = Form1->ListBox3->Items();
    lines.Clear();
    const bool numbered = PanelNumbered[pkAlbums] = PanelNumberingOption(pkAlbums);
    for (int32_t k = 1; k <= AlbumCount; ++k) {
        const std::string_view name = AlbumRows[size_t(k)][1];
        if (numbered) lines.Add(NumberedText(name, k));
        else lines.Add(name);
    }
    ResetPanelBar(pkAlbums);
}

void FillSongBox(const masTag& rows, int32_t count) { FillSongBox(rows, count, PanelNumberingOption(pkSongs)); }

void FillSongBox(const masTag& rows, int32_t count, bool numbered) {
    PanelNumbered[pkSongs] = numbered;
    TStrings& lines = Form1->ListBox4->Items();
    lines.Clear();
    AddSongLines(lines, rows, 1, count, numbered ? TSongLineForm::NumberedTitle : TSongLineForm::Title);
    ResetPanelBar(pkSongs);
}

void TForm1::ImgCDmp3LibrMouseDown(TObject*, TMouseButton, TShiftState, int X, int) {
    static const char* const kTags[] = {"LB1", "LBCD", "LB2"};
    const int width = ImgCDmp3Libr->Width();
    if (X >= 0 && X < width) {
        // Multiplying X avoids rounding the thirds: at width 100, X 33 gives 99 and the first
        // third, 34 gives 102 and the second, 67 gives 201 and the last.
        const int third = X * 3 < width ? 0 : X * 3 < 2 * width ? 1 : 2;
        // Compared before the assignment, after which the tags would always be equal.
        if (LibraryTag != kTags[third]) AllSongRowsStale = true;
        LibraryTag = kTags[third];
        ShowSlot(*ImgCDmp3Libr, third + 1);
    }
    // Without a CD root there is nothing to scan, so the stored list is shown. A click outside the
    // image also gets here, with the library unchanged.
    if (LibraryTag != "LBCD" || CdRoot.empty()) return LoadArtistList();
    // The CD library is rebuilt by the scan window's job; it stays whole until the new one commits.
    TScanLink* scan = ScanLink();
    if (!scan) return;
    // A running job is not disturbed: the scan waits in its queue and the panels keep their lines.
    if (scan->JobRunning()) return scan->QueueScan(CdRoot);
    ListBox1->Items().Clear();
    ListBox2->Items().Clear();
    scan->StartCdRebuild(CdRoot);
}
