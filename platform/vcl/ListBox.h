#pragma once
// The list box with the rules of a Win32 list box: fixed line height, sorted adds, ItemIndex -1
// for none, TopIndex clamped, item-from-point and line rectangles, owner draw, and its event
// order (MouseDown after the selection changed, KeyDown before the selection moves). It has no
// border and no native scroll bar. Only the visible lines are drawn, so it stays fast with
// 50,000 lines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/win/SharedBytes.h"

// A line made from shared data of the list's owner whenever it is read, instead of a text of its
// own: the text of data with the owner's argument (a line number, a form).
using TLineMaker = void (*)(const TSharedBytes& data, uint32_t argument, std::string& text);

// The lines of a list. In a sorted list Add puts the line at its collation place (letter case
// ignored) after the equal lines; Put keeps the index in every list. Adds to a sorted list are
// merged in bulk when nobody needs their places yet. The texts share one buffer, so filling and
// clearing a list of 50,000 lines allocates nothing per line. A list with a line maker also takes
// made lines, which keep a copy of the owner's data and no text at all.
class TStrings {
public:
    int Count() const { return int(lines_.size() + pending_.size()); }
    std::string operator[](int index) const { return Strings(index); }
    std::string Strings(int index) const;
    void Put(int index, std::string_view text);
    void Add(std::string_view text);
    // Adds the lines in order, as many Adds would, with one change notice when none of them has
    // to find its place.
    void AddStrings(const std::vector<std::string>& texts);
    // The lines of another list from line `first` on; made lines stay made when both lists have
    // the same maker.
    void AddStrings(const TStrings& lines, int first = 0);
    // count lines, line i being textAt(i); each text is copied before the next call.
    void AddStrings(int count, const std::function<std::string_view(int i)>& textAt);
    void Insert(int index, std::string_view text);
    void Delete(int index);
    void Clear();
    // The first line equal to text ignoring letter case, or -1.
    int IndexOf(std::string_view text) const;
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);
    std::vector<std::string> ToVector() const;
    void Assign(const std::vector<std::string>& lines);

    // Made lines. Without a maker, and in a sorted list, they are made at once and stored.
    void SetLineMaker(TLineMaker maker) { maker_ = maker; }
    TLineMaker LineMaker() const { return maker_; }
    struct TMadeLine {
        TSharedBytes data;
        uint32_t argument = 0;
    };
    void AddMade(TSharedBytes data, uint32_t argument);
    void PutMade(int index, TSharedBytes data, uint32_t argument);
    // count made lines, line i being lineAt(i), with one change notice.
    void AddMade(int count, const std::function<TMadeLine(int i)>& lineAt);

    // The owner's view: where lines came and went.
    std::function<void(int index)> OnInserted;
    std::function<void(int index)> OnDeleted;
    std::function<void()> OnCleared;
    std::function<void()> OnChanged;
    // True while the owner tracks no line index, so sorted adds may wait.
    std::function<bool()> MayDeferSortedAdds;

private:
    static constexpr uint32_t kMade = UINT32_MAX;
    // A stored line's text lies in text_ at `at`, its collation key (sorted lists) right after it.
    // A made line has size kMade and its argument in `at`.
    struct Line {
        TSharedBytes made;
        size_t at = 0;
        uint32_t size = 0;
        uint32_t keySize = 0;
        bool IsMade() const { return size == kMade; }
    };
    std::string_view TextOf(const Line& line) const { return {text_.data() + line.at, line.size}; }
    std::string_view KeyOf(const Line& line) const { return {text_.data() + line.at + line.size, line.keySize}; }
    std::string MakerText(const TSharedBytes& data, uint32_t argument) const;
    std::string MadeText(const Line& line) const;
    // The text of any line: a stored line's in place, a made line's in `made`.
    std::string_view TextOf(const Line& line, std::string& made) const;
    Line MakeLine(std::string_view text);
    Line MakeMadeLine(TSharedBytes data, uint32_t argument);
    void Waste(const Line& line);
    void CompactIfWasteful();
    void Normalize() const;
    int SortedPlace(std::string_view key) const;
    void CheckIndex(int index, int count) const;

    std::string text_;  // the texts (and keys) one after another, with the left-overs of replaced lines
    size_t waste_ = 0;  // bytes of text_ no line uses
    mutable std::vector<Line> lines_;
    mutable std::vector<Line> pending_;
    bool sorted_ = false;
    TLineMaker maker_ = nullptr;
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
