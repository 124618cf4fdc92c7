#pragma once
// What the control tests share: a picture source of their own and pixel reading.
#include <QImage>
#include <QWidget>

#include "controls/PictureSource.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace controls_test {

// The four stripes of the list bars' track, left to right.
inline const TColor kStripes[4] = {RGB(0x9B, 0x59, 0x5D), RGB(0x5B, 0x1D, 0x20), RGB(0x50, 0x15, 0x17),
                                   RGB(0x40, 0x0C, 0x0E)};
inline constexpr TColor kThumbColor = RGB(0xC0, 0x30, 0x38);
inline constexpr TColor kPlaySquare = RGB(40, 90, 250);
inline constexpr TColor kPauseSquare = clYellow;

inline TBitmap Filled(int width, int height, TColor color) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(ColorToQColor(color));
    return TBitmap(image);
}

// A 16 x 17 mark on pure red with a 6 x 6 square of `square` at (5, 5).
inline TBitmap Mark(TColor square) {
    QImage image(16, 17, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(255, 0, 0));
    for (int y = 5; y < 11; ++y)
        for (int x = 5; x < 11; ++x) image.setPixelColor(x, y, ColorToQColor(square));
    return TBitmap(image);
}

// A 4 x 15 striped track, a 10 x 63 thumb and two marks, registered while the object lives.
class TestPictures : public TPictureSource {
public:
    TestPictures() {
        QImage track(4, 15, QImage::Format_ARGB32_Premultiplied);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 15; ++y) track.setPixelColor(x, y, ColorToQColor(kStripes[x]));
        TBitmap trackBitmap(track);
        this->track.SetGraphic(&trackBitmap);
        SetThumb(10, 63);
        TBitmap playMark = Mark(kPlaySquare), pauseMark = Mark(kPauseSquare);
        play.SetGraphic(&playMark);
        pause.SetGraphic(&pauseMark);
        RegisterPictureSource(this);
    }
    ~TestPictures() override { RegisterPictureSource(nullptr); }
    void SetThumb(int width, int height) {
        TBitmap bitmap = Filled(width, height, kThumbColor);
        thumb.SetGraphic(&bitmap);
    }
    const TPicture& TrackPicture() const override { return track; }
    const TPicture& ThumbPicture() const override { return thumb; }
    const TPicture& PlayPicture() const override { return play; }
    const TPicture& PausePicture() const override { return pause; }

    TPicture track, thumb, play, pause;
};

inline QImage Grab(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }
inline TColor PixelAt(const QImage& image, int x, int y) { return QColorToColor(image.pixelColor(x, y)); }

}  // namespace controls_test
