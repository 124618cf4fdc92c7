/*
 * Stores list lines in one shared text buffer and shows them as a scrolling list with at most one
 * selected line. TStrings keeps offsets into that buffer, or shared data from which a line's text
 * is made on reading, and reports each change through callbacks. The list box's constructor hooks
 * those callbacks to keep its selection and top line valid and to repaint. Sorted adds may wait in
 * a pending list while nothing is selected, so code that needs places or contents calls Normalize
 * first. Mouse and keyboard input both select through SelectByUser, and the input handlers then
 * decide when Click fires.
 */
#include "platform/vcl/ListBox.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

#include "platform/win/Collation.h"

namespace {

constexpr int kWheelDelta = 120;
constexpr int kWheelLines = 3;
constexpr int kNotOnLine = 0x10000;

std::string CollationKey(std::string_view text) { return TCollator::User().SortKey(text); }

// The texts of replaced and deleted lines stay in the buffer until they are more than this and
// more than half of it.
constexpr size_t kTolerableWaste = 64 * 1024;

}  // namespace

// ---- TStrings

void TStrings::CheckIndex(int index, int count) const {
    if (index < 0 || index >= count) throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

// Appends the text to the buffer and, in a sorted list, its key straight after it. A 5-byte text
// stored at offset 10 has its key at 15, where KeyOf looks for it. Lines hold offsets rather than
// pointers, so they survive the buffer's reallocation.
TStrings::Line TStrings::MakeLine(std::string_view text) {
    Line line;
    line.at = text_.size();
    line.size = uint32_t(text.size());
    text_.append(text);
    if (sorted_) {
        const std::string key = CollationKey(text);
        line.keySize = uint32_t(key.size());
        text_.append(key);
    }
    return line;
}

TStrings::Line TStrings::MakeMadeLine(TSharedBytes data, uint32_t argument) {
    // A sorted list compares keys that lie in the buffer, so there the text has to be made and
    // stored now.
    if (!maker_ || sorted_) return MakeLine(MakerText(data, argument));
    Line line;
    line.made = std::move(data);
    line.at = argument;
    line.size = kMade;
    return line;
}

std::string TStrings::MakerText(const TSharedBytes& data, uint32_t argument) const {
    std::string text;
    if (maker_) maker_(data, argument, text);
    return text;
}

std::string TStrings::MadeText(const Line& line) const { return MakerText(line.made, uint32_t(line.at)); }

std::string_view TStrings::TextOf(const Line& line, std::string& made) const {
    if (!line.IsMade()) return TextOf(line);
    made = MadeText(line);
    return made;
}

void TStrings::Waste(const Line& line) {
    // Made lines own no buffer bytes, and their size field holds the kMade marker, which must not
    // be added to the count.
    if (!line.IsMade()) waste_ += line.size + line.keySize;
}

// Call this only after the dropped line has been replaced or erased, since whatever is still in
// the lists is copied as live text. With 70,000 wasted bytes, a buffer of 100,000 is rebuilt
// (140,000 is more than 100,000) and one of 200,000 is left alone.
void TStrings::CompactIfWasteful() {
    if (waste_ <= kTolerableWaste || waste_ * 2 <= text_.size()) return;
    std::string kept;
    kept.reserve(text_.size() - waste_);
    // Pending lines point into the same buffer, so their offsets have to move as well.
    for (auto* lines : {&lines_, &pending_})
        for (Line& line : *lines) {
            if (line.IsMade()) continue;
            std::string_view bytes(text_.data() + line.at, line.size + line.keySize);
            line.at = kept.size();
            kept.append(bytes);
        }
    text_ = std::move(kept);
    waste_ = 0;
}

// Merges the waiting sorted adds into their places; const because readers trigger it too. Both the
// sort and the merge are stable and the older lines form the first half, so equal lines end up in
// the order they were added, as with single adds.
void TStrings::Normalize() const {
    if (pending_.empty()) return;
    auto byKey = [this](const Line& a, const Line& b) { return KeyOf(a) < KeyOf(b); };
    std::stable_sort(pending_.begin(), pending_.end(), byKey);
    size_t middle = lines_.size();
    lines_.insert(lines_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    std::inplace_merge(lines_.begin(), lines_.begin() + std::ptrdiff_t(middle), lines_.end(), byKey);
}

int TStrings::SortedPlace(std::string_view key) const {
    // The upper bound lies after all equal keys: for keys a, b, b, c a new b gets place 3.
    auto it = std::upper_bound(lines_.begin(), lines_.end(), key,
                               [this](std::string_view k, const Line& line) { return k < KeyOf(line); });
    return int(it - lines_.begin());
}

std::string TStrings::Strings(int index) const {
    Normalize();
    CheckIndex(index, int(lines_.size()));
    const Line& line = lines_[size_t(index)];
    return line.IsMade() ? MadeText(line) : std::string(TextOf(line));
}

void TStrings::Put(int index, std::string_view text) {
    Normalize();
    CheckIndex(index, int(lines_.size()));
    Waste(lines_[size_t(index)]);
    // The new text goes to the end of the buffer even if it is shorter than the old one, whose
    // bytes have just been counted as waste.
    lines_[size_t(index)] = MakeLine(text);
    CompactIfWasteful();
    if (OnChanged) OnChanged();
}

void TStrings::PutMade(int index, TSharedBytes data, uint32_t argument) {
    Normalize();
    CheckIndex(index, int(lines_.size()));
    Waste(lines_[size_t(index)]);
    lines_[size_t(index)] = MakeMadeLine(std::move(data), argument);
    CompactIfWasteful();
    if (OnChanged) OnChanged();
}

void TStrings::Add(std::string_view text) {
    if (!sorted_) {
        Normalize();
        lines_.push_back(MakeLine(text));
        if (OnInserted) OnInserted(int(lines_.size()) - 1);
        return;
    }
    Line line = MakeLine(text);
    // A deferred line has no index yet, so the owner gets the general change notice instead of
    // OnInserted.
    if (MayDeferSortedAdds && MayDeferSortedAdds()) {
        pending_.push_back(std::move(line));
        if (OnChanged) OnChanged();
        return;
    }
    // Lines deferred earlier must be merged first, or the place found here would shift when they
    // come in later.
    Normalize();
    int place = SortedPlace(KeyOf(line));
    lines_.insert(lines_.begin() + place, std::move(line));
    if (OnInserted) OnInserted(place);
}

void TStrings::AddMade(TSharedBytes data, uint32_t argument) {
    if (sorted_) return Add(MakerText(data, argument));
    Normalize();
    lines_.push_back(MakeMadeLine(std::move(data), argument));
    if (OnInserted) OnInserted(int(lines_.size()) - 1);
}

void TStrings::AddMade(int count, const std::function<TMadeLine(int i)>& lineAt) {
    if (sorted_) {
        for (int i = 0; i < count; ++i) {
            TMadeLine line = lineAt(i);
            Add(MakerText(line.data, line.argument));
        }
        return;
    }
    Normalize();
    lines_.reserve(lines_.size() + size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        TMadeLine line = lineAt(i);
        lines_.push_back(MakeMadeLine(std::move(line.data), line.argument));
    }
    // One notice without indexes is enough: the lines were appended, so the indexes the owner
    // holds still name the same lines.
    if (OnChanged && count > 0) OnChanged();
}

void TStrings::AddStrings(int count, const std::function<std::string_view(int i)>& textAt) {
    if (sorted_) {
        for (int i = 0; i < count; ++i) Add(textAt(i));
        return;
    }
    Normalize();
    lines_.reserve(lines_.size() + size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) lines_.push_back(MakeLine(textAt(i)));
    if (OnChanged && count > 0) OnChanged();
}

void TStrings::AddStrings(const std::vector<std::string>& texts) {
    AddStrings(int(texts.size()), [&](int i) { return std::string_view(texts[size_t(i)]); });
}

void TStrings::AddStrings(const TStrings& lines, int first) {
    lines.Normalize();
    first = std::clamp(first, 0, int(lines.lines_.size()));
    const int count = int(lines.lines_.size()) - first;
    auto from = [&](int i) -> const Line& { return lines.lines_[size_t(first + i)]; };
    if (maker_ == lines.maker_ && maker_ && !sorted_) {
        Normalize();
        lines_.reserve(lines_.size() + size_t(count));
        for (int i = 0; i < count; ++i) {
            const Line& line = from(i);
            // A made line is copied with its shared data and argument, which mean the same under
            // the same maker. A stored line's offset is valid only in the other list's buffer, so
            // its text is copied into this one.
            lines_.push_back(line.IsMade() ? line : MakeLine(lines.TextOf(line)));
        }
        if (OnChanged && count > 0) OnChanged();
        return;
    }
    // One string serves all made lines in turn, because each text is stored before the next one
    // overwrites it.
    std::string made;
    AddStrings(count, [&](int i) { return lines.TextOf(from(i), made); });
}

void TStrings::Insert(int index, std::string_view text) {
    Normalize();
    // One more than the count is allowed, so an index equal to Count appends.
    CheckIndex(index, int(lines_.size()) + 1);
    lines_.insert(lines_.begin() + index, MakeLine(text));
    if (OnInserted) OnInserted(index);
}

void TStrings::Delete(int index) {
    Normalize();
    CheckIndex(index, int(lines_.size()));
    Waste(lines_[size_t(index)]);
    lines_.erase(lines_.begin() + index);
    CompactIfWasteful();
    if (OnDeleted) OnDeleted(index);
}

void TStrings::Clear() {
    lines_.clear();
    pending_.clear();
    text_.clear();
    waste_ = 0;
    if (OnCleared) OnCleared();
}

// Scans from the first line even in a sorted list, making the text of each made line as it passes.
int TStrings::IndexOf(std::string_view text) const {
    Normalize();
    const TCollator& collator = TCollator::User();
    std::string made;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (collator.Equal(TextOf(lines_[i], made), text)) return int(i);
    return -1;
}

void TStrings::SetSorted(bool sorted) {
    if (sorted_ == sorted) return;
    // Waiting lines are merged while the list still counts as sorted; an unsorted list has none.
    // Switching sorting off keeps the present order, and the keys stay in the buffer as part of
    // their lines.
    Normalize();
    sorted_ = sorted;
    if (!sorted) return;
    // Every line is stored again with its key: made lines are made now.
    std::vector<Line> old = std::move(lines_);
    // MakeLine appends to text_, so the old texts are moved aside to be read while the new buffer
    // grows.
    const std::string oldText = std::move(text_);
    text_.clear();
    waste_ = 0;
    lines_.clear();
    lines_.reserve(old.size());
    std::string made;
    for (const Line& line : old)
        lines_.push_back(MakeLine(line.IsMade() ? std::string_view(made = MadeText(line))
                                                : std::string_view(oldText.data() + line.at, line.size)));
    std::stable_sort(lines_.begin(), lines_.end(),
                     [this](const Line& a, const Line& b) { return KeyOf(a) < KeyOf(b); });
    if (OnChanged) OnChanged();
}

std::vector<std::string> TStrings::ToVector() const {
    Normalize();
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    std::string made;
    for (const Line& line : lines_) texts.emplace_back(TextOf(line, made));
    return texts;
}

void TStrings::Assign(const std::vector<std::string>& lines) {
    Clear();
    for (const std::string& line : lines) Add(line);
}

// ---- TCustomListBox

TCustomListBox::TCustomListBox(TWinControl* parent) : TCustomControl(parent) {
    SetControlStyle(csDoubleClicks);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
    items_.OnInserted = [this](int index) {
        if (itemIndex_ >= index) ++itemIndex_;
        Invalidate();
    };
    // Deleting the selected line leaves none selected; deleting an earlier one moves the index
    // down with its line. The shorter list may also need a lower top line.
    items_.OnDeleted = [this](int index) {
        if (itemIndex_ == index) itemIndex_ = -1;
        else if (itemIndex_ > index) --itemIndex_;
        ClampTop();
        Invalidate();
    };
    items_.OnCleared = [this] {
        itemIndex_ = -1;
        topIndex_ = 0;
        Invalidate();
    };
    items_.OnChanged = [this] { Invalidate(); };
    // With no selection there is no index to correct, so sorted adds need not find their places at
    // once.
    items_.MayDeferSortedAdds = [this] { return itemIndex_ < 0; };
}

void TCustomListBox::SetItemIndex(int index) {
    if (index < 0 || index >= items_.Count()) index = -1;
    if (index == itemIndex_) return;
    itemIndex_ = index;
    if (index >= 0) MakeVisible(index);
    Invalidate();
}

void TCustomListBox::SetTopIndex(int index) {
    int old = topIndex_;
    topIndex_ = index;
    ClampTop();
    if (topIndex_ != old) Invalidate();
}

void TCustomListBox::SetItemHeight(int height) {
    // At least 1, because the height divides in VisibleLines and LineAtY.
    itemHeight_ = std::max(1, height);
    ClampTop();
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle style) {
    style_ = style;
    Invalidate();
}

int TCustomListBox::VisibleLines() const { return std::max(1, Height() / itemHeight_); }

void TCustomListBox::ClampTop() {
    // With 100 lines and 10 visible the highest top is 90, which puts the last line at the bottom;
    // a list that fits stays at 0.
    int highest = std::max(0, items_.Count() - VisibleLines());
    topIndex_ = std::clamp(topIndex_, 0, highest);
}

void TCustomListBox::MakeVisible(int index) {
    int page = VisibleLines();
    if (index < topIndex_) topIndex_ = index;
    else if (index >= topIndex_ + page) topIndex_ = index - page + 1;
    ClampTop();
}

int TCustomListBox::LineAtY(int y) const {
    // Tested before dividing, since -5 / 16 rounds to 0 and would hit the top line.
    if (y < 0) return -1;
    int index = topIndex_ + y / itemHeight_;
    return index < items_.Count() ? index : -1;
}

int TCustomListBox::ItemFromPoint(int x, int y) const {
    // Decided before y is clamped, so a point above the box still yields the top line but marked
    // as a miss.
    bool hit = x >= 0 && y >= 0 && x < Width() && y < Height();
    y = std::clamp(y, 0, std::max(0, Height() - 1));
    int index = LineAtY(y);
    if (index < 0) {
        index = items_.Count() - 1;
        hit = false;
    }
    // The line is in the low 16 bits and the miss flag above them. An empty list gives index -1
    // and so 0x1FFFF.
    return (index & 0xFFFF) | (hit ? 0 : kNotOnLine);
}

int TCustomListBox::ItemAtPos(TPoint point, bool existing) const {
    if (!ClientRect().Contains(point)) return -1;
    int index = LineAtY(point.Y);
    if (index >= 0) return index;
    return existing ? -1 : items_.Count();
}

TRect TCustomListBox::ItemRect(int index) const {
    if (index < 0 || index > items_.Count()) return {};
    return Bounds(0, (index - topIndex_) * itemHeight_, Width(), itemHeight_);
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        Fire(OnDrawItem, this, index, rect, state);
        return;
    }
    TCanvas& canvas = Canvas();
    canvas.FillRect(rect);
    if (index < items_.Count()) canvas.TextOut(rect.Left + 2, rect.Top, items_[index]);
}

void TCustomListBox::Paint() {
    TCanvas& canvas = Canvas();
    int count = items_.Count();
    bool focused = Focused();
    // Runs until y passes the bottom, so a last line that fits only partly is drawn too, though
    // VisibleLines does not count it.
    for (int i = topIndex_, y = 0; i < count && y < Height(); ++i, y += itemHeight_) {
        bool selected = i == itemIndex_;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = selected ? clHighlight : Color();
        // Assigned afresh for each line, or the highlight text colour would carry over to the
        // lines after the selected one.
        canvas.Font.Assign(Font());
        if (selected) canvas.Font.SetColor(clHighlightText);
        TOwnerDrawState state = 0;
        if (selected) state |= odSelected;
        if (selected && focused) state |= odFocused;
        if (!Enabled()) state |= odDisabled;
        TRect rect = Bounds(0, y, Width(), itemHeight_);
        if (style_ == lbOwnerDrawFixed) {
            GuardHandler([&] { DrawItem(i, rect, state); });
            continue;
        }
        canvas.FillRect(rect);
        TRect text = Rect(rect.Left + 2, rect.Top, rect.Right, rect.Bottom);
        canvas.Brush.Style = bsClear;
        canvas.DrawText(items_[i], text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    canvas.Brush.Color = Color();
}

// Needs a valid line, unlike SetItemIndex, and notes the change so that the release can fire
// Click.
void TCustomListBox::SelectByUser(int index) {
    if (index == itemIndex_) return;
    itemIndex_ = index;
    MakeVisible(index);
    selectionChangedInPress_ = true;
    Invalidate();
}

void TCustomListBox::DefaultMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button != mbLeft) return;
    if (CanFocus()) SetFocus();
    selectionChangedInPress_ = false;
    int line = LineAtY(y);
    if (line >= 0) SelectByUser(line);
    // With automatic dragging, moves belong to the drag and must not change the selection.
    tracking_ = DragMode() != dmAutomatic;
    if (shift.Contains(ssDouble)) GuardHandler([this] { DblClick(); });
}

void TCustomListBox::MouseMove(TShiftState shift, int x, int y) {
    // Moves above or below the box select nothing, so pulling the pointer out does not scroll the
    // list.
    if (tracking_ && shift.Contains(ssLeft) && y >= 0 && y < Height()) {
        int line = LineAtY(y);
        if (line >= 0) SelectByUser(line);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TCustomListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        tracking_ = false;
        // Click fires once per press, however many lines the pointer crossed, and not at all if
        // the selection stayed the same.
        if (selectionChangedInPress_) {
            selectionChangedInPress_ = false;
            GuardHandler([this] { Click(); });
        }
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomListBox::DefaultKeyDown(uint16_t key, TShiftState) {
    int count = items_.Count();
    if (count == 0) return;
    int page = VisibleLines();
    int current = itemIndex_;
    int target;
    switch (key) {
        case VK_UP: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: target = std::max(current, 0) - (page - 1); break;
        case VK_NEXT: target = std::max(current, 0) + (page - 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = count - 1; break;
        default: return;
    }
    target = std::clamp(target, 0, count - 1);
    if (target == current) return;
    SelectByUser(target);
    // Click is fired right here, so the flag is cleared to keep a later mouse release from firing
    // it again.
    selectionChangedInPress_ = false;
    GuardHandler([this] { Click(); });
}

void TCustomListBox::DefaultKeyPress(TKeyChar key) {
    int count = items_.Count();
    if (key < 32 || count == 0) return;
    QString wanted = QString::fromUcs4(&key, 1).toCaseFolded();
    for (int step = 1; step <= count; ++step) {
        int index = (std::max(itemIndex_, -1) + step) % count;
        QString text = QString::fromStdString(items_[index]);
        if (!text.isEmpty() && text.left(wanted.size()).toCaseFolded() == wanted) {
            SelectByUser(index);
            selectionChangedInPress_ = false;
            GuardHandler([this] { Click(); });
            return;
        }
    }
}

bool TCustomListBox::DefaultMouseWheel(TShiftState, int wheelDelta) {
    // Turning the wheel forward scrolls up: a delta of 240 lowers the top index by 240 / 120 * 3 =
    // 6.
    SetTopIndex(topIndex_ - wheelDelta / kWheelDelta * kWheelLines);
    return true;
}

void TCustomListBox::Resize() {
    // A taller box allows a lower highest top: with 20 lines, growing from 5 to 10 visible ones
    // brings top 15 back to 10.
    ClampTop();
    TCustomControl::Resize();
}

std::string TCustomListBox::DescribeState() const {
    std::string s = TCustomControl::DescribeState() + " ItemIndex=" + std::to_string(itemIndex_) +
                    " TopIndex=" + std::to_string(topIndex_) + " Count=" + std::to_string(items_.Count());
    if (itemIndex_ >= 0) s += " Selected=\"" + items_[itemIndex_] + "\"";
    return s;
}
