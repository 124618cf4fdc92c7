#pragma once
// The list window: a small always-on-top window mirroring the active playlist while the player
// is used through the mini window.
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
    // The hovered line's raw value and its hint, shown while the main window is hidden.
    int HoverIndex = -1;
    std::string ListHintText;

protected:
    void DoCreate() override;
};

extern TVantir* Vantir;
