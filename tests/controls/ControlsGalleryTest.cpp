// Renders every skinned control on one dark form into controls_gallery.png (and a three times
// enlarged copy) in the build folder, for people to look at.
#include <gtest/gtest.h>

#include <QPainter>
#include <memory>

#include "controls/CListBox.h"
#include "controls/ControlPictures.h"
#include "controls/MegaImage.h"
#include "controls/ZBKScrollerH.h"
#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/Input.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace controls_test;

constexpr TColor kBackground = RGB(24, 10, 12);
// The main window's top bar and the bars on it.
constexpr TColor kTopBar = 0x625DB4;
constexpr TColor kBand = RGB(110, 36, 42);
constexpr TColor kThumb = RGB(70, 22, 27);

// The main window's four hidden images, holding the pictures drawn in code.
struct HiddenImages {
    // The images are built first and filled in the body; the source is registered only once all
    // four hold their pictures.
    explicit HiddenImages(TWinControl* parent) : track(parent), thumb(parent), play(parent), pause(parent) {
        const TBitmap pictures[] = {ScrollTrackPicture(), ScrollThumbPicture(), PlayMarkPicture(), PauseMarkPicture()};
        TImage* images[] = {&track, &thumb, &play, &pause};
        // Index i pairs a picture with its image, so both arrays must keep the same order: track,
        // thumb, play, pause.
        for (int i = 0; i < 4; ++i) {
            images[i]->Picture().SetGraphic(&pictures[i]);
            images[i]->Hide();
        }
        RegisterPictureSource(&source);
    }
    // The destructor body runs before the members are destroyed, so the registered pointer is
    // withdrawn while the source still exists.
    ~HiddenImages() { RegisterPictureSource(nullptr); }
    // These must stay declared before the source: members are initialised in declaration order,
    // and the source is built from these four.
    TImage track, thumb, play, pause;
    TImagePictureSource source{track, thumb, play, pause};
};

// A button picture: a dark-red rounded face with a play symbol, lit by `light`.
TBitmap ButtonFace(int width, int height, double light) {
    // The light shifts the gradient's channels: 1.0 gives a top red of 120 + 80 = 200, and -0.6
    // gives 120 - 48 = 72. Below about -1.1 the green would turn negative, which QColor does not
    // accept.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the fill also makes the corners outside the rounded
    // face match the form.
    image.fill(ColorToQColor(kBackground));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, height);
    fill.setColorAt(0, QColor(int(120 + 80 * light), int(34 + 30 * light), int(40 + 30 * light)));
    fill.setColorAt(1, QColor(int(60 + 40 * light), 14, 18));
    p.setBrush(fill);
    p.setPen(QPen(QColor(20, 4, 6), 1));
    // The half-pixel inset centres the one-pixel pen on pixel centres, so the straight edges stay
    // sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, width - 1, height - 1), 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 228, 228));
    double cx = width / 2.0, cy = height / 2.0;
    // A triangle around the middle: a 40 x 26 face gets the corners (16, 7), (16, 19) and (26,
    // 13).
    p.drawPolygon(QPolygonF({QPointF(cx - 4, cy - 6), QPointF(cx - 4, cy + 6), QPointF(cx + 6, cy)}));
    // The painter has to let go of the image before the image is handed on.
    p.end();
    return TBitmap(image);
}

void Style(TZBKScrollerH& bar, TColor color, TColor band, TColor thumb) {
    bar.SetColor(color);
    bar.SetColorBand(band);
    bar.SetColorThumb(thumb);
    bar.Font().SetName("Verdana");
    bar.Font().SetHeight(-10);
    bar.Font().SetStyle(fsBold);
    bar.Font().SetColor(RGB(0xF2, 0xE0, 0xE0));
}

// Declaration order matters: the hidden images come after the form and before the controls. Locals
// are destroyed in reverse, so the controls go first, then the picture source and its images, and
// the form last.
TEST(ControlsGallery, RendersEveryControlIntoAPicture) {
    TestForm form;
    form.SetBounds(40, 40, 600, 330);
    form.SetColor(kBackground);
    HiddenImages hidden(&form);

    // Seek and volume bars of the main window, the mini window's pair, a vertical bar.
    TZBKScrollerH seek(&form), volume(&form), miniSeek(&form), miniVolume(&form), upright(&form);
    seek.SetThumbSize(44);
    seek.SetBounds(16, 16, 300, 21);
    Style(seek, kTopBar, kBand, kThumb);
    seek.Vkoef = 0;
    seek.SetMax(245);
    seek.SetPosition(83);
    volume.SetBounds(330, 16, 140, 21);
    Style(volume, kTopBar, kBand, kThumb);
    volume.Vkoef = 0.1;
    // The maximum goes before the position. A scroll model starts with the range 0 to 100 and
    // would cut 640 down to 100.
    volume.SetMax(1000);
    volume.SetPosition(640);
    for (TZBKScrollerH* mini : {&miniSeek, &miniVolume}) {
        mini->SetColor(0x5A56AF);
        mini->SetColorBand(0x5A56AF);
        // These bars are 8 and 9 pixels high, too low for a readable caption.
        mini->SetThumbShowText(false);
    }
    miniSeek.SetBounds(16, 50, 141, 8);
    miniSeek.SetColorThumb(0x404040);
    miniSeek.SetPosition(40);
    miniVolume.SetBounds(16, 60, 141, 9);
    miniVolume.SetColorThumb(clBlack);
    miniVolume.SetMax(1000);
    miniVolume.SetPosition(700);
    upright.SetBounds(560, 16, 21, 140);
    Style(upright, kTopBar, kBand, kThumb);
    upright.SetKind(tbVertical);
    upright.SetPosition(30);

    // The equalizer's sliders.
    TPanel equalizer(&form);
    equalizer.SetBounds(180, 46, 360, 124);
    equalizer.SetBevelOuter(bvNone);
    equalizer.SetColor(clBlack);
    equalizer.SetCaption("");
    const int gains[16] = {6, 8, 9, 7, 4, 1, -2, -3, -1, 2, 5, 8, 10, 9, 6, 3};
    std::vector<std::unique_ptr<TZBKScrollerVr>> sliders;
    for (int k = 0; k < 16; ++k) {
        // Held by pointer, so a growing vector moves only the pointers and each slider keeps its
        // address.
        auto slider = std::make_unique<TZBKScrollerVr>(&equalizer);
        slider->SetKind(tbVertical);
        slider->SetColor(clBlack);
        slider->SetBounds(30 + 18 * k, 8, 10, 108);
        slider->SetMax(30);
        // Turns a gain of -15 to 15 into a position of 30 to 0: gain 6 gives 9, and gain -3 gives
        // 18.
        slider->SetPosition(15 - gains[k]);
        sliders.push_back(std::move(slider));
    }

    // A playlist with its bar: the playing line marked, another line selected; a paused list.
    TCListBox playlist(&form), paused(&form);
    TZBKScrollerVr listBar(&form);
    for (TCListBox* list : {&playlist, &paused}) {
        list->SetColor(clBlack);
        list->SetItemHeight(16);
        list->Font().SetName("Verdana");
        list->Font().SetHeight(-11);
        list->Font().SetColor(RGB(0xD8, 0xC8, 0xC8));
    }
    playlist.SetBounds(16, 180, 300, 128);
    const char* titles[] = {"1. Night Drive", "2. Glass Harbour", "Copper Lanterns", "4. Slow Orbit",
                            "5. Paper Moons", "6. Northbound", "7. Static Bloom", "8. Last Ferry",
                            "9. Ember Road", "10. Quiet Hours"};
    for (const char* title : titles) playlist.Items().Add(title);
    // Marked and selected lines are kept apart, because a selected line is drawn in white and
    // would hide the mark colour.
    playlist.SetItemFont(2, 0x8EF7A8, clWhite, "Play");
    playlist.SetItemIndex(5);
    listBar.SetKind(tbVertical);
    listBar.SetColor(clBlack);
    listBar.SetBounds(318, 180, 10, 128);
    listBar.SetLargeChange(0);
    // The list shows 128 / 16 = 8 lines, so ten titles give a maximum of 10 - 8 + 1 = 3.
    listBar.SetMax(playlist.Items().Count() - 8 + 1);
    listBar.SetPosition(1);
    paused.SetBounds(340, 180, 200, 48);
    paused.Items().Add("1. Night Drive");
    paused.Items().Add("Glass Harbour");
    paused.Items().Add("3. Copper Lanterns");
    paused.SetItemFont(1, 0x8EF7A8, clWhite, "Pause");

    // Image buttons resting, hovered and pressed.
    std::vector<std::unique_ptr<TMegaImage>> buttons;
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_unique<TMegaImage>(&form);
        button->SetBounds(340 + 48 * i, 240, 40, 26);
        for (int k = 1; k <= 3; ++k) {
            // Slot 1 is the resting face at 0.3, slot 2 the bright hovered one, slot 3 the dark
            // pressed one.
            TBitmap face = ButtonFace(40, 26, k == 2 ? 1.0 : k == 3 ? -0.6 : 0.3);
            button->Pictures(k)->SetGraphic(&face);
        }
        // Slots are only swapped in by mouse events. The first button gets none, so its resting
        // face has to be set by hand.
        button->Picture().Assign(*button->Pictures(1));
        button->ChangePictures = true;
        buttons.push_back(std::move(button));
    }
    SendHover(buttons[1].get(), {5, 5});
    // Pressed without a release, so that the grab below catches the pressed face.
    SendMouseDown(buttons[2].get(), mbLeft, {5, 5});

    QImage image = form.grab().toImage();
    std::string file = (testsupport::BinaryDir() / "controls_gallery.png").string();
    std::string large = (testsupport::BinaryDir() / "controls_gallery_x3.png").string();
    ASSERT_TRUE(image.save(QString::fromStdString(file)));
    // Scaling without a mode repeats pixels instead of smoothing them, which keeps single pixels
    // visible: 600 x 330 becomes 1800 x 990.
    ASSERT_TRUE(image.scaled(image.size() * 3).save(QString::fromStdString(large)));
    // Ends the press begun above before the buttons are destroyed.
    SendMouseUp(buttons[2].get(), mbLeft, {5, 5});

    // The first slider's track shows the four stripes above its thumb.
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Form coordinates: panel 180 plus slider 30 plus 4 gives x 214 to 217, and 46 + 8 + 2 gives y
    // 56. The pictures come from the code-drawn set, so this compares them with the fixture's
    // stripe colours.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(rgb, 180 + 30 + 4 + x, 46 + 8 + 2), kStripes[x]) << x;
}

}  // namespace
