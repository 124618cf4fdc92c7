#pragma once
// Panels, images, paint boxes and the gauge.
#include <string>

#include "platform/vcl/Controls.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };

// A panel: bevels around its Color and a caption centred in it.
class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TWinControl* parent);
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

protected:
    void Paint() override;

private:
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    TAlignment alignment_ = taCenter;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};

// Draws a 3D frame inside rect and moves rect inwards by its width.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

// Shows a picture: at its place, stretched over the control or centred; AutoSize makes the
// control the picture's size. Transparent leaves out the picture's key colour.
class TImage : public TGraphicControl {
public:
    explicit TImage(TWinControl* parent);
    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }
    // The picture's bitmap canvas (the picture becomes a bitmap).
    TCanvas& Canvas();
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);
    bool Center() const { return center_; }
    void SetCenter(bool center);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    std::string DescribeState() const override;

protected:
    void Paint() override;

private:
    void PictureChanged();

    TPicture picture_;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

// A surface to draw on: OnPaint draws it when it must be repainted, and code may draw on Canvas
// at any time (a timer's animation); what it drew stays until the next repaint.
class TPaintBox : public TGraphicControl {
public:
    explicit TPaintBox(TWinControl* parent);
    TNotifyEvent OnPaint;

protected:
    void Paint() override;
};

enum TGaugeKind { gkHorizontalBar, gkVerticalBar };

// A progress gauge; Progress is held within MinValue..MaxValue.
class TGauge : public TGraphicControl {
public:
    explicit TGauge(TWinControl* parent);
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetProgress(int value);
    int PercentDone() const;
    TGaugeKind Kind = gkHorizontalBar;
    TColor ForeColor = clBlack;
    TColor BackColor = clWhite;
    bool ShowText = true;
    std::string DescribeState() const override;

protected:
    void Paint() override;

private:
    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
};
