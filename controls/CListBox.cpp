/*
 * Draws the list's lines itself so that one of them can stand out. SetItemFont only stores the
 * mark and invalidates; the later paint reaches DrawItem, which hands the marked line to
 * DrawMarkedLine. The mark picture is looked up at each paint, so a source registered later shows
 * at the next repaint.
 */
#include "controls/CListBox.h"

#include "controls/PictureSource.h"

TCListBox::TCListBox(TWinControl* parent) : TCustomListBox(parent) { SetStyle(lbOwnerDrawFixed); }

void TCListBox::SetItemFont(int index, TColor color, TColor secondColor, const std::string& state) {
    markIndex_ = index;
    markColor_ = color;
    secondColor_ = secondColor;
    markState_ = state;
    Invalidate();
}

const TGraphic* TCListBox::MarkPicture() const {
    const TPictureSource* source = CurrentPictureSource();
    if (!source) return nullptr;
    // Any state but "Play" picks the pause picture, so DrawMarkedLine sorts out the other states
    // before it asks.
    const TPicture& picture = markState_ == "Play" ? source->PlayPicture() : source->PausePicture();
    return picture.Empty() ? nullptr : picture.Graphic();
}

void TCListBox::DrawItem(int index, TRect rect, TOwnerDrawState) {
    TCanvas& canvas = Canvas();
    canvas.FillRect(rect);
    const std::string& text = Items()[index];
    if (index == markIndex_) DrawMarkedLine(canvas, text, rect);
    else canvas.TextOut(rect.Left, rect.Top, text);
    canvas.Brush.Color = Color();
}

void TCListBox::DrawMarkedLine(TCanvas& canvas, const std::string& text, TRect rect) {
    canvas.Font.SetColor(markIndex_ == ItemIndex() ? clWhite : markColor_);
    if (markState_ != "Play" && markState_ != "Pause") {
        TRect textRect = Rect(rect.Left + 2, rect.Top, rect.Right, rect.Bottom);
        canvas.Brush.Style = bsClear;
        canvas.DrawText(text, textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // The canvas is shared by the lines, and the next DrawItem fills its background with this
        // brush.
        canvas.Brush.Style = bsSolid;
        return;
    }
    const TGraphic* mark = MarkPicture();
    if (!mark) {
        canvas.TextOut(rect.Left, rect.Top, text);
        return;
    }
    int width = mark->Width();
    // The mark starts 2 pixels in and the text 3 pixels after it: a mark 16 wide puts the text at
    // Left + 21.
    canvas.BrushCopy(Bounds(rect.Left + 2, rect.Top, width, mark->Height()), TBitmap(mark->Image()),
                     Rect(0, 0, width, mark->Height()), clRed);
    canvas.TextOut(rect.Left + 5 + width, rect.Top, text);
}

void TCListBox::KeyDown(uint16_t& key, TShiftState shift) {
    Invalidate();
    TCustomListBox::KeyDown(key, shift);
}

void TCListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    Invalidate();
    TCustomListBox::MouseDown(button, shift, x, y);
}

std::string TCListBox::DescribeState() const {
    return TCustomListBox::DescribeState() + " MarkIndex=" + std::to_string(markIndex_) +
           " MarkState=" + QuotedText(markState_);
}
