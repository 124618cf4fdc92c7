#pragma once
// TCanvas: GDI-style drawing over QPainter, on a bitmap or on a control's surface.
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <memory>
#include <string>

#include "platform/vcl/Graphics.h"

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = psSolid;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

// DrawText flags.
inline constexpr unsigned DT_TOP = 0x0000;
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Draws on one image. Shapes are not anti-aliased, so every pixel is where GDI would put it:
// Rectangle and FillRect leave out the right column and the bottom row, LineTo leaves out its
// end point. Text is drawn with the brush behind it unless the brush is clear.
class TCanvas {
public:
    explicit TCanvas(QImage* target);
    ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TPen Pen;
    TBrush Brush;
    TFont Font;
    TPoint PenPos;

    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void Ellipse(int x1, int y1, int x2, int y2);
    void MoveTo(int x, int y) { PenPos = {x, y}; }
    void LineTo(int x, int y);
    TColor Pixel(int x, int y);
    void SetPixel(int x, int y, TColor color);

    void TextOut(int x, int y, const std::string& text);
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text) const;
    int TextHeight(const std::string& text) const;
    // Win32 DrawText; with DT_CALCRECT it only measures and widens or lowers rect. Answers the
    // height of the text.
    int DrawText(const std::string& text, TRect& rect, unsigned flags);

    void Draw(int x, int y, const TGraphic& graphic);
    void StretchDraw(const TRect& rect, const TGraphic& graphic);
    void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
    // Copies sourceRect of the bitmap to dest, every pixel of colour `key` replaced by the brush.
    void BrushCopy(const TRect& dest, const TBitmap& bitmap, const TRect& sourceRect, TColor key);

    // Ends drawing so the image can be read; the next drawing call starts again.
    void Release();
    // The image drawn on.
    QImage* Target() const { return target_; }
    // Runs after every drawing call (the owner repaints or marks itself changed).
    std::function<void()> OnChange;

private:
    QPainter& Painter();
    void Changed();
    void ApplyPen(QPainter& p) const;
    void ApplyBrush(QPainter& p) const;
    void DrawImage(const QRect& dest, const QImage& image, const QRect& source, bool transparent, TColor key);

    QImage* target_;
    std::unique_ptr<QPainter> painter_;
};

// Removes the pixels of `key` (made fully transparent); answers the changed copy.
QImage WithoutColor(const QImage& image, TColor key);
// The region of a Win32 rounded rectangle (right and bottom excluded).
QRegion CreateRoundRectRgn(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
