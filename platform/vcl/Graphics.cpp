/*
 * Turns stored colours and fonts into Qt values, and keeps bitmaps and pictures in memory with
 * loading and saving. Every pixel buffer is held as premultiplied ARGB32, and reads of a bitmap go
 * through Image(), which first makes the canvas release it. Copying a font, bitmap or picture
 * copies its values but not its OnChange, so a handler stays with the object it was set on. A
 * picture owns a clone of its graphic and passes on the change notices of a bitmap it holds.
 */
#include "platform/vcl/Graphics.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Jpeg.h"
#include "platform/win/FileSystem.h"

namespace {

// The classic Windows scheme, so that system colours look the same on every machine.
constexpr TColor kSystemColors[] = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
};

constexpr int kPixelsPerInch = 96;

// Rounds to the nearest whole number, halves away from zero, so negative font heights convert
// symmetrically to positive ones.
int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(double(a) * b / c)); }

std::string LowerExtension(const std::string& fileName) {
    std::string ext = ExtractFileExt(fileName);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// An image already in the right format passes through still sharing its pixels; callers that need
// their own copy detach it.
QImage ToArgb32(QImage image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

}  // namespace

// System colours have the high bit set and so are negative as TColor. clBtnFace, 0x8000000F, gives
// index 15 and RGB(212, 208, 200); an index past the table gives black.
TColor ColorToRGB(TColor color) {
    if (color < 0) {
        unsigned index = unsigned(color) & 0xFF;
        return index < std::size(kSystemColors) ? kSystemColors[index] : clBlack;
    }
    // clNone and clDefault are positive, so they need their own test; the mask below would
    // otherwise turn clNone into white.
    if (color == clNone || color == clDefault) return clBlack;
    return color & 0xFFFFFF;
}

QColor ColorToQColor(TColor color) {
    TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Alpha is dropped.
TColor QColorToColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

// ---- TFont

TFont& TFont::operator=(const TFont& other) {
    Assign(other);
    return *this;
}

// Leaves OnChange out, so a copied font never calls the handler of the font it came from.
void TFont::CopyValues(const TFont& other) {
    name_ = other.name_;
    height_ = other.height_;
    color_ = other.color_;
    style_ = other.style_;
}

// Notifies even when the values are equal, unlike the setters; only assigning a font to itself
// does nothing.
void TFont::Assign(const TFont& other) {
    if (this == &other) return;
    CopyValues(other);
    Changed();
}

bool TFont::SameAs(const TFont& other) const {
    return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ && style_ == other.style_;
}

void TFont::Changed() {
    if (OnChange) OnChange();
}

void TFont::SetName(const std::string& name) {
    if (name_ == name) return;
    name_ = name;
    Changed();
}

// Height is negative for a character height, hence the sign change: -11 * 72 / 96 = -8.25, which
// rounds to -8 and reads as 8 points.
int TFont::Size() const { return -MulDiv(height_, 72, kPixelsPerInch); }

// The inverse of Size: 8 points give 8 * 96 / 72 = 10.67, stored as height -11.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kPixelsPerInch, 72)); }

void TFont::SetHeight(int height) {
    if (height_ == height) return;
    height_ = height;
    Changed();
}

void TFont::SetColor(TColor color) {
    if (color_ == color) return;
    color_ = color;
    Changed();
}

void TFont::SetStyle(TFontStyles style) {
    if (style_ == style) return;
    style_ = style;
    Changed();
}

// The comparison ignores case; a name not in the table is returned unchanged.
std::string TFont::Substitute(const std::string& name) {
    static const std::pair<const char*, const char*> kSubstitutes[] = {
        {"MS Sans Serif", "DejaVu Sans"},   {"Microsoft Sans Serif", "DejaVu Sans"},
        {"MS Shell Dlg", "DejaVu Sans"},    {"MS Shell Dlg 2", "DejaVu Sans"},
        {"Verdana", "DejaVu Sans"},         {"Tahoma", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},           {"Segoe UI", "DejaVu Sans"},
        {"Times New Roman", "DejaVu Serif"}, {"MS Serif", "DejaVu Serif"},
        {"Courier New", "DejaVu Sans Mono"}, {"Courier", "DejaVu Sans Mono"},
        {"Lucida Console", "DejaVu Sans Mono"},
    };
    for (const auto& [windows, linux] : kSubstitutes)
        if (QString::fromUtf8(name.c_str()).compare(windows, Qt::CaseInsensitive) == 0) return linux;
    return name;
}

QFont TFont::ToQFont() const {
    QFont font(QString::fromStdString(Substitute(name_)));
    // The sign of the height is ignored here, and the minimum of 1 is there because Qt rejects a
    // pixel size of zero or less.
    font.setPixelSize(std::max(1, std::abs(height_)));
    font.setBold(style_ & fsBold);
    font.setItalic(style_ & fsItalic);
    font.setUnderline(style_ & fsUnderline);
    font.setStrikeOut(style_ & fsStrikeOut);
    return font;
}

// ---- TGraphic, TBitmap

TColor TGraphic::KeyColor() const {
    // An explicit colour wins over the bottom-left pixel, even for an empty picture.
    if (TransparentColor != clDefault) return TransparentColor;
    const QImage& image = Image();
    if (image.isNull()) return clNone;
    return QColorToColor(image.pixelColor(0, image.height() - 1));
}

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height) { SetSize(width, height); }

TBitmap::TBitmap(QImage image) : image_(ToArgb32(std::move(image))) {}

// Reading through Image() ends pending drawing on the source. The detach gives the copy its own
// pixels at once; the canvas is not copied and is made anew on demand.
TBitmap::TBitmap(const TBitmap& other) : TGraphic(other), image_(other.Image()) { image_.detach(); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

TBitmap::~TBitmap() = default;

// Must run before image_ is read or replaced, because the canvas works directly on that member.
void TBitmap::FinishDrawing() const {
    if (canvas_) canvas_->Release();
}

const QImage& TBitmap::Image() const {
    FinishDrawing();
    return image_;
}

void TBitmap::Assign(const TGraphic& graphic) {
    if (&graphic == this) return;
    FinishDrawing();
    QImage copy = ToArgb32(graphic.Image());
    // The source may share its pixels with this copy until the detach.
    copy.detach();
    image_ = copy;
    Transparent = graphic.Transparent;
    TransparentColor = graphic.TransparentColor;
    if (OnChange) OnChange();
}

// Old pixels stay at the top left and new area is white: going from 10x10 to 20x5 keeps the top
// five rows and adds ten white columns. Negative sizes count as 0, and a zero in either direction
// leaves a null image.
void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!image_.isNull() && image_.width() == width && image_.height() == height) return;
    FinishDrawing();
    QImage resized(width, height, QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::white);
    if (!image_.isNull() && width > 0 && height > 0) {
        QPainter p(&resized);
        p.drawImage(0, 0, image_);
    }
    image_ = width > 0 && height > 0 ? resized : QImage();
}

// Made on first use and kept. The canvas holds the address of image_, not of its pixels, so it
// stays valid when Assign, SetSize or a load replaces the image.
TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        canvas_ = std::make_unique<TCanvas>(&image_);
        canvas_->OnChange = [this] {
            // OnChange is looked up when drawing happens, so a handler set after the canvas was
            // made still runs.
            if (OnChange) OnChange();
        };
    }
    return *canvas_;
}

void TBitmap::LoadFromFile(const std::string& fileName, uint64_t maxPixels) {
    std::string bytes = ReadPictureFile(fileName);
    // fromRawData does not copy, so bytes must outlive data, buffer and reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size is checked before the pixels are decoded, in 64 bits so that the product cannot
    // overflow. With the default limit of 67,108,864, 8192x8192 passes and 10000x10000 is refused.
    if (size.isValid() && uint64_t(size.width()) * uint64_t(size.height()) > maxPixels)
        throw EPictureTooLarge("Picture too large (" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ")");
    QImage image;
    if (!reader.read(&image)) throw EInvalidGraphic("Bitmap image is not valid");
    // image_ is touched only after a successful decode, so a failed load leaves the old bitmap in
    // place.
    FinishDrawing();
    image_ = ToArgb32(std::move(image));
    if (OnChange) OnChange();
}

bool TBitmap::SaveToFile(const std::string& fileName) const {
    std::string ext = LowerExtension(fileName);
    // Any extension other than these is written as PNG.
    const char* format = ext == ".bmp" ? "BMP" : ext == ".jpg" || ext == ".jpeg" ? "JPEG" : "PNG";
    return Image().save(QString::fromStdString(ResolvePath(fileName).string()), format);
}

// ---- TPicture

TPicture::TPicture(const TPicture& other) { SetGraphic(other.Graphic()); }

TPicture& TPicture::operator=(const TPicture& other) {
    Assign(other);
    return *this;
}

void TPicture::Assign(const TPicture& other) {
    if (this != &other) SetGraphic(other.Graphic());
}

void TPicture::Changed() {
    if (OnChange) OnChange();
}

// The clone is made before the old graphic is freed, so passing the picture's own graphic works.
// Pointers and references to the previous graphic, including one from Bitmap(), end here. A clone
// carries no OnChange, so a bitmap is hooked up again each time.
void TPicture::SetGraphic(const TGraphic* graphic) {
    graphic_ = graphic ? graphic->Clone() : nullptr;
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) bitmap->OnChange = [this] { Changed(); };
    Changed();
}

void TPicture::LoadFromFile(const std::string& fileName, uint64_t maxPixels) {
    std::string ext = LowerExtension(fileName);
    // Loaded aside first: an exception leaves the current picture unchanged, and OnChange runs
    // once, from SetGraphic.
    std::unique_ptr<TGraphic> loaded;
    if (ext == ".jpg" || ext == ".jpeg") {
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromFile(fileName, maxPixels);
        loaded = std::move(jpeg);
    } else if (ext == ".bmp" || ext == ".png") {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->LoadFromFile(fileName, maxPixels);
        loaded = std::move(bitmap);
    } else {
        throw EInvalidGraphic("Unknown picture file extension (" + ext + ")");
    }
    SetGraphic(loaded.get());
}

// Converting replaces the graphic and fires OnChange; later calls find the bitmap and return it
// directly.
TBitmap& TPicture::Bitmap() {
    auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
    if (!bitmap) {
        auto converted = std::make_unique<TBitmap>();
        if (graphic_) converted->Assign(*graphic_);
        SetGraphic(converted.get());
        // SetGraphic stored a clone, so the pointer is fetched again; converted itself is dropped
        // at the end of the block.
        bitmap = static_cast<TBitmap*>(graphic_.get());
    }
    return *bitmap;
}

std::string ReadPictureFile(const std::string& fileName) {
    std::ifstream in(ResolvePath(fileName), std::ios::binary);
    if (!in) {
        // Saved first, since building the message could change errno.
        int error = errno;
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(error));
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
