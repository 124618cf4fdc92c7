#pragma once
// The mini window: the compact bar with the transport, seek and volume bars, the times and the
// scrolling title. Its window class "TMinFrm" is what a second start of the player looks for.
// It owns no playback state: every action goes to the main window's transport.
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
    // Outside the window's shape; they never take the focus.
    TScrollBar *SCRLtimeMIN1, *SCRLvolumeMIN1;

    void ImgPlayPauseClick(TObject* Sender);
    // Stop, previous and next act only on a playlist with tracks.
    void ImgStopClick(TObject* Sender);
    void ImgPrewClick(TObject* Sender);
    void ImgNextClick(TObject* Sender);
    // Shows the list window below the time text, or hides it.
    void ImgPlsClick(TObject* Sender);
    void ImgTrayClick(TObject* Sender);
    void ImgNormalClick(TObject* Sender);
    void ImgCloseClick(TObject* Sender);
    void SCRLtimeMINChange(TObject* Sender, int ScrollPos);
    void SCRLtimeMINMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SCRLvolumeMINChange(TObject* Sender, int ScrollPos);
    void SCRLvolumeMIN1Scroll(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos);
    // Sees every key first and drops none.
    void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    // Clicks on the window, the background and the time text hide the list window.
    void HideListClick(TObject* Sender);
    // Presses on the window, its ends, the title and the time text move the window; on the
    // background they also hide the list window.
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ImgfonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // The list window and this one hidden, and the player in the tray, to come back here.
    void GoToTray();
    // Seeks the engine to the seek bar and ends the drag.
    void CommitSeek();

protected:
    void DoCreate() override;

private:
    void BindEvents();
};

extern TMinFrm* MinFrm;

inline constexpr TColor kMiniBackColor = RGB(175, 86, 90);  // $5A56AF
