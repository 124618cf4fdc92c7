#pragma once
// The skinned button: an image with six picture slots that, when ChangePictures is on, shows
// the hover, pressed and resting pictures of the set in use as the mouse moves over it. Slots
// 1-3 are normal, hover and pressed; 4-6 the same for a second set (AddToNom 3). NomPicRealVid
// (1 or 2) is the resting picture of the set. It has no click logic of its own.
#include <array>
#include <string>

#include "controls/ControlTypes.h"
#include "platform/vcl/ExtCtrls.h"

class TMegaImage : public TImage {
public:
    explicit TMegaImage(TWinControl* parent);

    // Slot k (1..6), owned by the control; nullptr for any other k.
    TPicture* Pictures(int k);

    bool ChangePictures = false;
    int AddToNom = 0;
    int NomPicRealVid = 1;
    // OnMouseEnter fires on entering and OnMouseExit on leaving, whatever ChangePictures is.
    TOnMouseOutEvent OnMouseExit;

    std::string DescribeState() const override;

protected:
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // Shows slot k when pictures change, k is a slot and the slot holds a picture.
    void Swap(int k);
    int RestingSlot() const { return AddToNom + NomPicRealVid; }

    std::array<TPicture, 6> slots_;
};
