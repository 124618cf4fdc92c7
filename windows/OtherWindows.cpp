/*
 * Builds the scan, copy and welcome windows as fixed-size dialogs. Each class has a global
 * pointer, which its destructor clears if it still refers to that instance. The copy window holds
 * three groups of naming choices and a field for the destination path.
 */
#include "windows/OtherWindows.h"

#include "windows/FormParts.h"

TSorvekTagFinder* SorvekTagFinder = nullptr;
TForm2* Form2 = nullptr;
TWelcome* Welcome = nullptr;

TSorvekTagFinder::TSorvekTagFinder() : TForm("TSorvekTagFinder") {
    SetName("SorvekTagFinder");
    SetBorderStyle(bsDialog);
    SetCaption("Sorvek Tag Finder");
    SetBounds(0, 0, 520, 420);
}

TSorvekTagFinder::~TSorvekTagFinder() {
    if (SorvekTagFinder == this) SorvekTagFinder = nullptr;
}

namespace {

TRadioGroup* NamingGroup(TForm2* form, const char* name, int top, const char* caption,
                         const std::vector<std::string>& items, int itemIndex) {
    auto* group = NamedControl<TRadioGroup>(form, name);
    // The height follows the number of items: two give 22 + 40 = 62. The group at 10 thus ends at
    // 72, before the next at 80, so adding an item means checking the positions below.
    group->SetBounds(10, top, 380, 22 + 20 * int(items.size()));
    group->SetCaption(caption);
    group->SetItems(items);
    group->SetItemIndex(itemIndex);
    return group;
}

}  // namespace

TForm2::TForm2() : TForm("TForm2") {
    SetName("Form2");
    SetBorderStyle(bsDialog);
    SetCaption("Copying files from the Playlist");
    SetBounds(0, 0, 410, 460);
    S_Copy_Artist = NamingGroup(this, "S_Copy_Artist", 10, "Artist - Name of a directory", {"Artist from TAG", "None"}, 0);
    // Items are counted from 0, so 1 preselects the directory with year and album; reordering the
    // items changes the default.
    S_Copy_Albom = NamingGroup(this, "S_Copy_Albom", 80, "Albom - Name of a directory",
                               {"Albom dir <= Albom (from TAG)", "Albom dir <= Year - Albom (from TAG)", "None"}, 1);
    S_Copy_Title = NamingGroup(this, "S_Copy_Title", 170, "Song - Name of a file",
                               {"Song file name <= Title (from TAG)", "Song file name <= \u2116 - Title (from TAG)",
                                "Song file name <= Artist - Title (from TAG)",
                                "Song file name <=\u2116 -  Artist - Title (from TAG)", "Song file name <= File name"},
                               2);
    ePath_Copy = NamedControl<TEdit>(this, "ePath_Copy");
    ePath_Copy->SetBounds(10, 300, 340, 21);
}

TForm2::~TForm2() {
    if (Form2 == this) Form2 = nullptr;
}

TWelcome::TWelcome() : TForm("TWelcome") {
    SetName("Welcome");
    SetBorderStyle(bsDialog);
    SetCaption("Welcome");
    SetBounds(0, 0, 420, 320);
}

TWelcome::~TWelcome() {
    if (Welcome == this) Welcome = nullptr;
}
