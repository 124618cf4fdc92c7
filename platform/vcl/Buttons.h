#pragma once
// Speed buttons and bitmap buttons. Glyphs are drawn with the colour of their bottom-left pixel
// left out.
#include "platform/vcl/StdCtrls.h"

// A button without a window: pressed while the left button is held on it, clicked by a left
// release over it (after OnMouseUp). A quick second press is just another press.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TWinControl* parent);
    TBitmap& Glyph() { return glyph_; }
    void SetGlyph(const TBitmap& glyph);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    // Buttons of one GroupIndex (not 0) under one parent stay down one at a time.
    int GroupIndex = 0;
    bool AllowAllUp = false;
    bool Down() const { return down_; }
    void SetDown(bool down);
    bool Pressed() const { return pressed_; }
    std::string DescribeState() const override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;

private:
    TBitmap glyph_;
    bool flat_ = false;
    bool down_ = false;
    bool pressed_ = false;
    bool hot_ = false;
};

// A push button with a glyph left of its caption.
class TBitBtn : public TButton {
public:
    explicit TBitBtn(TWinControl* parent) : TButton(parent) {}
    TBitmap& Glyph() { return glyph_; }
    void SetGlyph(const TBitmap& glyph);

protected:
    void Paint() override;

private:
    TBitmap glyph_;
};
