#pragma once
// The welcome window of the first start: it asks for the panel layout and the language, offers
// shortcuts to the player, and then opens the help page and the scan window for a first library.
#include "controls/MegaImage.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

// The player's program file in the start folder, and its icon beside it.
inline constexpr char kProgramFileName[] = "sorvek";
inline constexpr char kProgramIconFileName[] = "Sorvek.png";

class TWelcome : public TForm {
public:
    TWelcome();
    ~TWelcome() override;

    TImage* Image1;
    TPanel *Panel1, *Panel2;
    TRadioButton *Special, *Classic, *Eng, *Rus;
    TCheckBox *Deckt, *Qlanch, *Start;
    TImage *Image2, *Image3;

    void Image1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Applies the choices, writes the chosen shortcuts, opens the help page and the scan window.
    void Image2Click(TObject* Sender);
    void Image3Click(TObject* Sender);
};

extern TWelcome* Welcome;
