/*
 * Turns the lines of a language file into the texts of a window. Each window has a constant table
 * whose rows say what kind of target a line has and which component, index or caption pair it goes
 * to; a line finds its row by position alone. Apply reads the lines, indexes the form's components
 * by name and passes every row with its line to ApplyRow, which sets the text. The public
 * functions choose the form and its table and do nothing while the form's global pointer is null.
 * For the copy and scan windows a second step shows the caption pairs that the rows have just
 * written.
 */
#include "windows/LngLdr.h"

#include <QHash>
#include <span>
#include <vector>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "windows/CaptionPairs.h"
#include "windows/CopyringFiles.h"
#include "windows/Main.h"
#include "windows/CopyringFiles.h"
#include "windows/MiniForm.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"

namespace {

// The kind decides which fields of a TLangRow are read: Caption, Hint and Menu use the name, Item
// and Page the name and the index, Node the index alone, Pair the index and the pair pointer.
enum class TTarget {
    None,     // read and applied to nothing
    Window,   // the window's own caption
    Caption,  // a control's caption
    Hint,     // a control's hint
    Menu,     // a menu item's caption
    Item,     // item Index of a radio group
    Page,     // a page's caption, and tree node Index with it
    Node,     // tree node Index alone
    Pair,     // entry Index of a caption pair
};

// Fields a kind does not use keep their defaults. The row holds only plain values and pointers,
// which lets the tables be built at compile time.
struct TLangRow {
    TTarget Target;
    const char* Name = nullptr;
    int Index = 0;
    TCaptionPair* Pair = nullptr;
};

// The builders fill just the fields their kind needs, so a table reads like the file it describes:
// Item("GLanguage", 1) gives the kind Item, that name, index 1 and a null pair.
constexpr TLangRow None() { return {TTarget::None}; }
constexpr TLangRow Window() { return {TTarget::Window}; }
constexpr TLangRow Caption(const char* name) { return {TTarget::Caption, name}; }
constexpr TLangRow Hint(const char* name) { return {TTarget::Hint, name}; }
constexpr TLangRow Menu(const char* name) { return {TTarget::Menu, name}; }
constexpr TLangRow Item(const char* name, int index) { return {TTarget::Item, name, index}; }
constexpr TLangRow Page(const char* name, int node) { return {TTarget::Page, name, node}; }
constexpr TLangRow Node(int node) { return {TTarget::Node, nullptr, node}; }
// Takes the pair by reference and keeps its address, so ApplyRow writes into the shared pair
// itself and not into a copy. The pair must have static storage, or the table could not be
// constexpr.
constexpr TLangRow PairEntry(TCaptionPair& pair, int entry) { return {TTarget::Pair, nullptr, entry, &pair}; }

// Line k of a file is row k - 1 of its window's table.
constexpr TLangRow kMainRows[] = {
    Hint("ImgTray"), Hint("ImgMini"), Hint("ImgVniz"), Hint("ImgFullScreen"), Hint("ImgClose"), Hint("ImgMark"),
    Hint("VolumeSKRL"), Hint("ImgSleep"), Hint("ImgOptSleep"), Hint("ImgAblSortBy"), Menu("mByyear"), Menu("mByAz"),
    Hint("ImgSongSortBy"), Menu("mByNomSong"), Menu("mByAZsong"), Hint("ImgPlistSortBy"), Menu("ByTitle1"),
    Menu("ByArtist1"), Menu("ByAlbom1"), Menu("ByFileName1"), Hint("ImgPlayListAZ"), Menu("ClearPlayList1"),
    Menu("SavePlaylist1"), Menu("LoadPlaylist1"), Menu("Queic1"), Menu("Enabled1"), Menu("PlayListFileCoper2"),
    Hint("ImgPlayPause"), Hint("ImgStop"), Hint("ImgPrev"), Hint("ImgNext"), Hint("ImgAnStr"), Hint("ImgAn"),
    Hint("ImgVis"), Hint("ImgVisStr"), Hint("ImgCmdPref"), Menu("mArtist"), Menu("mAlbum"),
    Menu("mAlbomInAllLibrary"), Menu("mAlbomInActivArtist"), Menu("mSong"), Menu("mSongInAllLibrary"),
    Menu("mSongInActivArtist"), Menu("mSongInActiveAlbum"), Menu("Options3"), Menu("mStartAt"), Menu("mConsistof"),
    Hint("CmdSearch"), Hint("ImgRepStr"), Menu("mRepeatOneSong"), Menu("mRepeatAllPlayList"), Hint("ImgRepeat"),
    Hint("ImgUndo"), Hint("ImgShuffle"), Hint("ImgShuffStr"), Menu("mShuffLib"), Menu("mShuffRus"),
    Menu("mShuffEng"), Menu("mShuffActArt"), Menu("mShuffActAlb"), Menu("mShuffLib100"), Menu("mShuffRus100"),
    Menu("mShuffEng100"), Menu("mShuffPlist"), Menu("Options2"), Hint("ImgHelp"), Hint("ImgEqualizer"),
    Hint("ImgLibrary"), None(), None(), None(),  // the library menu's items are not built
    Hint("ImgPref"), Menu("SHowfilelocation1"), Menu("MenuItem1"), Menu("PlayListFileCoper1"),
};
// Because rows match lines by position, a row lost or added in the middle would move every later
// text to the wrong target. The count catches that at compile time; two rows that changed places
// it cannot catch.
static_assert(std::size(kMainRows) == 75);

// Like kMainRows, this table has no Window row, so applying it leaves the window's own caption
// alone.
constexpr TLangRow kMiniRows[] = {
    Hint("ImgPlayPause"), Hint("ImgStop"), Hint("ImgPrew"), Hint("ImgNext"), Hint("ImgPls"),
    Hint("ImgTray"), Hint("ImgNormal"), Hint("ImgMinimize"), Hint("ImgClose"), Hint("SCRLvolumeMIN"),
};
static_assert(std::size(kMiniRows) == 10);

// The four groups of a library panel's options: the group, its font and colour groups, the
// numbering box, the double-click group and its four choices.
#define PANEL_ROWS(group, font, color, prefix, dblClick)                                                         \
    Caption(group), Caption(font), Caption(color), Caption(prefix "_Indexin"), Caption(dblClick),             \
        Caption(prefix "_OnDb_E"), Caption(prefix "_OnDb_E_P"), Caption(prefix "_OnDb_A_P"), Caption(prefix "_OnDb_A")

constexpr TLangRow kOptionsRows[] = {
    Window(), Page("oGeneral", 0), Caption("GroupBox15"), Caption("GroupBox35"), Caption("En_Bass"),
    Caption("En_Fmod"), Caption("En_Apollo"), Caption("En_Foobar"), Caption("GroupBox38"), Caption("GroupBox39"),
    Caption("GLanguage"), Item("GLanguage", 0), Item("GLanguage", 1), Caption("Button1"),
    Page("oLoadpleer", 1), Caption("O_Run_Playlist"), Item("O_Run_Playlist", 0), Item("O_Run_Playlist", 1),
    Item("O_Run_Playlist", 2), Caption("GroupBox13"), Caption("O_Run_Refresh"), Caption("GroupBox14"),
    Caption("O_Run_Position"), Item("O_Run_Position", 0), Item("O_Run_Position", 1), Caption("O_Run_Size"),
    Item("O_Run_Size", 0), Item("O_Run_Size", 1), Item("O_Run_Size", 2), Caption("O_Run_Kiind"),
    Item("O_Run_Kiind", 0), Item("O_Run_Kiind", 1), Item("O_Run_Kiind", 2), Caption("O_Run_Volume"),
    Item("O_Run_Volume", 0), Item("O_Run_Volume", 1),
    Page("oArtistPanel", 2), Caption("Art_Pnl_Distribution"), Item("Art_Pnl_Distribution", 0),
    Item("Art_Pnl_Distribution", 1), Caption("Art_Pnl_Orientation"), Item("Art_Pnl_Orientation", 0),
    Item("Art_Pnl_Orientation", 1),
    PANEL_ROWS("GroupBox3", "GroupBox29", "GroupBox30", "Left", "GroupBox6"),
    PANEL_ROWS("GroupBox2", "GroupBox32", "GroupBox33", "Right", "GroupBox7"),
    Page("oAtherPanels", 3),
    PANEL_ROWS("GroupBox8", "GroupBox23", "GroupBox24", "Albom", "GroupBox9"),
    PANEL_ROWS("GroupBox1", "GroupBox26", "GroupBox27", "Song", "GroupBox10"),
    Caption("GroupBox4"), Caption("GroupBox18"), Caption("GroupBox19"), Caption("GroupBox20"), Caption("GroupBox22"),
    Caption("Name_PlayList_T"), Caption("Name_PlayList_A_T"), Caption("PlayList_Indexin"),
    Page("oQuickPlay", 4), Caption("GroupBox16"), Caption("Label15"), Caption("Label14"),
    Page("TabSheet1", 5), Caption("GroupBox36"), Caption("Label1"), Caption("Label2"), Caption("Label3"),
    Caption("Label5"), Caption("Label6"), Node(6),
};
#undef PANEL_ROWS
static_assert(std::size(kOptionsRows) == 100);

constexpr TLangRow kCopyRows[] = {
    Window(), Caption("GroupBox11"), Caption("S_Copy_Artist"), Item("S_Copy_Artist", 0), Item("S_Copy_Artist", 1),
    Caption("S_Copy_Albom"), Item("S_Copy_Albom", 0), Item("S_Copy_Albom", 1), Item("S_Copy_Albom", 2),
    Caption("S_Copy_Title"), Item("S_Copy_Title", 0), Item("S_Copy_Title", 1), Item("S_Copy_Title", 2),
    Item("S_Copy_Title", 3), Item("S_Copy_Title", 4), Caption("GroupBox12"), Caption("GroupBox4"),
    PairEntry(CopyStartCaptions, 0), PairEntry(CopyStartCaptions, 1), PairEntry(CopySuspendCaptions, 0),
    PairEntry(CopySuspendCaptions, 1),
    Caption("GroupBox1"), Caption("GroupBox2"), Caption("Label1"), Caption("Label7"), Caption("Label3"),
    Caption("Label8"), Caption("GroupBox3"), Caption("Label2"), Caption("Label5"), Caption("Label4"),
    Caption("Label6"), None(), None(), None(), None(), None(),
};
static_assert(std::size(kCopyRows) == 37);

constexpr TLangRow kScanRows[] = {
    Window(), Caption("GroupBox3"), Caption("GroupBox5"), Caption("Button3"), Caption("Button2"),
    Caption("GroupBox4"), Caption("RadioButton1"), Caption("RadioButton2"), Caption("GroupBox6"), Caption("mp3"),
    Caption("ogg"), Caption("wma"), PairEntry(ScanStartCaptions, 0), PairEntry(ScanStartCaptions, 1),
    PairEntry(ScanSuspendCaptions, 0), PairEntry(ScanSuspendCaptions, 1),
    Caption("GroupBox2"), Caption("Label2"), Caption("Label1"), Caption("Label3"), Caption("Label4"),
    Caption("Label5"), Caption("GroupBox1"), Caption("FindingFiles"), Caption("ScaningTags"),
    Caption("PerformingTags"), Caption("SortingTags"), Caption("SavingTagsToLibrary"), Caption("UpdatingLibrary"),
};
static_assert(std::size(kScanRows) == 29);

// A form's components by name, each name's in the order a search of the form meets them. The
// components carry no meta-object of their own, so the kind is told by dynamic_cast.
class TNamedComponents {
public:
    // Walks the whole object tree once, so the up to 100 rows of a table need only a hash lookup
    // each. It keeps bare pointers and must not outlive the form's components; Apply holds it just
    // for one load.
    explicit TNamedComponents(TForm& form) {
        for (QObject* object : form.findChildren<QObject*>()) byName_[object->objectName()].push_back(object);
    }

    // The cast accepts derived classes too: Find<TControl> takes a control of whatever class,
    // Find<TRadioGroup> only radio groups.
    template <class T>
    T* Find(const char* name) const {
        auto named = byName_.find(QString::fromLatin1(name));
        if (named == byName_.end()) return nullptr;
        // Several objects may share a name. The first one of the wanted kind wins, and those of
        // another kind are passed over.
        for (QObject* object : *named)
            if (auto* found = dynamic_cast<T*>(object)) return found;
        // Null means that the name is unknown or belongs to another kind. ApplyRow then drops the
        // line without an error, so a misspelt table name shows only as a text that stays
        // untranslated.
        return nullptr;
    }

private:
    QHash<QString, std::vector<QObject*>> byName_;
};

void ApplyRow(TForm& form, const TNamedComponents& components, const TLangRow& row, const std::string& text) {
    switch (row.Target) {
    case TTarget::None: break;
    case TTarget::Window: form.SetCaption(text); break;
    case TTarget::Caption:
        if (auto* control = components.Find<TControl>(row.Name)) control->SetCaption(text);
        break;
    case TTarget::Hint:
        if (auto* control = components.Find<TControl>(row.Name)) control->SetHint(text);
        break;
    case TTarget::Menu:
        if (auto* item = components.Find<TMenuItem>(row.Name)) item->SetCaption(text);
        break;
    case TTarget::Item:
        if (auto* group = components.Find<TRadioGroup>(row.Name)) group->SetItem(row.Index, text);
        break;
    // The fall-through is intended: the same text goes on to tree node Index, even when no page of
    // that name was found.
    case TTarget::Page:
        if (auto* page = components.Find<TControl>(row.Name)) page->SetCaption(text);
        [[fallthrough]];
    case TTarget::Node:
        // Index counts top-level nodes from 0. With six of them, Node(6) is past the end and its
        // line is dropped.
        if (auto* tree = components.Find<TTreeView>("TreeView1"); tree && row.Index < tree->TopCount())
            tree->TopItem(row.Index)->SetText(text);
        break;
    // Changes only the stored pair; the button itself is updated later by ShowButtonCaptions.
    case TTarget::Pair: (*row.Pair)[size_t(row.Index)] = text; break;
    }
}

// Reads the file first, so a file that cannot be opened changes nothing.
void Apply(TForm& form, const std::string& fileName, std::span<const TLangRow> rows) {
    const TmasRab lines = ReadLangLines(fileName, rows.size());
    const TNamedComponents components(form);
    for (size_t k = 1; k <= rows.size(); ++k) ApplyRow(form, components, rows[k - 1], LangEntry(lines, k));
}

}  // namespace

// While the window does not exist the file is not even opened, so a bad file name raises nothing
// then. The same holds for the other four windows.
void ApplyMainLang(const std::string& fileName) {
    if (Form1) Apply(*Form1, fileName, kMainRows);
}

void ApplyMiniLang(const std::string& fileName) {
    if (MinFrm) Apply(*MinFrm, fileName, kMiniRows);
}

void ApplyOptionsLang(const std::string& fileName) {
    if (SorvekPreferences) Apply(*SorvekPreferences, fileName, kOptionsRows);
}

// The Start and Suspend buttons take the new captions of the worker's state.
void ApplyCopyLang(const std::string& fileName) {
    if (!Form2) return;
    Apply(*Form2, fileName, kCopyRows);
    // Has to follow Apply, which has only filled the pairs. When the file cannot be opened the
    // exception leaves before this call.
    Form2->ShowButtonCaptions();
}

void ApplyScanLang(const std::string& fileName) {
    if (!SorvekTagFinder) return;
    Apply(*SorvekTagFinder, fileName, kScanRows);
    SorvekTagFinder->ShowButtonCaptions();
}

// The parameters do not stand in the order of application: options comes last here but is applied
// third. All five are strings, so the compiler will not notice two swapped arguments.
void LoadLanguage(const std::string& mainFile, const std::string& miniFile, const std::string& copyFile,
                  const std::string& scanFile, const std::string& optionsFile) {
    ApplyMainLang(mainFile);
    ApplyMiniLang(miniFile);
    ApplyOptionsLang(optionsFile);
    ApplyCopyLang(copyFile);
    ApplyScanLang(scanFile);
}
