#pragma once
// The scan window, the copy window and the welcome window, created with the others at start-up.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSorvekTagFinder : public TForm {
public:
    TSorvekTagFinder();
    ~TSorvekTagFinder() override;
};

// The copy window, with the destination and the three naming choices.
class TForm2 : public TForm {
public:
    TForm2();
    ~TForm2() override;

    TEdit* ePath_Copy;
    TRadioGroup *S_Copy_Artist, *S_Copy_Albom, *S_Copy_Title;
};

class TWelcome : public TForm {
public:
    TWelcome();
    ~TWelcome() override;
};

extern TSorvekTagFinder* SorvekTagFinder;
extern TForm2* Form2;
extern TWelcome* Welcome;
