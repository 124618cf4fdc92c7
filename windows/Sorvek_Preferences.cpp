#include "windows/Sorvek_Preferences.h"

#include <string_view>

#include "windows/FormParts.h"

TSorvekPreferences* SorvekPreferences = nullptr;

namespace {

template <class T>
T* At(TWinControl* parent, std::string_view name, int left, int top, int width, int height, const std::string& caption) {
    T* control = NamedControl<T>(parent, name);
    control->SetBounds(left, top, width, height);
    control->SetCaption(caption);
    return control;
}

}  // namespace

TSorvekPreferences::TSorvekPreferences() : TForm("TSorvekPreferences") {
    SetName("SorvekPreferences");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetCaption("Preferences");
    SetBounds(0, 0, 658, 503);

    GroupEngine = At<TGroupBox>(this, "GroupEngine", 180, 10, 220, 90, "Engine");
    En_Bass = At<TRadioButton>(GroupEngine, "En_Bass", 10, 20, 90, 18, "Bass");
    En_Fmod = At<TRadioButton>(GroupEngine, "En_Fmod", 10, 40, 90, 18, "Fmod");
    En_Apollo = At<TRadioButton>(GroupEngine, "En_Apollo", 110, 20, 90, 18, "Apollo");
    gPath_Apollo = At<TEdit>(this, "gPath_Apollo", 180, 110, 300, 21, "");

    O_Run_Playlist = At<TRadioGroup>(this, "O_Run_Playlist", 180, 140, 300, 90, "PlayList");
    O_Run_Playlist->SetItems({"Load Current PlayList and Play Song", "Load Current PlayList", "Load empty PlayList"});
    O_Run_Playlist->SetItemIndex(0);

    GroupPlaylist = At<TGroupBox>(this, "GroupPlaylist", 180, 240, 300, 110, "PlayList Panel");
    Playlist_F_P_Color = At<TLabel>(GroupPlaylist, "Playlist_F_P_Color", 10, 20, 60, 16, "");
    Playlist_F_P_Color->SetAutoSize(false);
    Playlist_F_P_Color->SetColor(kPlayingLineColor);
    Name_PlayList_T = At<TRadioButton>(GroupPlaylist, "Name_PlayList_T", 10, 44, 120, 18, "Title");
    Name_PlayList_A_T = At<TRadioButton>(GroupPlaylist, "Name_PlayList_A_T", 140, 44, 140, 18, "Artist - Title");
    Name_PlayList_T->SetChecked(true);
    PlayList_Indexin = At<TCheckBox>(GroupPlaylist, "PlayList_Indexin", 10, 70, 200, 18, "Indexing of items");
    PlayList_Indexin->SetChecked(true);

    struct Interval {
        TEdit*& edit;
        const char* name;
        const char* value;
    };
    int row = 0;
    for (const Interval& i : {Interval{Interval_Pos_1, "Interval_Pos_1", "0"}, Interval{Interval_Pos_2, "Interval_Pos_2", "33"},
                              Interval{Interval_Pos_3, "Interval_Pos_3", "66"}, Interval{Interval_Len_1, "Interval_Len_1", "4"},
                              Interval{Interval_Len_2, "Interval_Len_2", "7"}, Interval{Interval_Len_3, "Interval_Len_3", "7"}}) {
        i.edit = At<TEdit>(this, i.name, 180 + (row / 3) * 80, 370 + (row % 3) * 26, 60, 21, i.value);
        ++row;
    }
}

TSorvekPreferences::~TSorvekPreferences() {
    if (SorvekPreferences == this) SorvekPreferences = nullptr;
}
