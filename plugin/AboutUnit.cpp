/*
 * Builds the About box entirely in code and shows it as a modal dialog. ShowAbout makes the form
 * on the stack, so it lives just as long as the dialog is open. The constructor sizes the form,
 * paints the disc with DiscPicture in the form's own colour, and adds the labels and the OK button
 * that ShowAbout passes on.
 */
#include "plugin/AboutUnit.h"

#include <QPainter>
#include <QRadialGradient>

#include "plugin/DialogHost.h"

namespace {

constexpr int kWidth = 380;
constexpr int kDiscSize = 64;

// A compact disc: a silver face with a rainbow shimmer, the clear ring and the hole.
QImage DiscPicture(const QColor& background) {
    QImage image(kDiscSize, kDiscSize, QImage::Format_ARGB32);
    // Filling with the form's colour first hides the square corners around the disc.
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(2, 2, kDiscSize - 4, kDiscSize - 4);
    const QPointF centre = face.center();
    QConicalGradient shimmer(centre, 30);
    const QColor stops[] = {QColor(226, 228, 235), QColor(196, 226, 246), QColor(236, 214, 238),
                            QColor(246, 240, 200), QColor(226, 228, 235)};
    // The stops fall at 0, 0.25, 0.5, 0.75 and 1. The first and last colours are equal, so the
    // sweep closes without a visible seam.
    for (int i = 0; i < 5; ++i) shimmer.setColorAt(i / 4.0, stops[i]);
    painter.setPen(QPen(QColor(130, 134, 146), 1));
    painter.setBrush(shimmer);
    painter.drawEllipse(face);
    painter.setBrush(QColor(236, 238, 242));
    painter.setPen(QPen(QColor(160, 164, 174), 1));
    painter.drawEllipse(centre, 11, 11);
    // The hole is painted over in the background colour, so the form seems to show through.
    painter.setBrush(background);
    painter.drawEllipse(centre, 4.5, 4.5);
    return image;
}

}  // namespace

TAboutForm::TAboutForm(const std::string& hostName, const std::string& version) : TForm("TAboutForm", false) {
    SetUpDialog(*this, "About Tarnwell", kWidth, 196);
    DiscImage = new TImage(this);
    DiscImage->SetBounds(16, 16, kDiscSize, kDiscSize);
    const TBitmap disc(DiscPicture(ColorToQColor(Color())));
    DiscImage->Picture().SetGraphic(&disc);
    // The text column starts at 16 + 64 + 16 = 96, clear of the picture.
    const int left = 16 + kDiscSize + 16;
    NameLabel = AddLabel(this, "Tarnwell", left, 14);
    NameLabel->Font().SetSize(14);
    NameLabel->Font().SetStyle(fsBold);
    AddLabel(this, "CD-audio input plug-in for " + hostName, left, 42);
    VersionLabel = AddLabel(this, "Version " + version, left, 60);
    AddLabel(this, "Plays audio CDs read raw through ASPI or Win32 device control.", 16, 98);
    AddLabel(this, "Finds disc and track titles in cdplayer.ini or on a CDDB server.", 16, 116);
    AddLabel(this, "Keeps its settings in the " + hostName + " INI file.", 16, 134);
    OkButton = AddButton(this, "OK", kWidth - 88, 160, mrOk);
    OkButton->Default = true;
}

void ShowAbout(const std::string& hostName, const std::string& version) {
    TAboutForm form(hostName, version);
    ShowOwnedModal(form, form.OkButton);
}
