#pragma once
// The standard controls. Setting Checked (check box, radio button), a radio group's ItemIndex or
// an edit's Text from code runs the click or change handler when the value changes; a combo
// box's ItemIndex and a scroll bar's Position set from code fire nothing.
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class QComboBox;
class QLineEdit;
class QScrollBar;

enum TTextLayout { tlTop, tlCenter, tlBottom };

// Text on its parent, with a background colour unless Transparent.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TWinControl* parent);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout layout);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool autoSize);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool wordWrap);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool transparent);
    bool ShowAccelChar = true;

protected:
    void Paint() override;
    void CaptionChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
    unsigned TextFlags() const;

    TAlignment alignment_ = taLeftJustify;
    TTextLayout layout_ = tlTop;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
};

// Text in a window of its own.
class TStaticText : public TCustomControl {
public:
    explicit TStaticText(TWinControl* parent);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);

protected:
    void Paint() override;

private:
    TAlignment alignment_ = taLeftJustify;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent);
    int MaxLength() const;
    void SetMaxLength(int length);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);
    void SelectAll();
    // The caret's place, in characters from the start; held within the text.
    int SelStart() const;
    void SetSelStart(int start);
    QLineEdit* LineEdit() const { return edit_; }
    TNotifyEvent OnChange;
    // Runs OnChange.
    virtual void Change();
    std::string DescribeState() const override;

protected:
    void CaptionChanged() override;
    void ColorChanged() override;

private:
    QLineEdit* edit_;
    bool fromUser_ = false;
};

class TButton : public TCustomControl {
public:
    explicit TButton(TWinControl* parent);
    // A non-zero result closes the modal form it lies on with that result.
    int ModalResult = 0;
    bool Default = false;
    bool Cancel = false;
    void Click() override;

protected:
    void Paint() override;
    // The button face with this text.
    void PaintButton(const std::string& text);
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void DefaultKeyPress(TKeyChar key) override;
    bool pressed_ = false;
    bool hot_ = false;
};

// Check box and radio button: a left click toggles (a radio button only checks).
class TCustomCheckBox : public TCustomControl {
public:
    explicit TCustomCheckBox(TWinControl* parent, bool radio);
    bool Checked() const { return checked_; }
    // Runs Click (OnClick) when the value changes; a radio button only when it becomes checked.
    void SetChecked(bool checked);
    TAlignment Alignment = taRightJustify;  // the text right of the box
    std::string DescribeState() const override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DefaultKeyPress(TKeyChar key) override;
    virtual void Toggle();

private:
    bool radio_;
    bool checked_ = false;
    bool pressed_ = false;
};

class TCheckBox : public TCustomCheckBox {
public:
    explicit TCheckBox(TWinControl* parent) : TCustomCheckBox(parent, false) {}
};

// Checking one unchecks the radio buttons with the same parent (without running their click).
class TRadioButton : public TCustomCheckBox {
public:
    explicit TRadioButton(TWinControl* parent) : TCustomCheckBox(parent, true) {}
};

class TGroupBox : public TCustomControl {
public:
    explicit TGroupBox(TWinControl* parent);

protected:
    void Paint() override;
};

// A group of radio buttons, one per item.
class TRadioGroup : public TGroupBox {
public:
    explicit TRadioGroup(TWinControl* parent);
    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& text);
    // Replaces the text of one item (language files).
    void SetItem(int index, const std::string& text);
    int ItemIndex() const { return itemIndex_; }
    // Runs Click (OnClick) when the index changes; -1 unchecks every button.
    void SetItemIndex(int index);
    int Columns() const { return columns_; }
    void SetColumns(int columns);
    TRadioButton* Buttons(int index) const { return buttons_.at(size_t(index)); }
    std::string DescribeState() const override;

protected:
    void Resize() override;

private:
    void RebuildButtons();
    void ArrangeButtons();

    std::vector<std::string> items_;
    std::vector<TRadioButton*> buttons_;
    int itemIndex_ = -1;
    int columns_ = 1;
    bool updating_ = false;
};

enum TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TWinControl* parent);
    std::vector<std::string> Items() const;
    void SetItems(const std::vector<std::string>& items);
    void AddItem(const std::string& text);
    void SetItem(int index, const std::string& text);
    void Clear();
    int Count() const;
    int ItemIndex() const;
    // Fires nothing.
    void SetItemIndex(int index);
    std::string ComboText() const;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    QComboBox* Combo() const { return combo_; }
    // The user chose an item or edited the text.
    TNotifyEvent OnChange;
    virtual void Change();
    std::string DescribeState() const override;

private:
    QComboBox* combo_;
    TComboBoxStyle style_ = csDropDown;
    bool fromCode_ = false;
};

enum class TScrollBarKind { sbHorizontal, sbVertical };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

// The system scroll bar: user scrolling runs OnScroll (which may change the position) and then
// OnChange; setting the position or range from code fires nothing.
class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TWinControl* parent);
    TScrollBarKind Kind() const { return kind_; }
    void SetKind(TScrollBarKind kind);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    void SetParams(int position, int min, int max);
    int SmallChange() const;
    int LargeChange() const;
    void SetSmallChange(int step);
    void SetLargeChange(int step);
    QScrollBar* Bar() const { return bar_; }
    TScrollEvent OnScroll;
    TNotifyEvent OnChange;
    std::string DescribeState() const override;

private:
    void UserAction(int action);
    void UserScroll(TScrollCode code, int position);

    QScrollBar* bar_;
    TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
    bool fromCode_ = false;
};
