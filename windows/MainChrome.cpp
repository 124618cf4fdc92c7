// The main window's chrome: its layout read from and written to the components, resizing by the
// three handle images, full screen, and the repaint when the window becomes active.
#include "windows/MainChrome.h"

#include "platform/vcl/Forms.h"
#include "windows/FormParts.h"
#include "windows/Main.h"

// Reads the places of the frame and panel components into a TChromeLayout by name, changes that
// copy, and writes back the places that differ. The drag steps and full screen share this path:
// Chrome takes the copy, the Held functions settle the change, and SetChrome writes it.
// ApplyWindowShape must come last, because it takes the window's size from the frame pictures.
// Height goes through the free HeightenPanels, which reads the components afresh, so a pending
// width change has to be written before it runs.
int DragStartX = 0;
// Both origins are screen coordinates, and zero means that no origin is set yet: the next drag
// step then takes the cursor's place as its start.
int DragStartY = 0;

namespace {

// Finds a child by its object name and gives null when there is none. Chrome and SetChrome use the
// result unchecked, so each name in the layout must belong to a control of the form.
TControl* Component(const TForm1& form, std::string_view name) {
    return form.findChild<TControl*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

// Works on the global Form1, not on a window passed in, and does nothing while Form1 is null.
template <class Change>
void ChangeChrome(Change change) {
    if (!Form1) return;
    TChromeLayout layout = Form1->Chrome();
    change(layout);
    Form1->SetChrome(layout);
}

void SetPanelScrollMaxima(TForm1& form) {
    const std::pair<TCListBox*, TZBKScrollerVr*> panels[] = {
        {form.ListBox1, form.ZBKScrollerVr1}, {form.ListBox2, form.ZBKScrollerVr2}, {form.ListBox3, form.ZBKScrollerVr3},
        {form.ListBox4, form.ZBKScrollerVr4}, {form.ListBox5, form.ZBKScrollerVr5}};
    for (const auto& [box, bar] : panels) bar->SetMax(ScrollMaximum(*box));
}

void ChangeWidth(TChromeLayout& layout, int D) {
    WidenPanels(layout, D);
    WidenChrome(layout, D);
}

}  // namespace

void WidenPanels(int D) { ChangeChrome([D](TChromeLayout& layout) { WidenPanels(layout, D); }); }
void WidenChrome(int D) { ChangeChrome([D](TChromeLayout& layout) { WidenChrome(layout, D); }); }

void HeightenPanels(int D) {
    ChangeChrome([D](TChromeLayout& layout) { HeightenPanels(layout, D); });
    // The bars' maxima come from the list boxes, so they are worked out again once the new heights
    // are in place.
    if (Form1) SetPanelScrollMaxima(*Form1);
}

TChromeLayout TForm1::Chrome() const {
    TChromeLayout layout;
    for (const TPlace& part : kMainLayout) {
        const TControl* control = Component(*this, part.Name);
        layout[part.Name] = {part.Name, control->Left(), control->Top(), control->Width(), control->Height()};
    }
    // Travels with the places for the layout functions to use; SetChrome does not write it back.
    layout.RightArtistsShown = ListBox2->Visible();
    return layout;
}

void TForm1::SetChrome(const TChromeLayout& layout) {
    for (const TPlace& part : layout.Parts()) {
        TControl* control = Component(*this, part.Name);
        // Controls already in place are skipped, so a step touches just the parts it moved.
        if (control->Left() != part.Left || control->Top() != part.Top || control->Width() != part.Width ||
            control->Height() != part.Height)
            control->SetBounds(part.Left, part.Top, part.Width, part.Height);
    }
}

// ---- Resizing by the edges

void TForm1::imgRigthLineDragOver(TPoint cursor) {
    const int X = cursor.X;
    if (DragStartX == 0) DragStartX = X;
    if (X == DragStartX) return;
    TChromeLayout layout = Chrome();
    // The move is counted from the previous step: with the origin at 900 and the cursor at 912 the
    // request is 12, and a next step at 915 requests 3.
    const int D = HeldWidthChange(layout, X - DragStartX);
    if (D != 0) {
        ChangeWidth(layout, D);
        SetChrome(layout);
        ApplyWindowShape();
        // A resized window no longer counts as full screen, so the next click on the button enters
        // it again and records the new bounds.
        FullScreenOn = false;
    }
    DragStartX = X;
}

void TForm1::ImgNizCenterDragOver(TPoint cursor) {
    FullScreenOn = false;
    const int Y = cursor.Y;
    if (DragStartY == 0) DragStartY = Y;
    if (Y == DragStartY) return;
    const int D = HeldHeightChange(Chrome(), Y - DragStartY, ListBox3->ItemHeight());
    if (D != 0) {
        HeightenPanels(D);
        ApplyWindowShape();
    }
    DragStartY = Y;
}

void TForm1::ImgNizPravoDragOver(TPoint cursor) {
    FullScreenOn = false;
    if (DragStartX == 0) DragStartX = cursor.X;
    if (DragStartY == 0) DragStartY = cursor.Y;
    TChromeLayout layout = Chrome();
    // Both changes are settled from the same copy, before either is applied.
    const int DX = HeldWidthChange(layout, cursor.X - DragStartX);
    const int DY = HeldHeightChange(layout, cursor.Y - DragStartY, ListBox3->ItemHeight());
    if (DX != 0) {
        ChangeWidth(layout, DX);
        // The width must be written before HeightenPanels: this copy still has the old heights,
        // and writing it afterwards would undo the height change.
        SetChrome(layout);
    }
    if (DY != 0) HeightenPanels(DY);
    if (DX != 0 || DY != 0) ApplyWindowShape();
    DragStartX = cursor.X;
    DragStartY = cursor.Y;
}

void TForm1::RestartAnalyser() {
    if (!AnalyserOn()) return;
    // The two calls belong together, as two presses of the analyser button in a row; an analyser
    // that is off is left alone.
    ImgAnClick(this);
    ImgAnClick(this);
}

// A handle drags from a press and a move on; each move then is a drag step at the cursor, and
// the release ends it. Moving over the handle without a press resets its origins.
void TForm1::BindResizeHandle(TImage* handle, TResizeDrag& drag, void (TForm1::*dragOver)(TPoint), bool showsSearch) {
    // The axes follow from the step method: the right line is horizontal only, the bottom centre
    // vertical only, and the corner is both.
    const bool horizontal = dragOver != &TForm1::ImgNizCenterDragOver;
    const bool vertical = dragOver != &TForm1::imgRigthLineDragOver;
    // The handlers keep a reference to the drag state, so it must outlive them; the callers pass
    // members of the form.
    handle->OnMouseDown = [&drag](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == mbLeft) drag = {true, false};
    };
    handle->OnMouseMove = [this, handle, &drag, dragOver, showsSearch, horizontal, vertical](TObject*, TShiftState, int x,
                                                                                             int y) {
        if (!drag.Pressed) {
            if (horizontal) DragStartX = 0;
            if (vertical) DragStartY = 0;
            return;
        }
        if (!drag.Dragging) {
            drag.Dragging = true;
            if (showsSearch) CmdSearch->Show();
        }
        (this->*dragOver)(handle->ClientToScreen({x, y}));
    };
    handle->OnMouseUp = [this, &drag, showsSearch, horizontal, vertical](TObject*, TMouseButton button, TShiftState, int,
                                                                         int) {
        if (button != mbLeft || !drag.Pressed) return;
        // Noted before the state is cleared, so that a press and release without a move does not
        // restart the analyser.
        const bool dropped = drag.Dragging;
        drag = {};
        if (horizontal && !vertical) DragStartX = 0;
        if (vertical && !horizontal) DragStartY = 0;
        // The search box shown at the start of the drag stays visible unless PaintFrame is
        // showing.
        if (showsSearch && PaintFrame->Visible()) CmdSearch->Hide();
        if (dropped) RestartAnalyser();
    };
}

void TForm1::ImgNizPravoClick(TObject* Sender) {
    // Relies on the click arriving before OnMouseUp, which clears Dragging.
    if (cornerDrag_.Dragging) return;  // the release that ends a resize is no click
    FormMouseDown(Sender, mbLeft, {}, 0, 0);
}

// ---- Full screen

void TForm1::ImgFullScreenClick(TObject*) {
    FullScreenOn = !FullScreenOn;
    if (FullScreenOn) {
        // Recorded on entering only, while the window still has its normal bounds; leaving reads
        // them back.
        NormalWidth = Width();
        NormalHeight = Height();
        NormalLeft = Left();
        NormalTop = Top();
    }
    SetFullScreen(FullScreenOn);
    RestartAnalyser();
}

void TForm1::SetFullScreen(bool On) { SetFullScreen(On, Screen.Width(), Screen.Height()); }

// Full screen adds what makes the frame fill the screen and takes exactly that off again, so
// the window returns to its normal size whatever the screen (merging or splitting the panels
// in between changes the width both ways alike).
void TForm1::SetFullScreen(bool On, int screenWidth, int screenHeight) {
    TChromeLayout layout = Chrome();
    TChromeChange change;
    if (On) {
        const TFullScreenPlace place = FullScreenPlace(layout, screenWidth, screenHeight);
        // Only the position changes here; the size follows from the frame at the end.
        SetBounds(place.Left, place.Top, Width(), Height());
        change = place.Change;
    } else {
        SetBounds(NormalLeft, NormalTop, Width(), Height());
        // The stored change is preferred; the one worked out from the normal size serves when none
        // is stored.
        const TChromeChange applied = fullScreenChange_.value_or(
            FullScreenChangeFrom(layout, NormalWidth, NormalHeight, screenWidth, screenHeight));
        // Leaving is entering with the signs turned: a stored 500 by 300 becomes -500 by -300.
        change = {-applied.Width, -applied.Height};
    }
    // The settled value replaces the request and is what gets stored: if 500 is held to 480,
    // leaving starts from 480.
    change.Width = HeldWidthChange(layout, change.Width);
    ChangeWidth(layout, change.Width);
    change.Height = HeldHeightChange(layout, change.Height, ListBox3->ItemHeight());
    SetChrome(layout);
    HeightenPanels(change.Height);
    ApplyWindowShape();
    if (On) fullScreenChange_ = change;
    else fullScreenChange_.reset();
}

void TForm1::FormActivate(TObject*) { Repaint(); }

void TForm1::BindChromeEvents() {
    imgRigthLine->SetCursor(crSizeWE);
    ImgNizCenter->SetCursor(crSizeNS);
    BindResizeHandle(imgRigthLine, rightDrag_, &TForm1::imgRigthLineDragOver, true);
    BindResizeHandle(ImgNizCenter, bottomDrag_, &TForm1::ImgNizCenterDragOver, false);
    BindResizeHandle(ImgNizPravo, cornerDrag_, &TForm1::ImgNizPravoDragOver, true);
    ImgNizPravo->OnClick = Bound(&TForm1::ImgNizPravoClick);
    ImgFullScreen->OnClick = Bound(&TForm1::ImgFullScreenClick);
    OnActivate = Bound(&TForm1::FormActivate);
}
