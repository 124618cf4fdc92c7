/*
 * Builds the first-start window from the welcome layout table and acts on what was ticked there.
 * The constructor creates the controls and wires three pictures: the background drags the window,
 * Image2 confirms and Image3 dismisses. Choices live only in the controls until Image2Click reads
 * them, so dismissing applies nothing. Confirming writes through SorvekPreferences and
 * SorvekTagFinder, so both windows must exist by then.
 */
#include "windows/Welcome1.h"

#include <filesystem>

#include "windows/FormParts.h"
#include "windows/IconCreater.h"
#include "windows/Main.h"
#include "windows/Sorvek_Preferences.h"
#include "windows/Sorvek_Tag_Finder.h"
#include "windows/WindowLayouts.h"

TWelcome* Welcome = nullptr;

namespace {

constexpr TColor kWellColor = RGB(0x0F, 0x0F, 0x12);
constexpr TColor kTextColor = RGB(0xC8, 0xC8, 0xCC);

// T is a radio button or a check box; the place found under name is relative to parent, so Special
// at 12, 8 inside Panel1 at 34, 170 appears at 46, 178 in the window.
template <class T>
T* Choice(TWinControl* parent, std::string_view name, const char* caption, bool checked) {
    T* box = PlaceControl<T>(parent, kWelcomeLayout, name);
    box->SetCaption(caption);
    box->SetColor(kWellColor);
    box->Font().SetColor(kTextColor);
    box->SetChecked(checked);
    return box;
}

TPanel* ChoicePanel(TWelcome* form, std::string_view name) {
    TPanel* panel = PlaceControl<TPanel>(form, kWelcomeLayout, name);
    panel->SetBevelOuter(bvNone);
    panel->SetColor(kWellColor);
    return panel;
}

}  // namespace

TWelcome::TWelcome() : TForm("TWelcome") {
    SetName("Welcome");
    MakeBorderless(*this, clBlack);
    SetCaption("Welcome");
    SetBounds(0, 0, kWelcomeWidth, kWelcomeHeight);
    SetPosition(poScreenCenter);
    Image1 = PlaceDesignImage(this, kWelcomeLayout, "Image1", "WelcomeImage1");
    // Radio buttons exclude each other within one parent, so each pair needs its own panel; with a
    // shared parent, picking a language would clear the layout choice.
    Panel1 = ChoicePanel(this, "Panel1");
    Special = Choice<TRadioButton>(Panel1, "Special", "Special", true);
    Classic = Choice<TRadioButton>(Panel1, "Classic", "Classic", false);
    Panel2 = ChoicePanel(this, "Panel2");
    Eng = Choice<TRadioButton>(Panel2, "Eng", "English", true);
    Rus = Choice<TRadioButton>(Panel2, "Rus", "Russian", false);
    Deckt = Choice<TCheckBox>(this, "Deckt", "DeskTop", true);
    Qlanch = Choice<TCheckBox>(this, "Qlanch", "Quick lanch", true);
    Start = Choice<TCheckBox>(this, "Start", "Start menu", true);
    Image2 = PlaceDesignImage(this, kWelcomeLayout, "Image2", "WelcomeImage2");
    Image3 = PlaceDesignImage(this, kWelcomeLayout, "Image3", "WelcomeImage3");
    SetRoundedRegion(*this, 0, 0, kWelcomeWidth, kWelcomeHeight);
    Image1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Image1MouseDown(s, b, sh, x, y); };
    Image2->OnClick = [this](TObject* sender) { Image2Click(sender); };
    Image3->OnClick = [this](TObject* sender) { Image3Click(sender); };
}

TWelcome::~TWelcome() {
    // The global is cleared only if it still points here, so destroying another instance leaves it
    // intact.
    if (Welcome == this) Welcome = nullptr;
}

void TWelcome::Image1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The press gave the mouse capture to this window; it must be released before the system's
    // move loop can take over the drag.
    ReleaseCapture();
    Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION);
}

void TWelcome::Image2Click(TObject*) {
    // Item 0 is Russian and item 1 English, the reverse of the order of the buttons here.
    SorvekPreferences->GLanguage->SetItemIndex(Rus->Checked() ? 0 : 1);
    SorvekPreferences->Art_Pnl_Distribution->SetItemIndex(Special->Checked() ? 0 : 1);
    const std::filesystem::path folder = AppDir;
    const std::string program = (folder / kProgramFileName).string();
    const std::string icon = (folder / kProgramIconFileName).string();
    auto shortcut = [&](uint8_t location, const std::string& subFolder) {
        CreateShortcut(program, location, subFolder, "", "", "Sorvek", icon);
    };
    if (Deckt->Checked()) shortcut(slDesktop, "");
    if (Qlanch->Checked()) shortcut(slQuickLaunch, "");
    // Only this location takes its target from the folder argument; the other two pass it empty.
    if (Start->Checked()) shortcut(slGivenFolder, GetProgramsFolder());
    Hide();
    OpenHelpPage();
    ShowInFront(SorvekTagFinder);
}

void TWelcome::Image3Click(TObject*) { Hide(); }
