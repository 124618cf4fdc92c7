#pragma once
// The options window. The options live in its controls, which the other windows read when they
// need a value. Holds the controls of the playlist view, the start-up playlist option, the
// engine choice and the quick-play intervals, at their defaults.
#include <array>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSorvekPreferences : public TForm {
public:
    TSorvekPreferences();
    ~TSorvekPreferences() override;

    TGroupBox* GroupEngine;
    TRadioButton *En_Bass, *En_Fmod, *En_Apollo;
    TEdit* gPath_Apollo;
    TRadioGroup* O_Run_Playlist;
    TGroupBox* GroupPlaylist;
    TLabel* Playlist_F_P_Color;
    TRadioButton *Name_PlayList_T, *Name_PlayList_A_T;
    TCheckBox* PlayList_Indexin;
    TEdit *Interval_Pos_1, *Interval_Pos_2, *Interval_Pos_3, *Interval_Len_1, *Interval_Len_2, *Interval_Len_3;
};

extern TSorvekPreferences* SorvekPreferences;

// The colour of the playing line, the options' default.
inline constexpr TColor kPlayingLineColor = 9369512;  // $8EF7A8
