#pragma once
// The mini window: the compact bar with the transport, seek and volume bars, the times and the
// scrolling title. Its window class "TMinFrm" is what a second start of the player looks for.
#include "controls/MegaImage.h"
#include "controls/ZBKScrollerH.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TMinFrm : public TForm {
public:
    TMinFrm();
    ~TMinFrm() override;

    TImage *Imgfon, *ImgLeft, *ImgRigth;
    TLabel* Label3;
    TMegaImage *ImgPlayPause, *ImgStop, *ImgPrew, *ImgNext, *ImgPls, *ImgTray, *ImgNormal, *ImgMinimize, *ImgClose;
    TStaticText* StaticText1;
    TZBKScrollerH *SCRLtimeMIN, *SCRLvolumeMIN;

protected:
    void DoCreate() override;
};

extern TMinFrm* MinFrm;

inline constexpr TColor kMiniBackColor = RGB(175, 86, 90);  // $5A56AF
