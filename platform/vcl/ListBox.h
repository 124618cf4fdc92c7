#pragma once
// The list box with the rules of a Win32 list box: fixed line height, sorted adds, ItemIndex -1
// for none, TopIndex clamped, item-from-point and line rectangles, owner draw, and its event
// order (MouseDown after the selection changed, KeyDown before the selection moves). It has no
// border and no native scroll bar. Only the visible lines are drawn, so it stays fast with
// 50,000 lines.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

// The lines of a list. In a sorted list Add puts the line at its collation place (letter case
// ignored) after the equal lines; Put keeps the index in every list. Adds to a sorted list are
// merged in bulk when nobody needs their places yet.
class TStrings {
public:
    int Count() const { return int(lines_.size() + pending_.size()); }
    const std::string& operator[](int index) const { return Strings(index); }
    const std::string& Strings(int index) const;
    void Put(int index, const std::string& text);
    void Add(const std::string& text);
    // Adds the lines in order, as many Adds would, with one change notice when none of them has
    // to find its place.
    void AddStrings(std::vector<std::string> texts);
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    // The first line equal to text ignoring letter case, or -1.
    int IndexOf(const std::string& text) const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    std::vector<std::string> ToVector() const;
    void Assign(const std::vector<std::string>& lines);

    // The owner's view: where lines came and went.
    std::function<void(int index)> OnInserted;
    std::function<void(int index)> OnDeleted;
    std::function<void()> OnCleared;
    std::function<void()> OnChanged;
    // True while the owner tracks no line index, so sorted adds may wait.
    std::function<bool()> MayDeferSortedAdds;

private:
    struct Line {
        std::string text;
        std::string key;  // collation key (sorted lists)
    };
    void Normalize() const;
    int SortedPlace(const std::string& key) const;
    void CheckIndex(int index, int count) const;

    mutable std::vector<Line> lines_;
    mutable std::vector<Line> pending_;
    bool sorted_ = false;
};

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
enum TOwnerDrawFlag : unsigned { odSelected = 1, odFocused = 2, odDisabled = 4 };
using TOwnerDrawState = unsigned;
using TDrawItemEvent = std::function<void(TObject* Sender, int Index, TRect Rect, TOwnerDrawState State)>;

class TCustomListBox : public TCustomControl {
public:
    explicit TCustomListBox(TWinControl* parent);

    TStrings& Items() { return items_; }
    const TStrings& Items() const { return items_; }
    // -1 for none; a value outside the lines selects none. Fires nothing; scrolls the line into view.
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int index);
    // Clamped to 0..Count - VisibleLines (at least 0). Fires nothing.
    int TopIndex() const { return topIndex_; }
    void SetTopIndex(int index);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    bool Sorted() const { return items_.Sorted(); }
    void SetSorted(bool sorted) { items_.SetSorted(sorted); }
    TListBoxStyle Style() const { return style_; }
    void SetStyle(TListBoxStyle style);
    // Whole lines that fit (at least 1).
    int VisibleLines() const;

    // LB_ITEMFROMPOINT: the line at a client point, or 0x10000 plus the nearest line when the
    // point is on no line (below the last line, outside the box, or an empty box).
    int ItemFromPoint(int x, int y) const;
    // The line at a point; with existing, -1 where there is none, else Count for below the end.
    int ItemAtPos(TPoint point, bool existing) const;
    // The rectangle of a line relative to the top line; index Count gives the one below the last.
    TRect ItemRect(int index) const;

    TDrawItemEvent OnDrawItem;
    // Draws one line; the canvas brush and font are prepared (selection colours for a selected
    // line). The default runs OnDrawItem, or draws the text as a plain list box does.
    virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
    std::string DescribeState() const override;

protected:
    void Paint() override;
    void DefaultMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DefaultKeyDown(uint16_t key, TShiftState shift) override;
    void DefaultKeyPress(TKeyChar key) override;
    bool DefaultMouseWheel(TShiftState shift, int wheelDelta) override;
    void Resize() override;

private:
    int LineAtY(int y) const;
    void SelectByUser(int index);
    void MakeVisible(int index);
    void ClampTop();
    int ContentHeight() const;

    TStrings items_;
    int itemIndex_ = -1;
    int topIndex_ = 0;
    int itemHeight_ = 16;
    TListBoxStyle style_ = lbStandard;
    bool tracking_ = false;
    bool selectionChangedInPress_ = false;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};
