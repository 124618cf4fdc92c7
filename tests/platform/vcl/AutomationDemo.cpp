// A small form with several controls, for the end-to-end automation test.
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// A modal dialog with one button.
class TAboutForm : public TForm {
public:
    TAboutForm() : TForm("TAboutForm") {
        SetName("AboutForm");
        SetCaption("About");
        SetBorderStyle(bsDialog);
        SetBounds(150, 150, 200, 80);
        auto* ok = new TButton(this);
        ok->SetName("Ok");
        ok->SetCaption("OK");
        ok->SetBounds(60, 30, 80, 25);
        // Clicking a button with a modal result closes the dialog, and ShowModal returns that
        // value to the About handler of TDemoForm.
        ok->ModalResult = mrOk;
    }
};

// Set by CreateForm in main. The About handler uses it unchecked, so the dialog must exist before
// the user can click.
TAboutForm* AboutForm = nullptr;

class TDemoForm : public TForm {
public:
    TDemoForm() : TForm("TDemoForm") {
        SetName("DemoForm");
        SetCaption("Automation demo");
        SetBorderStyle(bsSingle);
        SetBounds(100, 100, 420, 260);

        auto* header = Make<TPanel>("Header", 0, 0, 420, 32);
        header->SetColor(0x625DB4);
        header->SetBevelOuter(bvNone);
        header->Font().SetColor(clWhite);
        header->Font().SetStyle(fsBold);
        header->SetCaption("Sorvek controls");

        Title = Make<TLabel>("Title", 12, 44, 0, 0);
        Title->SetCaption("Type a number:");
        Number = Make<TEdit>("Number", 110, 40, 90, 22);
        // Setting key to 0 drops the character. '7' and backspace pass, while 'a', '-' and '.' do
        // not, so the text can be typed as plain digits only.
        Number->OnKeyPress = [](TObject*, TKeyChar& key) {
            if ((key < U'0' || key > U'9') && key != U'\b') key = 0;
        };
        Apply = Make<TButton>("Apply", 210, 39, 80, 24);
        Apply->SetCaption("Apply");
        // Result and Progress are created further down. That works because the handler reads the
        // members when it is clicked, after the constructor has filled them.
        Apply->OnClick = [this](TObject*) {
            Result->SetCaption("Applied " + Number->Text());
            Progress->SetProgress(Progress->Progress() + 25);
        };
        auto* about = Make<TSpeedButton>("About", 392, 6, 20, 20);
        about->SetCaption("?");
        about->SetFlat(true);
        about->Font().SetColor(clWhite);
        about->OnClick = [this](TObject*) {
            int result = AboutForm->ShowModal();
            Result->SetCaption("About closed with " + std::to_string(result));
        };
        Loop = Make<TCheckBox>("Loop", 300, 42, 110, 20);
        Loop->SetCaption("Repeat all");

        Kind = Make<TRadioGroup>("Kind", 12, 74, 150, 90);
        Kind->SetCaption("Engine");
        Kind->SetItems({"Bass", "Fmod", "Apollo"});
        Kind->SetItemIndex(0);

        Songs = Make<TListBox>("Songs", 172, 78, 236, 98);
        for (const char* song : {"01. Intro", "02. Night Drive", "03. Static", "04. Low Tide", "05. Outro"})
            Songs->Items().Add(song);
        // ItemIndex is below 0 when no song is selected, and Items() must not be indexed with
        // that.
        Songs->OnDblClick = [this](TObject*) {
            if (Songs->ItemIndex() >= 0) Result->SetCaption("Playing " + Songs->Items()[Songs->ItemIndex()]);
        };

        Result = Make<TLabel>("Result", 12, 190, 0, 0);
        Result->SetCaption("Ready");
        Result->Font().SetColor(clNavy);
        Progress = Make<TGauge>("Progress", 12, 214, 396, 22);
        Progress->ForeColor = 0x625DB4;

        auto* menu = new TPopupMenu(this);
        menu->SetName("SongMenu");
        Shuffle = new TMenuItem(menu);
        Shuffle->SetName("mShuffle");
        Shuffle->SetCaption("Shuffle");
        // The item switches its own check mark when clicked, so it needs no OnClick handler.
        Shuffle->AutoCheck = true;
        Songs->SetPopupMenu(menu);
    }

    // These pointers are set in the constructor, and the handlers reach the controls through them.
    // The header, the About button and the menu stay local there, as no handler needs them later.
    TLabel* Title;
    TEdit* Number;
    TButton* Apply;
    TCheckBox* Loop;
    TRadioGroup* Kind;
    TListBox* Songs;
    TLabel* Result;
    TGauge* Progress;
    TMenuItem* Shuffle;

private:
    // Creates a control with this form as its owner, so T needs a constructor that takes the form.
    // A width of 0 means "keep the control's own size": the Title label moves to 12, 44 and keeps
    // its width and height. The height passed is ignored in that case.
    template <typename T>
    T* Make(const std::string& name, int left, int top, int width, int height) {
        auto* control = new T(this);
        control->SetName(name);
        if (width > 0) control->SetBounds(left, top, width, height);
        else control->SetBounds(left, top, control->Width(), control->Height());
        return control;
    }
};

TDemoForm* DemoForm = nullptr;

}  // namespace

// The first form created becomes the main form, so DemoForm has to come before AboutForm. Both
// must exist before Run starts handling clicks.
int main(int argc, char** argv) {
    Application.Initialize(argc, argv);
    Application.Title = "Automation demo";
    Application.CreateForm(DemoForm);
    Application.CreateForm(AboutForm);
    return Application.Run();
}
