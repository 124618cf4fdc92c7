/*
 * Checks which of six picture slots an image button shows as the mouse enters, presses, drags,
 * releases and leaves. Each slot is filled with its own flat colour, so reading one pixel of the
 * shown picture tells which slot it came from. Tables of mouse steps run through one dispatcher,
 * and the state carries over from step to step. Further tests cover the order of the events and
 * what handlers see when they are called.
 */
#include <gtest/gtest.h>

#include "controls/MegaImage.h"
#include "platform/vcl/Input.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using namespace controls_test;
using Lines = std::vector<std::string>;

// Must differ from every slot colour, or the design picture would be taken for a slot.
constexpr TColor kDesignColor = RGB(1, 2, 3);

// Slots 1 to 6 give a red of 40 to 240; a seventh would make 280 and wrap around in the byte.
TColor SlotColor(int k) { return RGB(uint8_t(40 * k), 10, 10); }

// A 30 x 20 button whose slots 1..6 hold one colour each (except `missing`), showing its design
// picture.
class Button {
public:
    explicit Button(TWinControl* parent, int missing = 0) : image(parent) {
        image.SetBounds(10, 10, 30, 20);
        TBitmap design = Filled(30, 20, kDesignColor);
        image.Picture().SetGraphic(&design);
        for (int k = 1; k <= 6; ++k) {
            // The skipped slot stays without a picture. The default 0 matches no slot, so all six
            // are filled.
            if (k == missing) continue;
            TBitmap slot = Filled(30, 20, SlotColor(k));
            image.Pictures(k)->SetGraphic(&slot);
        }
        // This alone swaps nothing: the design picture stays until a mouse step finds a filled
        // slot.
        image.ChangePictures = true;
    }
    // The slot shown (0: the design picture).
    int Shown() const {
        TColor c = QColorToColor(image.Picture().Graphic()->Image().pixelColor(0, 0));
        for (int k = 1; k <= 6; ++k)
            if (c == SlotColor(k)) return k;
        // Any colour that belongs to no slot ends here too, not just the design picture's.
        return 0;
    }
    TMegaImage image;
};

enum Action { Enter, PressLeft, PressRight, DragOut, ReleaseInside, ReleaseRight, ReleaseOutside, Leave };

// Points are relative to the 30 x 20 image: (5, 5) lies inside, and x 80 lies well outside.
void Do(TMegaImage& image, Action action) {
    TShiftState held = ssLeft;
    switch (action) {
        case Enter: SendHover(&image, {5, 5}); break;
        case PressLeft: SendMouseDown(&image, mbLeft, {5, 5}); break;
        case PressRight: SendMouseDown(&image, mbRight, {5, 5}); break;
        case DragOut: SendMouseMove(&image, {80, 5}, held); break;
        case ReleaseInside: SendMouseUp(&image, mbLeft, {5, 5}, held); break;
        case ReleaseRight: SendMouseUp(&image, mbRight, {5, 5}, ssRight); break;
        case ReleaseOutside: SendMouseUp(&image, mbLeft, {80, 5}, held); break;
        case Leave: SendMouseLeave(&image); break;
    }
}

// The expected slot is a base plus AddToNom: 2 for hover, 3 for pressed and NomPicRealVid for
// rest. With 3 and 1, hover is 5, pressed 6 and rest 4. If the slot is empty or does not exist,
// the picture shown before stays: with 5 added, hover asks for slot 7 and the design picture
// remains.
TEST(MegaImage, SlotShownAfterEachMouseStep) {
    struct Case {
        const char* name;
        int addToNom, nomPicRealVid, missing;
        std::vector<std::pair<Action, int>> steps;
    } cases[] = {
        {"play set", 0, 1, 0, {{Enter, 2}, {PressLeft, 3}, {ReleaseInside, 2}, {Leave, 1}}},
        {"pause set", 3, 1, 0, {{Enter, 5}, {PressLeft, 6}, {ReleaseInside, 5}, {Leave, 4}}},
        {"toggle on, released outside", 0, 2, 0, {{Enter, 2}, {PressLeft, 3}, {DragOut, 2}, {ReleaseOutside, 2}}},
        {"right button", 0, 1, 0, {{Enter, 2}, {PressRight, 3}, {ReleaseRight, 2}}},
        {"hover never loaded", 0, 1, 2, {{Enter, 0}, {Leave, 1}, {Enter, 1}, {PressLeft, 3}}},
        {"A-B mark at 1", 1, 1, 0, {{Enter, 3}, {PressLeft, 4}, {ReleaseInside, 3}, {Leave, 2}}},
        {"no such slot", 5, 2, 0, {{Enter, 0}, {PressLeft, 0}, {ReleaseInside, 0}, {Leave, 0}}},
    };
    TestForm form;
    for (const Case& c : cases) {
        // A new button for each case, so every case starts from the design picture.
        Button button(&form, c.missing);
        button.image.AddToNom = c.addToNom;
        button.image.NomPicRealVid = c.nomPicRealVid;
        for (const auto& [action, slot] : c.steps) {
            Do(button.image, action);
            EXPECT_EQ(button.Shown(), slot) << c.name << " step " << action;
        }
    }
}

TEST(MegaImage, WithoutChangePicturesOnlyTheEventsFire) {
    TestForm form;
    Button button(&form);
    TMegaImage& image = button.image;
    image.ChangePictures = false;
    EventLog log;
    image.OnMouseEnter = [&](TObject* sender) { log.Add(sender == &image ? "enter" : "?"); };
    image.OnMouseExit = [&](TObject* sender) { log.Add(sender == &image ? "exit" : "?"); };
    image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { log.Add("down"); };
    image.OnClick = [&](TObject*) { log.Add("click"); };
    image.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { log.Add("up"); };
    for (Action action : {Enter, PressLeft, ReleaseInside, Leave}) {
        Do(image, action);
        EXPECT_EQ(button.Shown(), 0) << action;
    }
    // The click arrives between press and release, so a click handler runs before the release
    // handler.
    EXPECT_EQ(log.Take(), (Lines{"enter", "down", "click", "up", "exit"}));
}

TEST(MegaImage, HandlersSeeTheSwappedPictureAndSlotsAreOwnCopies) {
    TestForm form;
    Button button(&form);
    std::vector<int> seen;
    button.image.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { seen.push_back(button.Shown()); };
    button.image.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { seen.push_back(button.Shown()); };
    SendClick(&button.image, {5, 5});
    // A release right on the right and bottom edge counts as inside (the pointer then leaves).
    SendMouseDown(&button.image, mbLeft, {5, 5});
    // The last pixel is (29, 19), so this point is one past it. The release handler sees hover
    // slot 2; an outside release would show resting slot 1.
    SendMouseUp(&button.image, mbLeft, {30, 20}, ssLeft);
    // Press then release, twice: the handlers run after the swap and so read 3 and 2.
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 3, 2}));
    EXPECT_EQ(button.Shown(), 1);
    // Showing copies: drawing on the shown picture leaves the slot alone.
    button.image.Picture().Bitmap().Canvas().SetPixel(0, 0, clWhite);
    EXPECT_EQ(QColorToColor(button.image.Pictures(2)->Graphic()->Image().pixelColor(0, 0)), SlotColor(2));
    // Slots are numbered 1 to 6; other numbers give null, which a caller must expect.
    EXPECT_EQ(button.image.Pictures(0), nullptr);
    EXPECT_EQ(button.image.Pictures(7), nullptr);
}

}  // namespace
