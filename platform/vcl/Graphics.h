#pragma once
// Points, rectangles, colours, fonts and pictures with the VCL's meaning, over Qt's types.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

// Right and bottom lie outside the rectangle, as in Win32.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
    bool Empty() const { return Right <= Left || Bottom <= Top; }
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRect&) const = default;
};

inline TPoint Point(int x, int y) { return {x, y}; }
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
inline TRect Bounds(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
inline TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
inline QString ToQString(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// $00BBGGRR, or a system colour (high bit set, low byte the COLOR_ index).
using TColor = int32_t;

constexpr TColor RGB(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | b << 16; }
constexpr uint8_t GetRValue(TColor c) { return c & 0xFF; }
constexpr uint8_t GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t GetBValue(TColor c) { return (c >> 16) & 0xFF; }

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

constexpr TColor SystemColor(int index) { return static_cast<TColor>(0x80000000u | unsigned(index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

// A system colour becomes its fixed RGB value; an RGB colour stays.
TColor ColorToRGB(TColor color);
QColor ColorToQColor(TColor color);
TColor QColorToColor(const QColor& color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// A font as the VCL describes it: Size in points, Height in pixels (negative: the character
// height), at 96 pixels per inch. Names Linux lacks are shown through a substitute.
class TFont {
public:
    TFont() = default;
    TFont(const TFont& other) { CopyValues(other); }
    TFont& operator=(const TFont& other);

    const std::string& Name() const { return name_; }
    void SetName(const std::string& name);
    int Size() const;
    void SetSize(int points);
    int Height() const { return height_; }
    void SetHeight(int height);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    // Copies every value and fires OnChange once.
    void Assign(const TFont& other);
    bool SameAs(const TFont& other) const;

    QFont ToQFont() const;
    // The installed family that stands for a font name.
    static std::string Substitute(const std::string& name);

    std::function<void()> OnChange;

private:
    void CopyValues(const TFont& other);
    void Changed();

    std::string name_ = "MS Sans Serif";
    int height_ = -11;  // 8 points
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
};

// The load errors of pictures.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture past what its reader allows: more pixels than it decodes into (refused before
// decoding), or, for a JPEG, more scans than it reads.
class EPictureTooLarge : public EInvalidGraphic {
public:
    using EInvalidGraphic::EInvalidGraphic;
};

// The most pixels one picture decodes into (64 megapixels).
inline constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;

class TCanvas;

// Something that can be drawn: a bitmap or a decoded JPEG picture.
class TGraphic {
public:
    virtual ~TGraphic() = default;
    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }
    bool Empty() const { return Image().isNull(); }
    // The pixels, 32-bit (premultiplied ARGB).
    virtual const QImage& Image() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

    // Drawn with the pixels of TransparentColor left out (clDefault: the bottom-left pixel).
    bool Transparent = false;
    TColor TransparentColor = clDefault;
    // The colour that Transparent leaves out; clNone for an empty picture.
    TColor KeyColor() const;
};

// An off-screen 32-bit bitmap with its own canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    explicit TBitmap(QImage image);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    void Assign(const TGraphic& graphic);
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    TCanvas& Canvas();
    const QImage& Image() const override;
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TBitmap>(*this); }

    // BMP or PNG; raises EFOpenError or EInvalidGraphic (EPictureTooLarge past maxPixels).
    void LoadFromFile(const std::string& fileName, uint64_t maxPixels = kMaxPicturePixels);
    // The format follows the extension (PNG, BMP, JPEG); false when it cannot be written.
    bool SaveToFile(const std::string& fileName) const;

    // Runs after drawing on the canvas (not copied with the bitmap).
    std::function<void()> OnChange;

private:
    void FinishDrawing() const;

    QImage image_;
    std::unique_ptr<TCanvas> canvas_;
};

// A picture holding one graphic of any kind.
class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& other);
    TPicture& operator=(const TPicture& other);

    TGraphic* Graphic() const { return graphic_.get(); }
    // Copies the graphic (nullptr empties the picture).
    void SetGraphic(const TGraphic* graphic);
    void Assign(const TPicture& other);
    // ".jpg"/".jpeg" through the JPEG decoder, ".bmp" and ".png" as bitmaps; raises EFOpenError
    // for a file that cannot be opened and EInvalidGraphic for one that cannot be decoded, or
    // EPictureTooLarge before decoding more than maxPixels.
    void LoadFromFile(const std::string& fileName, uint64_t maxPixels = kMaxPicturePixels);
    // The graphic as a bitmap (converted in place when it is another kind, created when empty).
    TBitmap& Bitmap();
    void Clear() { SetGraphic(nullptr); }
    int Width() const { return graphic_ ? graphic_->Width() : 0; }
    int Height() const { return graphic_ ? graphic_->Height() : 0; }
    bool Empty() const { return !graphic_ || graphic_->Empty(); }

    std::function<void()> OnChange;

private:
    void Changed();
    std::unique_ptr<TGraphic> graphic_;
};

// The bytes of a file for a picture; raises EFOpenError.
std::string ReadPictureFile(const std::string& fileName);
