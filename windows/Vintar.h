#pragma once
// The list window: a small always-on-top window mirroring the active playlist while the player
// is used through the mini window, which shows, hides and places it. The main window writes
// its lines; from here a line is played, moved, removed and hovered for its song data.
#include <string>

#include "controls/CListBox.h"
#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

class TVantir : public TForm {
public:
    TVantir();
    ~TVantir() override;

    TImage* ImgFon;
    TCListBox* ListBox6;
    TZBKScrollerVr* ZBKScrollerVr6;
    // The raw line value last hovered (1-based, above the line count below the last line) and
    // its hint text.
    int HoverIndex = -1;
    std::string HintText;

    // Plays the selected line, if any, and hides the window.
    void ListBox6DblClick(TObject* Sender);
    void ListBox6DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox6DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void ListBox6MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox6MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ListBox6KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ZBKScrollerVr6Change(TObject* Sender, int ScrollPos);
    // Three lines a turn, box and bar together; the turn is used up here.
    void FormMouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void FormMouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);

protected:
    void DoCreate() override;

private:
    // The line under a client point: 1-based, above the line count below the last line.
    int LineAt(int x, int y) const;
    void ScrollTo(int top);
};

extern TVantir* Vantir;
// The hint text of the line last hovered here, kept when the mouse goes below the last line;
// the main window's hint handler shows it while the main window is hidden.
extern std::string ListHintText;
// The line pressed in the box (-1 below the last line): the source line of a move dropped here.
extern int ListPressedLine;
