#pragma once
// The list box of the player's lists: owner-drawn fixed lines, one of which can be marked with a
// text colour and the play or pause mark of the registered picture source (the playing line of
// a playlist). It never shows a native scroll bar: a skinned bar beside it scrolls it.
#include <string>

#include "platform/vcl/ListBox.h"

class TCListBox : public TCustomListBox {
public:
    explicit TCListBox(TWinControl* parent);

    // Marks line `index` (0-based; -2, or any index that is no line, marks nothing) in `color`
    // with the state "Play" or "Pause" (its mark picture before the text) or "" (none).
    // secondColor is kept, not drawn. The old and the new marked line are repainted.
    void SetItemFont(int index, TColor color, TColor secondColor, const std::string& state);
    int MarkIndex() const { return markIndex_; }
    TColor MarkColor() const { return markColor_; }
    TColor SecondColor() const { return secondColor_; }
    const std::string& MarkState() const { return markState_; }

    // A marked line that is also the selected one is drawn in white. Pure red in a mark picture
    // shows the line's background; without a picture the line is drawn plainly.
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    std::string DescribeState() const override;

protected:
    // Both repaint the whole list first, so the mark and the selection are drawn together.
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // The mark picture of the state (nullptr for none or no source).
    const TGraphic* MarkPicture() const;
    void DrawMarkedLine(TCanvas& canvas, const std::string& text, TRect rect);

    int markIndex_ = -2;
    TColor markColor_ = clRed;
    TColor secondColor_ = 0;
    std::string markState_;
};
