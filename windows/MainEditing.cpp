// The main window's playlist box as an editor: library rows and playlist lines dropped on it,
// Delete and Enter, the sort menu, and the hover hints of its lines and of the song panel.
#include "windows/MainEditing.h"

#include "platform/win/VirtualKeys.h"
#include "windows/Main.h"
#include "windows/PlaylistEditing.h"
#include "windows/Vintar.h"

namespace {

// The kind of a drag by the box it started from; anything else keeps the kind the last press set.
int32_t DragKindOf(const TForm1& form, const TObject* source) {
    const std::pair<const TObject*, int32_t> kinds[] = {{form.ListBox1, pkLeftArtists}, {form.ListBox2, pkRightArtists},
                                                        {form.ListBox3, pkAlbums},      {form.ListBox4, pkSongs},
                                                        {form.ListBox5, kDragPlaylistLine}};
    for (const auto& [box, kind] : kinds)
        if (box == source) return kind;
    return DragSourceKind;
}

// Whether the screen point lies on the control, its right and lower edges included.
bool OnControl(const TControl& control, TPoint screen) {
    const TPoint origin = control.ClientToScreen({0, 0});
    return screen.X >= origin.X && screen.X <= origin.X + control.Width() && screen.Y >= origin.Y &&
           screen.Y <= origin.Y + control.Height();
}

// Places the hint just under the hovered line (its lowest 3 pixels covered), with its text.
void PlaceHint(const TCustomListBox& box, int hoverIndex, const std::string& text, std::string& hintStr,
               THintInfo& info) {
    const int y = hoverIndex >= 0 && hoverIndex <= box.Items().Count() ? box.ItemRect(hoverIndex).Top : 0;
    info.HintPos = box.ClientToScreen({-1, y - 3});
    hintStr = text;
}

}  // namespace

void TForm1::BindEditingEvents() {
    ListBox5->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ListBox5MouseDown(s, b, sh, x, y); };
    ListBox5->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState state, bool& accept) {
        ListBox5DragOver(s, source, x, y, state, accept);
    };
    ListBox5->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) { ListBox5DragDrop(s, source, x, y); };
    ListBox5->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { ListBox5MouseMove(s, sh, x, y); };
    ListBox5->OnMouseLeave = [this](TObject*) { HoverIndex = PlaylistHoverLine = -1; };
    ListBox5->OnKeyDown = [this](TObject* s, uint16_t& key, TShiftState sh) { ListBox5KeyDown(s, key, sh); };
    ImgPlistSortBy->OnClick = [this](TObject* s) { ImgPlistSortByClick(s); };
    const std::pair<TMenuItem*, int32_t> sorts[] = {
        {ByTitle1, psTitle}, {ByArtist1, psArtist}, {ByAlbom1, psAlbum}, {ByFileName1, psPath}};
    for (const auto& [item, column] : sorts) item->OnClick = [this, column = column](TObject*) { SortPlaylist(column); };
}

void TForm1::ListBox5MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    ZBKScrollerVr5->SetPosition(ListBox5->TopIndex());
    DragSourceKind = kDragPlaylistLine;
    PlaylistPressedLine = LineUnderPoint(ListBox5->ItemFromPoint(X, Y), ListBox5->Items().Count());
}

void TForm1::ListBox5DragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = dynamic_cast<TCustomListBox*>(Source) != nullptr;
}

void TForm1::ListBox5DragDrop(TObject*, TObject* Source, int X, int Y) {
    DragSourceKind = DragKindOf(*this, Source);
    const int32_t line = LineUnderPoint(ListBox5->ItemFromPoint(X, Y), ListBox5->Items().Count());
    DropOnPlaylist(line == -1 ? ListBox5->Items().Count() + 1 : line, PlaylistPressedLine);
}

void TForm1::DropOnPlaylist(int32_t Target, int32_t Source) {
    ::DropOnPlaylist(Model, *this, Target, Source);
}

void TForm1::SortPlaylist(int32_t Column) { ::SortPlaylist(Model, *this, Column); }

void TForm1::ListBox5MouseMove(TObject*, TShiftState, int X, int Y) {
    const int raw = ListBox5->ItemFromPoint(X, Y) + 1;
    PlaylistHoverLine = LineUnderPoint(raw - 1, ListBox5->Items().Count());
    if (raw == HoverIndex) return;
    HoverIndex = raw;
    Application.CancelHint();
    HintText = HoveredLineHint(List(), raw);
}

void TForm1::ListBox5KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    ZBKScrollerVr5->SetPosition(ListBox5->TopIndex());
    if (Vantir) Vantir->ZBKScrollerVr6->SetMax(ZBKScrollerVr5->Max());
    const int selected = ListBox5->ItemIndex();
    if (selected < 0) return;
    if (Key == VK_DELETE) ListBox5->SetItemIndex(DeleteSelectedLine(Model, selected, ListBox5->Items().Count()));
    else if (Key == VK_RETURN) ListBox5DblClick(ListBox5);
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) ListBox5->SetItemIndex(-1);
}

void TForm1::ImgPlistSortByClick(TObject*) { PopupAtCursor(SortByPList); }

void ShowHintHandler(std::string& HintStr, bool&, THintInfo& HintInfo) {
    if (!Form1) return;
    if (!dynamic_cast<TCustomListBox*>(HintInfo.HintControl)) return;
    if (Form1->Visible()) {
        for (TCustomListBox* box : {static_cast<TCustomListBox*>(Form1->ListBox5), static_cast<TCustomListBox*>(Form1->ListBox4)})
            if (OnControl(*box, HintInfo.CursorPos)) PlaceHint(*box, Form1->HoverIndex, Form1->HintText, HintStr, HintInfo);
    } else if (Vantir) {
        PlaceHint(*Vantir->ListBox6, Vantir->HoverIndex, ListHintText, HintStr, HintInfo);
    }
}
