/*
 * Declares the form whose controls hold the player's settings. The four library panels have
 * identical option groups, kept as slots of one array, and reference members give the same
 * pointers their component names, so code can work by index or by name. IntervalEdits, ShareEdits
 * and ShareUpDowns gather the numeric controls into arrays for code that goes through them by
 * position. The private Build methods are split by page, with BuildPanelGroup returning one
 * panel's controls as a set.
 */
#pragma once
// The options window. The options live in its controls: the other windows read them when they
// need a value, and the configuration record stores them at exit.
#include <array>
#include <string>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "windows/ConfigRecord.h"

// A library panel's group: numbering, font, font colour and the double-click action.
struct TPanelOptionControls {
    // These pointers start as null, so a slot read before a set from BuildPanelGroup is stored in
    // it gives null pointers.
    TGroupBox* Group = nullptr;
    TGroupBox* FontGroup = nullptr;
    TGroupBox* ColorGroup = nullptr;
    TGroupBox* DblClickGroup = nullptr;
    TCheckBox* Indexin = nullptr;
    TLabel* Font = nullptr;
    TBitBtn* FontButton = nullptr;
    TLabel* FontColor = nullptr;
    TBitBtn* ColorButton = nullptr;
    // The double-click choice is held as which of these four buttons is checked; there is no
    // single number to read.
    TRadioButton* OnDb_E = nullptr;
    TRadioButton* OnDb_E_P = nullptr;
    TRadioButton* OnDb_A_P = nullptr;
    TRadioButton* OnDb_A = nullptr;
};

// The names of one panel group's components.
struct TPanelGroupNames {
    // Group boxes and buttons carry unrelated numbers, such as GroupBox3 and BitBtn7 for the left
    // panel, so each needs its own entry. The check box, labels and radio buttons differ between
    // panels only by a prefix such as Left_ or Song_.
    const char* Prefix;
    const char* Caption;
    const char* Group;
    const char* FontGroup;
    const char* ColorGroup;
    const char* DblClickGroup;
    const char* FontButton;
    const char* ColorButton;
};

// The array must stay declared before the reference members, because members are initialised in
// declaration order and the references bind to its elements. Its fixed size keeps those elements
// in place for the life of the form. The references also rule out assigning one form to another.
class TSorvekPreferences : public TForm {
    // The left, right, album and song panel groups; their components' names refer into them.
    std::array<TPanelOptionControls, 4> panels_;

public:
    TSorvekPreferences();
    ~TSorvekPreferences() override;

    // Unlike the panel slots, these plain pointers have no initialiser and must be assigned before
    // anything reads them.
    TTreeView* TreeView1;
    TPageControl* PageControl1;
    TTabSheet *oGeneral, *oLoadpleer, *oArtistPanel, *oAtherPanels, *oQuickPlay, *TabSheet1, *About;

    // General
    TGroupBox *GroupBox15, *GroupBox35, *GroupBox38, *GroupBox39;
    TRadioButton *En_Bass, *En_Fmod, *En_Apollo, *En_Foobar;
    TEdit *gPath_Apollo, *gPath_Foobar;
    TBitBtn *BitBtn20, *BitBtn21;
    TButton* Button1;
    TRadioGroup* GLanguage;

    // Loading Pleer
    TRadioGroup* O_Run_Playlist;
    TGroupBox *GroupBox13, *GroupBox14;
    TCheckBox* O_Run_Refresh;
    TRadioGroup *O_Run_Position, *O_Run_Size, *O_Run_Kiind, *O_Run_Volume;
    TEdit* O_Run_NM_Vol;
    TUpDown* O_Run_NM_Vol_UD;
    TCheckBox* O_Run_ScanAndClearLibrury;

    // Artist Panel
    TRadioGroup *Art_Pnl_Distribution, *Art_Pnl_Orientation;
    // Each name is a reference to a pointer in slot 0, so assigning either one changes both:
    // Left_Indexin and PanelOptions(0).Indexin are the same pointer.
    TGroupBox *&GroupBox3 = panels_[0].Group, *&GroupBox29 = panels_[0].FontGroup, *&GroupBox30 = panels_[0].ColorGroup,
              *&GroupBox6 = panels_[0].DblClickGroup;
    TCheckBox*& Left_Indexin = panels_[0].Indexin;
    TLabel *&Left_Font = panels_[0].Font, *&Left_F_Color = panels_[0].FontColor;
    TBitBtn *&BitBtn7 = panels_[0].FontButton, *&BitBtn8 = panels_[0].ColorButton;
    TRadioButton *&Left_OnDb_E = panels_[0].OnDb_E, *&Left_OnDb_E_P = panels_[0].OnDb_E_P,
                 *&Left_OnDb_A_P = panels_[0].OnDb_A_P, *&Left_OnDb_A = panels_[0].OnDb_A;
    TGroupBox *&GroupBox2 = panels_[1].Group, *&GroupBox32 = panels_[1].FontGroup, *&GroupBox33 = panels_[1].ColorGroup,
              *&GroupBox7 = panels_[1].DblClickGroup;
    TCheckBox*& Right_Indexin = panels_[1].Indexin;
    TLabel *&Right_Font = panels_[1].Font, *&Right_F_Color = panels_[1].FontColor;
    TBitBtn *&BitBtn4 = panels_[1].FontButton, *&BitBtn5 = panels_[1].ColorButton;
    TRadioButton *&Right_OnDb_E = panels_[1].OnDb_E, *&Right_OnDb_E_P = panels_[1].OnDb_E_P,
                 *&Right_OnDb_A_P = panels_[1].OnDb_A_P, *&Right_OnDb_A = panels_[1].OnDb_A;
    // Ather Panels
    TGroupBox *&GroupBox8 = panels_[2].Group, *&GroupBox23 = panels_[2].FontGroup, *&GroupBox24 = panels_[2].ColorGroup,
              *&GroupBox9 = panels_[2].DblClickGroup;
    // Slot 2 is the album panel, after left (0) and right (1); song follows as 3. The names bind
    // to fixed indexes, so reordering the slots means changing every binding.
    TCheckBox*& Albom_Indexin = panels_[2].Indexin;
    TLabel *&Albom_Font = panels_[2].Font, *&Albom_F_Color = panels_[2].FontColor;
    TBitBtn *&BitBtn11 = panels_[2].FontButton, *&BitBtn12 = panels_[2].ColorButton;
    TRadioButton *&Albom_OnDb_E = panels_[2].OnDb_E, *&Albom_OnDb_E_P = panels_[2].OnDb_E_P,
                 *&Albom_OnDb_A_P = panels_[2].OnDb_A_P, *&Albom_OnDb_A = panels_[2].OnDb_A;
    TGroupBox *&GroupBox1 = panels_[3].Group, *&GroupBox26 = panels_[3].FontGroup, *&GroupBox27 = panels_[3].ColorGroup,
              *&GroupBox10 = panels_[3].DblClickGroup;
    TCheckBox*& Song_Indexin = panels_[3].Indexin;
    TLabel *&Song_Font = panels_[3].Font, *&Song_F_Color = panels_[3].FontColor;
    TBitBtn *&BitBtn1 = panels_[3].FontButton, *&BitBtn2 = panels_[3].ColorButton;
    TRadioButton *&Song_OnDb_E = panels_[3].OnDb_E, *&Song_OnDb_E_P = panels_[3].OnDb_E_P,
                 *&Song_OnDb_A_P = panels_[3].OnDb_A_P, *&Song_OnDb_A = panels_[3].OnDb_A;
    // The playlist's controls are plain members, not a fifth slot, so a loop over the panels
    // misses them. PanelOptions(4) throws std::out_of_range, and so does -1, which becomes a huge
    // size_t.
    TGroupBox *GroupBox4, *GroupBox18, *GroupBox19, *GroupBox20, *GroupBox22;
    TLabel *Playlist_Font, *Playlist_F_Color, *Playlist_F_P_Color;
    TBitBtn *BitBtn15, *BitBtn13, *BitBtn10;
    TRadioButton *Name_PlayList_T, *Name_PlayList_A_T;
    TCheckBox* PlayList_Indexin;

    // Quick Play
    TGroupBox* GroupBox16;
    TLabel *Label15, *Label14;
    TEdit *Interval_Pos_1, *Interval_Pos_2, *Interval_Pos_3, *Interval_Len_1, *Interval_Len_2, *Interval_Len_3;

    // Shuffle
    TGroupBox* GroupBox36;
    TLabel *Label1, *Label2, *Label3, *Label5, *Label6;
    TEdit *S_All, *S_Rus_A, *S_Eng_A, *S_A_Art, *S_A_Alb;
    TUpDown *UpDown1, *UpDown2, *UpDown3, *UpDown4, *UpDown5;

    // About
    TImage* Image1;
    TLabel *Label11, *Label12;

    TFontDialog* FontDialog1;
    TColorDialog* ColorDialog1;

    // The edits and up-downs in record order.
    std::array<TEdit*, kIntervalEdits> IntervalEdits() const;
    std::array<TEdit*, kShareEdits> ShareEdits() const;
    // Has the same length as ShareEdits, so one index can pick an edit and its up-down; keep both
    // arrays in the same order.
    std::array<TUpDown*, kShareEdits> ShareUpDowns() const;
    // The groups of the left, right, album and song panels.
    const TPanelOptionControls& PanelOptions(int panel) const { return panels_.at(size_t(panel)); }

    // Handlers.
    void TreeView1Click(TObject* Sender);
    void En_BassClick(TObject* Sender);
    void En_FmodClick(TObject* Sender);
    void En_ApolloClick(TObject* Sender);
    void BitBtn20Click(TObject* Sender);
    void GLanguageClick(TObject* Sender);
    void Art_Pnl_DistributionClick(TObject* Sender);
    void Art_Pnl_OrientationClick(TObject* Sender);
    void Left_IndexinClick(TObject* Sender);
    void Right_IndexinClick(TObject* Sender);
    void PlaylistDisplayClick(TObject* Sender);
    void BitBtn10Click(TObject* Sender);
    void RecalcQuickPlay();
    // Key comes by reference because a VCL key-press handler drops a character by setting it to 0.
    void ShareKeyPress(TObject* Sender, TKeyChar& Key);
    void ShareExit(TObject* Sender);
    void ShareUpDownClick(TObject* Sender, TUDBtnType Button);
    void TabSheet1Show(TObject* Sender);

private:
    void BuildGeneral();
    void BuildLoading();
    void BuildArtistPanels();
    void BuildOtherPanels();
    void BuildQuickPlay();
    void BuildShuffle();
    void BuildAbout();
    // Being static, it cannot reach the panel array; the caller has to store the returned set in
    // the right slot.
    static TPanelOptionControls BuildPanelGroup(TWinControl* page, int left, int top, const TPanelGroupNames& names);
    // Connects a font button and a colour button to a list box of the main window.
    void BindFontButtons(TBitBtn* fontButton, TLabel* fontLabel, TBitBtn* colorButton, TLabel* colorLabel,
                         int listBox);
    void ChooseEngine(const char* name);
    // Takes a plain TObject, so a handler can pass its Sender without a cast.
    int ShareIndex(TObject* control) const;
};

extern TSorvekPreferences* SorvekPreferences;

// The colour of the playing line, the options' default.
inline constexpr TColor kPlayingLineColor = 9369512;  // $8EF7A8
