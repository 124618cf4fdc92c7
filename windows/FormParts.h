#pragma once
// Small helpers the player's forms share to make their components.
#include <string>
#include <string_view>

#include "controls/CListBox.h"
#include "controls/MegaImage.h"
#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "windows/DesignPictures.h"
#include "windows/WindowLayouts.h"

// A component of type T on parent, named, at its place in the window's table.
template <class T, size_t N>
T* PlaceControl(TWinControl* parent, const std::array<TPlace, N>& table, std::string_view name) {
    auto* control = new T(parent);
    control->SetName(std::string(name));
    const TPlace place = PlaceIn(table, name);
    control->SetBounds(place.Left, place.Top, place.Width, place.Height);
    return control;
}

// An image at its place showing a design picture (by default the one of its own name).
template <size_t N>
TImage* PlaceDesignImage(TWinControl* parent, const std::array<TPlace, N>& table, std::string_view name,
                         std::string_view picture = {}) {
    TImage* image = PlaceControl<TImage>(parent, table, name);
    TBitmap design = DesignPicture(picture.empty() ? name : picture);
    image->Picture().SetGraphic(&design);
    return image;
}

// An image button at its place, with its hint (none when empty).
template <size_t N>
TMegaImage* PlaceButton(TWinControl* parent, const std::array<TPlace, N>& table, std::string_view name,
                        const std::string& hint, bool changePictures = true) {
    TMegaImage* button = PlaceControl<TMegaImage>(parent, table, name);
    button->ChangePictures = changePictures;
    button->SetHint(hint);
    button->SetShowHint(!hint.empty());
    return button;
}

// A list's scroll maximum: its lines less the lines that fit, plus 1 (0 or less for short lists).
int32_t ScrollMaximum(const TCListBox& box);

// A pop-up menu of a form, and its items (appended to a menu or under an item), named.
TPopupMenu* Menu(TForm* form, std::string_view name);
TMenuItem* Item(TMenuItem* parent, std::string_view name, const std::string& caption);
TMenuItem* Item(TPopupMenu* menu, std::string_view name, const std::string& caption);
// Of a pair of menu items, the chosen one checked and the other unchecked; false, changing
// nothing, when the chosen one is checked already.
bool CheckInsteadOf(TMenuItem* chosen, TMenuItem* other);

// Shows a button's picture slot, unless the slot is empty.
void ShowSlot(TMegaImage& button, int slot);

// A named component of type T without a place of its own.
template <class T>
T* NamedControl(TWinControl* parent, std::string_view name) {
    auto* control = new T(parent);
    control->SetName(std::string(name));
    return control;
}

// A named component of type T at a place on parent, with its caption unless empty.
template <class T>
T* Make(TWinControl* parent, std::string_view name, int left, int top, int width, int height,
        const std::string& caption = {}) {
    T* control = NamedControl<T>(parent, name);
    control->SetBounds(left, top, width, height);
    if (!caption.empty()) control->SetCaption(caption);
    return control;
}

// A list bar or slider: vertical, on black, with the range and large step given.
void SetUpVerticalBar(TZBKScrollerVr& bar, int max, int position, TTrk largeChange);

// Cuts the form to the rounded rectangle from (left, top) to (right, bottom), 5 x 5 corners.
void SetRoundedRegion(TForm& form, int left, int top, int right, int bottom);

// A stay-on-top form that raises the stay-on-top forms when it is shown or activated (never
// from a paint, so two overlapping ones cannot raise each other in turn).
void KeepTopMostsRaised(TForm& form);

// A borderless form of the player.
void MakeBorderless(TForm& form, TColor color);

// The skin folder below the start folder.
std::string SkinFolderOf(const std::string& startFolder);
