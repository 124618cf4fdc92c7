/*
 * Shows the playlist in a small borderless window that stays on top, and turns mouse and keyboard
 * actions on its lines into calls on Form1. A mouse press records the source line in
 * ListPressedLine, and a later drop passes it on with the target line. The list box counts items
 * from 0 while playing and dropping count lines from 1, so the handlers convert between the two.
 * The list and its scroll bar are kept in step by copying the top index from one to the other.
 */
#include "windows/Vintar.h"

#include <algorithm>

#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/PlaylistEditing.h"
#include "windows/SkinLoader.h"
#include "windows/SongListLines.h"

TVantir* Vantir = nullptr;
std::string ListHintText;
// Written on mouse down and read on drop, so it has to survive the whole drag.
int ListPressedLine = -1;

namespace {

constexpr int kWheelLines = 3;

}  // namespace

TVantir::TVantir() : TForm("TVantir") {
    SetName("Vantir");
    MakeBorderless(*this, clBlack);
    SetFormStyle(fsStayOnTop);
    SetCaption("Vantir");
    SetBounds(0, 0, 213, 291);
    ImgFon = PlaceControl<TImage>(this, kListLayout, "ImgFon");
    ImgFon->SetStretch(true);
    ListBox6 = PlaceControl<TCListBox>(this, kListLayout, "ListBox6");
    ShowsSongLines(ListBox6->Items());
    ListBox6->SetColor(clBlack);
    ListBox6->Font().SetName("MS Sans Serif");
    ListBox6->Font().SetHeight(10);
    ListBox6->Font().SetColor(13421000);
    ListBox6->SetDragMode(dmAutomatic);
    ListBox6->SetShowHint(true);
    ZBKScrollerVr6 = PlaceControl<TZBKScrollerVr>(this, kListLayout, "ZBKScrollerVr6");
    SetUpVerticalBar(*ZBKScrollerVr6, 0, 0, 0);
    ZBKScrollerVr6->SetThumbSize(53);
    KeepTopMostsRaised(*this);

    ListBox6->OnDblClick = [this](TObject* s) { ListBox6DblClick(s); };
    ListBox6->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ListBox6MouseDown(s, b, sh, x, y); };
    ListBox6->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { ListBox6MouseMove(s, sh, x, y); };
    ListBox6->OnDragOver = [this](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {
        ListBox6DragOver(s, src, x, y, st, a);
    };
    ListBox6->OnDragDrop = [this](TObject* s, TObject* src, int x, int y) { ListBox6DragDrop(s, src, x, y); };
    ListBox6->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { ListBox6KeyDown(s, k, sh); };
    ZBKScrollerVr6->OnChange = [this](TObject* s, int p) { ZBKScrollerVr6Change(s, p); };
    OnMouseWheelDown = [this](TObject* s, TShiftState sh, TPoint p, bool& h) { FormMouseWheelDown(s, sh, p, h); };
    OnMouseWheelUp = [this](TObject* s, TShiftState sh, TPoint p, bool& h) { FormMouseWheelUp(s, sh, p, h); };
}

TVantir::~TVantir() {
    if (Vantir == this) Vantir = nullptr;
}

void TVantir::DoCreate() {
    LoadListSkin(*this, SkinFolderOf(AppDir));
    // Computed after the skin is loaded, since it follows the background image's current bounds.
    // An image at 0, 0 sized 213 by 291 would give the region 5, 2, 212, 288.
    SetRoundedRegion(*this, ImgFon->Left() + 5, ImgFon->Top() + 2, ImgFon->Left() + ImgFon->Width() - 1,
                     ImgFon->Top() + ImgFon->Height() - 3);
    TForm::DoCreate();
}

int TVantir::LineAt(int x, int y) const { return ListBox6->ItemFromPoint(x, y) + 1; }

void TVantir::ListBox6DblClick(TObject*) {
    // Without a selection nothing is played, but the window is hidden all the same.
    if (ListBox6->ItemIndex() >= 0) Form1->PlayItem(ListBox6->ItemIndex() + 1);
    Hide();
}

// The source line of a move is the pressed one, not where the drag was when it entered.
void TVantir::ListBox6MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    ZBKScrollerVr6->SetPosition(ListBox6->TopIndex());
    ListPressedLine = LineUnderPoint(ListBox6->ItemFromPoint(X, Y), ListBox6->Items().Count());
}

void TVantir::ListBox6DragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    // The cast yields null for a null source or one that is not a list box, and the drop is then
    // refused.
    Accept = dynamic_cast<TCustomListBox*>(Source) != nullptr;
}

void TVantir::ListBox6DragDrop(TObject*, TObject*, int X, int Y) {
    DragSourceKind = kDragPlaylistLine;
    // The target is capped at one past the last line: with 10 lines it is at most 11.
    // DragSourceKind is set first so that it already names a playlist line during the call.
    Form1->DropOnPlaylist(std::min(LineAt(X, Y), ListBox6->Items().Count() + 1), ListPressedLine);
}

void TVantir::ListBox6MouseMove(TObject*, TShiftState, int X, int Y) {
    const int line = LineAt(X, Y);
    // Mouse moves within one line stop here, so the hint is cancelled and rebuilt only when the
    // line changes.
    if (line == HoverIndex) return;
    HoverIndex = line;
    Application.CancelHint();
    HintText = HoveredLineHint(Form1->List(), line);
    // Keeps the last non-empty hint when the pointer moves to a line without one.
    if (!HintText.empty()) ListHintText = HintText;
}

void TVantir::ListBox6KeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    ZBKScrollerVr6->SetPosition(ListBox6->TopIndex());
    if (ListBox6->ItemIndex() < 0) return;
    if (Key == VK_DELETE)
        ListBox6->SetItemIndex(DeleteSelectedLine(Form1->Model, ListBox6->ItemIndex(), ListBox6->Items().Count()));
    if (Key == VK_RETURN) ListBox6DblClick(ListBox6);
    // Comes last, so Delete or Enter pressed with Ctrl or Alt still acts on the selected line
    // before the selection is cleared.
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt)) ListBox6->SetItemIndex(-1);
}

void TVantir::ZBKScrollerVr6Change(TObject*, int ScrollPos) { ListBox6->SetTopIndex(ScrollPos); }

void TVantir::ScrollTo(int top) {
    ListBox6->SetTopIndex(top);
    ZBKScrollerVr6->SetPosition(top);
}

void TVantir::FormMouseWheelDown(TObject*, TShiftState, TPoint, bool& Handled) {
    const int top = ListBox6->TopIndex(), last = ZBKScrollerVr6->Max();
    // Stops at the bar's maximum. With a maximum of 10, top 6 moves to 9, while 7, 8 and 9 all go
    // to 10.
    ScrollTo(top >= last - kWheelLines ? last : top + kWheelLines);
    Handled = true;
}

void TVantir::FormMouseWheelUp(TObject*, TShiftState, TPoint, bool& Handled) {
    const int top = ListBox6->TopIndex();
    // Tops 0 to 2 go to 0, which avoids a negative index; top 5 moves to 2.
    ScrollTo(top < kWheelLines ? 0 : top - kWheelLines);
    Handled = true;
}
