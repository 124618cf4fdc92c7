/*
 * Helpers behind the forms' construction and skins. They work only on the objects passed in and
 * keep no state between calls. Every new menu or item is given its parent as owner.
 */
#include "windows/FormParts.h"

#include <filesystem>

#include "platform/vcl/Canvas.h"
#include "windows/PanelTables.h"

void SetUpVerticalBar(TZBKScrollerVr& bar, int max, int position, TTrk largeChange) {
    bar.SetKind(tbVertical);
    bar.SetColor(clBlack);
    bar.SetMax(max);
    bar.SetPosition(position);
    bar.SetLargeChange(largeChange);
}

TPopupMenu* Menu(TForm* form, std::string_view name) {
    auto* menu = new TPopupMenu(form);
    menu->SetName(std::string(name));
    return menu;
}

TMenuItem* Item(TMenuItem* parent, std::string_view name, const std::string& caption) {
    auto* item = new TMenuItem(parent);
    item->SetName(std::string(name));
    item->SetCaption(caption);
    return item;
}

TMenuItem* Item(TPopupMenu* menu, std::string_view name, const std::string& caption) {
    return Item(menu->Items(), name, caption);
}

// True means that the choice changed, so a caller can skip its work when the checked item is
// picked again.
bool CheckInsteadOf(TMenuItem* chosen, TMenuItem* other) {
    if (chosen->Checked()) return false;
    chosen->SetChecked(true);
    other->SetChecked(false);
    return true;
}

// A slot without a picture leaves the button showing what it had.
void ShowSlot(TMegaImage& button, int slot) {
    const TPicture* picture = button.Pictures(slot);
    if (picture && !picture->Empty()) button.Picture().Assign(*picture);
}

void SetRoundedRegion(TForm& form, int left, int top, int right, int bottom) {
    form.SetRegion(CreateRoundRectRgn(left, top, right, bottom, 5, 5));
}

void MakeBorderless(TForm& form, TColor color) {
    form.SetBorderStyle(bsNone);
    form.SetColor(color);
}

std::string SkinFolderOf(const std::string& startFolder) {
    return (std::filesystem::path(startFolder) / "Pictures").string();
}

// Both events get the same handler, which replaces one set earlier; a form that assigns OnShow or
// OnActivate afterwards loses the raising for that event.
void KeepTopMostsRaised(TForm& form) {
    form.OnShow = form.OnActivate = [](TObject*) { Application.RestoreTopMosts(); };
}

// The result follows the box's present height and line count, so ask again after either changes.
int32_t ScrollMaximum(const TCListBox& box) {
    return PanelScrollMaximum(box.Items().Count(), box.Height(), box.ItemHeight());
}
