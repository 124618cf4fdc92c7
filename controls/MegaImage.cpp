/*
 * Reacts to the mouse by copying one of the stored pictures into the shown one. Handlers compute a
 * slot from AddToNom and pass it to Swap before calling the base class. With AddToNom 3, hover is
 * slot 5 and pressed slot 6.
 */
#include "controls/MegaImage.h"

TMegaImage::TMegaImage(TWinControl* parent) : TImage(parent) {}

TPicture* TMegaImage::Pictures(int k) { return k >= 1 && k <= int(slots_.size()) ? &slots_[size_t(k - 1)] : nullptr; }

void TMegaImage::Swap(int k) {
    if (!ChangePictures) return;
    TPicture* slot = Pictures(k);
    // An empty slot leaves the present picture showing.
    if (slot && !slot->Empty()) Picture().Assign(*slot);
}

void TMegaImage::MouseEnter() {
    Swap(AddToNom + 2);
    TImage::MouseEnter();
}

void TMegaImage::MouseLeave() {
    Swap(RestingSlot());
    Fire(OnMouseExit, this);
    TImage::MouseLeave();
}

void TMegaImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    Swap(AddToNom + 3);
    TImage::MouseDown(button, shift, x, y);
}

void TMegaImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // A release outside returns to the resting picture; the far edges count as inside.
    bool inside = x >= 0 && x <= Width() && y >= 0 && y <= Height();
    Swap(inside ? AddToNom + 2 : RestingSlot());
    TImage::MouseUp(button, shift, x, y);
}

std::string TMegaImage::DescribeState() const {
    return TImage::DescribeState() + " AddToNom=" + std::to_string(AddToNom) +
           " NomPicRealVid=" + std::to_string(NomPicRealVid);
}
