/*
 * Draws labels, buttons, check boxes and group frames on the control's canvas, and puts edits,
 * combo boxes and scroll bars around a Qt widget that holds the actual text, items or position.
 * Painted controls keep their state in fields, call Invalidate when it changes and read it back in
 * Paint. The wrapped ones forward setters to the Qt widget and turn its signals into Change or
 * Fire calls. Qt emits many of those signals for changes made by code as well, so boolean flags
 * raised around an update tell the signal handlers what to ignore. A radio group combines both
 * ideas: it owns real radio buttons and follows their clicks.
 */
#include "platform/vcl/StdCtrls.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOption>
#include <algorithm>

#include "platform/vcl/Forms.h"

namespace {

// The control's surface, for drawing with the Qt style.
QImage* StyleTarget(TCanvas& canvas) {
    // A QImage takes one active QPainter at a time, so the canvas lets go of the surface before
    // the caller opens its own painter on it.
    canvas.Release();
    return canvas.Target();
}

}  // namespace

// ---- TLabel

TLabel::TLabel(TWinControl* parent) : TGraphicControl(parent) {
    SetBounds(0, 0, 65, 17);
}

void TLabel::SetAlignment(TAlignment alignment) { SetAndInvalidate(alignment_, alignment); }

void TLabel::SetLayout(TTextLayout layout) { SetAndInvalidate(layout_, layout); }

// Turning it off leaves the present bounds as they are, because AdjustBounds then returns at once.
void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    AdjustBounds();
}

void TLabel::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    AdjustBounds();
    Invalidate();
}

void TLabel::SetTransparent(bool transparent) { SetAndInvalidate(transparent_, transparent); }

// Shared by measuring and painting, so that the size AdjustBounds computes is for the same line
// breaks and prefix handling that Paint uses.
unsigned TLabel::TextFlags() const {
    unsigned flags = DT_EXPANDTABS | AlignmentFlags(alignment_) | (wordWrap_ ? DT_WORDBREAK : 0);
    if (!ShowAccelChar) flags |= DT_NOPREFIX;
    return flags;
}

// Measures the caption with DT_CALCRECT, which fills in the rectangle and draws nothing. Without
// word wrap both width and height follow the text; with it the present width is the limit to wrap
// at and only the height changes.
void TLabel::AdjustBounds() {
    if (!autoSize_) return;
    TCanvas& canvas = Canvas();
    // Measuring happens outside Paint too, for instance on a caption change, so the canvas is
    // given the label's font first.
    canvas.Font.Assign(Font());
    TRect r = Rect(0, 0, wordWrap_ ? Width() : 0, 0);
    // An empty caption is measured as one space, which keeps the label one line high instead of
    // collapsing it.
    canvas.DrawText(Caption().empty() ? " " : Caption(), r, TextFlags() | DT_CALCRECT);
    SetBounds(Left(), Top(), wordWrap_ ? Width() : r.Width(), r.Height());
}

void TLabel::CaptionChanged() {
    AdjustBounds();
    Invalidate();
}

void TLabel::FontChanged() { AdjustBounds(); }

void TLabel::Paint() {
    TCanvas& canvas = Canvas();
    // The background has to be filled before the brush is cleared for the text below.
    if (!transparent_) canvas.FillRect(ClientRect());
    canvas.Brush.Style = bsClear;
    if (!Enabled()) canvas.Font.SetColor(clGrayText);
    TRect r = ClientRect();
    unsigned flags = TextFlags();
    // The text can span several lines, so its height is measured first and the top edge moved down
    // by the spare room. With a label 40 high and text 16 high the offset is 24: tlCenter starts
    // at 12, tlBottom at 24.
    if (layout_ != tlTop) {
        TRect measured = r;
        canvas.DrawText(Caption(), measured, flags | DT_CALCRECT);
        int offset = r.Height() - measured.Height();
        r.Top += layout_ == tlCenter ? offset / 2 : offset;
    }
    canvas.DrawText(Caption(), r, flags);
}

// ---- TStaticText

TStaticText::TStaticText(TWinControl* parent) : TCustomControl(parent) { SetBounds(0, 0, 65, 17); }

void TStaticText::SetAlignment(TAlignment alignment) { SetAndInvalidate(alignment_, alignment); }

void TStaticText::Paint() {
    TCanvas& canvas = Canvas();
    canvas.Brush.Style = bsClear;
    TRect r = ClientRect();
    canvas.DrawText(Caption(), r, AlignmentFlags(alignment_) | DT_WORDBREAK | DT_NOPREFIX);
}

// ---- TEdit

TEdit::TEdit(TWinControl* parent) : TWinControl(parent), edit_(new QLineEdit()) {
    WrapInner(edit_);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
    // QLineEdit emits textChanged for typing and for setText alike, so Change runs in both cases.
    // While the caption is copied from the widget the flag keeps CaptionChanged from writing the
    // same text back. It is lowered before Change, so a handler that assigns a new text still
    // reaches the widget.
    QObject::connect(edit_, &QLineEdit::textChanged, [this](const QString& text) {
        fromUser_ = true;
        SetCaption(text.toStdString());
        fromUser_ = false;
        GuardHandler([this] { Change(); });
    });
}

// 32767 is QLineEdit's own default limit and stands for "no limit", reported as 0. SetMaxLength
// maps zero and negative lengths back to it.
int TEdit::MaxLength() const { return edit_->maxLength() == 32767 ? 0 : edit_->maxLength(); }

void TEdit::SetMaxLength(int length) { edit_->setMaxLength(length > 0 ? length : 32767); }

bool TEdit::ReadOnly() const { return edit_->isReadOnly(); }

void TEdit::SetReadOnly(bool readOnly) { edit_->setReadOnly(readOnly); }

void TEdit::SelectAll() { edit_->selectAll(); }

int TEdit::SelStart() const { return edit_->cursorPosition(); }

void TEdit::SetSelStart(int start) { edit_->setCursorPosition(std::clamp(start, 0, int(edit_->text().size()))); }

void TEdit::Change() { Fire(OnChange, this); }

void TEdit::CaptionChanged() {
    // For a text set by code, setText raises textChanged when the text differs, and that signal is
    // what runs Change.
    if (!fromUser_) edit_->setText(ToQString(Caption()));
}

void TEdit::ColorChanged() {
    QPalette palette = edit_->palette();
    // Base is the palette role Qt uses for the background of text entry fields.
    palette.setColor(QPalette::Base, ColorToQColor(Color()));
    edit_->setPalette(palette);
}

std::string TEdit::DescribeState() const { return TWinControl::DescribeState() + " Text=" + QuotedText(Text()); }

// ---- TButton

TButton::TButton(TWinControl* parent) : TCustomControl(parent) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

// The form receives its result before the base click runs, so code run by that click finds it
// already set and can still replace it.
void TButton::Click() {
    if (ModalResult != 0)
        if (TForm* form = ParentForm()) form->SetModalResult(ModalResult);
    TCustomControl::Click();
}

void TButton::Paint() { PaintButton(Caption()); }

void TButton::PaintButton(const std::string& text) {
    QPainter painter(StyleTarget(Canvas()));
    QStyleOptionButton option;
    // initFrom overwrites the option's state and rectangle from the widget, so the button's own
    // flags must be added after it.
    option.initFrom(this);
    option.rect = rect();
    option.text = ToQString(text);
    option.state |= pressed_ ? QStyle::State_Sunken : QStyle::State_Raised;
    if (hot_) option.state |= QStyle::State_MouseOver;
    if (Default) option.features |= QStyleOptionButton::DefaultButton;
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        if (CanFocus()) SetFocus();
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = false;
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TButton::MouseEnter() {
    hot_ = true;
    Invalidate();
    TCustomControl::MouseEnter();
}

void TButton::MouseLeave() {
    hot_ = false;
    Invalidate();
    TCustomControl::MouseLeave();
}

void TButton::DefaultKeyPress(TKeyChar key) {
    if (key == U' ' || key == U'\r') Click();
}

// ---- TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TWinControl* parent, bool radio) : TCustomControl(parent), radio_(radio) {
    SetControlStyle(csDoubleClicks);
    SetParentColor(true);
    SetTabStop(true);
    SetBounds(0, 0, radio ? 113 : 97, 17);
}

// An unchanged value returns early, so setting the same state twice gives one click. For a radio
// button the siblings are cleared before Click runs: if A is checked and B gets SetChecked(true),
// B's handler already sees A unchecked, and A's handler does not run.
void TCustomCheckBox::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    Invalidate();
    if (radio_ && checked)
        if (TWinControl* parent = Parent())
            for (int i = 0; i < parent->ControlCount(); ++i) {
                // Only direct children of the same parent count; check boxes and other controls
                // fail the cast and are skipped.
                auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
                if (sibling && sibling != this && sibling->checked_) {
                    sibling->checked_ = false;
                    sibling->Invalidate();
                }
            }
    if (!radio_ || checked) GuardHandler([this] { Click(); });
}

// On a radio button that is already checked this ends in SetChecked's early return, so a second
// click neither unchecks it nor runs Click.
void TCustomCheckBox::Toggle() { SetChecked(radio_ ? true : !checked_); }

void TCustomCheckBox::Paint() {
    QPainter painter(StyleTarget(Canvas()));
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = rect();
    option.text = ToQString(Caption());
    option.state |= checked_ ? QStyle::State_On : QStyle::State_Off;
    if (pressed_) option.state |= QStyle::State_Sunken;
    if (Focused()) option.state |= QStyle::State_HasFocus;
    style()->drawControl(radio_ ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, &painter, this);
}

void TCustomCheckBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        if (CanFocus()) SetFocus();
        Invalidate();
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomCheckBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Decided before pressed_ is cleared below. The press must have begun on this control and the
    // release must fall inside it, so dragging off before letting go cancels the toggle.
    bool toggle = button == mbLeft && pressed_ && ClientRect().Contains({x, y});
    if (button == mbLeft) {
        pressed_ = false;
        Invalidate();
    }
    // Toggling comes before the inherited handling, which therefore sees the new checked state.
    if (toggle) Toggle();
    TCustomControl::MouseUp(button, shift, x, y);
}

void TCustomCheckBox::DefaultKeyPress(TKeyChar key) {
    if (key == U' ') Toggle();
}

std::string TCustomCheckBox::DescribeState() const {
    return TCustomControl::DescribeState() + " Checked=" + std::to_string(checked_);
}

// ---- TGroupBox

TGroupBox::TGroupBox(TWinControl* parent) : TCustomControl(parent) {
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
}

// Draws the frame starting at half the text height, so its top line runs through the middle of the
// caption: with text 16 high it lies at 8. A shadow rectangle and a highlight one, shifted by one
// pixel, make the line look etched.
void TGroupBox::Paint() {
    TCanvas& canvas = Canvas();
    int textHeight = canvas.TextHeight("0");
    TRect frame = Rect(0, textHeight / 2, Width(), Height());
    canvas.Brush.Style = bsClear;
    canvas.Pen.Color = clBtnShadow;
    canvas.Rectangle(frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1);
    canvas.Pen.Color = clBtnHighlight;
    canvas.Rectangle(frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom);
    if (Caption().empty()) return;
    // A solid brush in the control's colour blots out the frame line behind the caption. The
    // measured rectangle limits this to the width of the text.
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    if (!Enabled()) canvas.Font.SetColor(clGrayText);
    TRect text = Rect(8, 0, Width() - 8, textHeight);
    TRect measured = text;
    canvas.DrawText(Caption(), measured, DT_SINGLELINE | DT_CALCRECT);
    canvas.DrawText(Caption(), measured, DT_SINGLELINE);
}

// ---- TRadioGroup

TRadioGroup::TRadioGroup(TWinControl* parent) : TGroupBox(parent) { SetTabStop(true); }

void TRadioGroup::SetItems(const std::vector<std::string>& items) {
    items_ = items;
    RebuildButtons();
}

void TRadioGroup::AddItem(const std::string& text) {
    items_.push_back(text);
    RebuildButtons();
}

// Changes the caption in place, so the buttons and the selection survive. It relies on buttons_
// holding one button per item in the same order, which RebuildButtons establishes.
void TRadioGroup::SetItem(int index, const std::string& text) {
    if (index < 0 || index >= int(items_.size())) return;
    items_[size_t(index)] = text;
    buttons_[size_t(index)]->SetCaption(text);
}

// An index out of range counts as -1. Going from 0 to 2 checks button 2, which unchecks button 0,
// and the button's OnClick stores 2 before the group's Click runs. Clearing the selection stores
// -1 directly and runs no Click.
void TRadioGroup::SetItemIndex(int index) {
    if (index < -1 || index >= int(items_.size())) index = -1;
    if (index == itemIndex_) return;
    if (index < 0) {
        if (itemIndex_ >= 0) {
            updating_ = true;
            buttons_[size_t(itemIndex_)]->SetChecked(false);
            updating_ = false;
        }
        itemIndex_ = -1;
        return;
    }
    buttons_[size_t(index)]->SetChecked(true);  // its click sets the index and runs ours
}

void TRadioGroup::SetColumns(int columns) {
    // At least one column, since ArrangeButtons divides by this number.
    columns_ = std::max(1, columns);
    ArrangeButtons();
}

// Deletes the buttons and creates new ones, then restores the selection silently if its index
// still exists. With index 2 selected, a new list of two items leaves the index at -1.
void TRadioGroup::RebuildButtons() {
    for (TRadioButton* button : buttons_) delete button;
    buttons_.clear();
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* button = new TRadioButton(this);
        button->SetCaption(items_[i]);
        // The group itself is the tab stop, so the single buttons are left out of the tab order.
        button->SetTabStop(false);
        // Each handler captures its item's position by value. That stays correct because a changed
        // number of items rebuilds every button.
        button->OnClick = [this, i](TObject*) {
            if (updating_) return;
            itemIndex_ = int(i);
            GuardHandler([this] { Click(); });
        };
        buttons_.push_back(button);
    }
    int kept = itemIndex_;
    itemIndex_ = -1;
    if (kept >= 0 && kept < int(buttons_.size())) {
        updating_ = true;
        buttons_[size_t(kept)]->SetChecked(true);
        updating_ = false;
        // Assigned by hand because updating_ made the button's handler return before storing the
        // index.
        itemIndex_ = kept;
    }
    ArrangeButtons();
}

// Fills column by column. Five items in two columns give (5 + 1) / 2 = 3 per column: items 0 to 2
// on the left, 3 and 4 on the right. At a width of 185 each column is 87 wide, so item 3 starts at
// 87 + 8 = 95. Pixels left over from dividing the height are split, half of them going above the
// first row.
void TRadioGroup::ArrangeButtons() {
    // Without buttons perColumn would be 0 and the divisions below would fail.
    if (buttons_.empty()) return;
    int count = int(buttons_.size());
    int perColumn = (count + columns_ - 1) / columns_;
    int buttonWidth = (Width() - 10) / columns_;
    int textHeight = QFontMetrics(Font().ToQFont()).height();
    int space = Height() - textHeight - 5;
    // A group too low for its rows still gives each button a height of 1.
    int buttonHeight = std::max(1, space / perColumn);
    int topMargin = textHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        buttons_[size_t(i)]->SetBounds((i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + topMargin,
                                       buttonWidth, buttonHeight);
}

void TRadioGroup::Resize() {
    ArrangeButtons();
    TGroupBox::Resize();
}

std::string TRadioGroup::DescribeState() const {
    return TGroupBox::DescribeState() + " ItemIndex=" + std::to_string(itemIndex_) +
           " Count=" + std::to_string(items_.size());
}

// ---- TComboBox

TComboBox::TComboBox(TWinControl* parent) : TWinControl(parent), combo_(new QComboBox()) {
    combo_->setEditable(true);
    WrapInner(combo_);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    // QComboBox emits activated only for a choice by the user, even when the same item is picked
    // again.
    QObject::connect(combo_, QOverload<int>::of(&QComboBox::activated), [this](int) {
        if (!fromCode_) GuardHandler([this] { Change(); });
    });
    QObject::connect(combo_, &QComboBox::editTextChanged, [this](const QString&) {
        // editTextChanged also comes from changes made by code, so the text counts as edited only
        // while the line edit has the focus. The line edit exists only while the combo box is
        // editable, hence the null check.
        if (!fromCode_ && combo_->lineEdit() && combo_->lineEdit()->hasFocus()) GuardHandler([this] { Change(); });
    });
}

std::vector<std::string> TComboBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < combo_->count(); ++i) items.push_back(combo_->itemText(i).toStdString());
    return items;
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    fromCode_ = true;
    combo_->clear();
    for (const std::string& item : items) combo_->addItem(ToQString(item));
    // Qt selects the first item added to an empty combo box; this returns to no selection.
    combo_->setCurrentIndex(-1);
    fromCode_ = false;
}

void TComboBox::AddItem(const std::string& text) {
    fromCode_ = true;
    int index = combo_->currentIndex();
    combo_->addItem(ToQString(text));
    // Restores the earlier index, since adding the first item would otherwise select it.
    combo_->setCurrentIndex(index);
    fromCode_ = false;
}

void TComboBox::SetItem(int index, const std::string& text) {
    if (index >= 0 && index < combo_->count()) combo_->setItemText(index, ToQString(text));
}

void TComboBox::Clear() { SetItems({}); }

int TComboBox::Count() const { return combo_->count(); }

int TComboBox::ItemIndex() const { return combo_->currentIndex(); }

void TComboBox::SetItemIndex(int index) {
    fromCode_ = true;
    combo_->setCurrentIndex(index >= 0 && index < combo_->count() ? index : -1);
    fromCode_ = false;
}

std::string TComboBox::ComboText() const { return combo_->currentText().toStdString(); }

void TComboBox::SetStyle(TComboBoxStyle style) {
    style_ = style;
    // Switching between editable and not creates or removes the inner line edit, and signals
    // caused by that are not to run Change.
    fromCode_ = true;
    combo_->setEditable(style == csDropDown);
    fromCode_ = false;
}

void TComboBox::Change() { Fire(OnChange, this); }

std::string TComboBox::DescribeState() const {
    return TWinControl::DescribeState() + " ItemIndex=" + std::to_string(ItemIndex()) +
           " Count=" + std::to_string(Count()) + " Text=" + QuotedText(ComboText());
}

// ---- TScrollBar

TScrollBar::TScrollBar(TWinControl* parent) : TWinControl(parent), bar_(new QScrollBar(Qt::Horizontal)) {
    WrapInner(bar_);
    SetTabStop(true);
    bar_->setRange(0, 100);
    bar_->setPageStep(1);
    SetBounds(0, 0, 121, 17);
    QObject::connect(bar_, &QAbstractSlider::actionTriggered, [this](int action) { UserAction(action); });
    // Releasing a dragged thumb reports the final position first and the end of scrolling after
    // it.
    QObject::connect(bar_, &QAbstractSlider::sliderReleased, [this] {
        UserScroll(scPosition, bar_->value());
        UserScroll(scEndScroll, bar_->value());
    });
    QObject::connect(bar_, &QAbstractSlider::valueChanged, [this](int) {
        if (!fromCode_) Fire(OnChange, this);
    });
}

void TScrollBar::UserAction(int action) {
    TScrollCode code;
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = scLineDown; break;
        case QAbstractSlider::SliderSingleStepSub: code = scLineUp; break;
        case QAbstractSlider::SliderPageStepAdd: code = scPageDown; break;
        case QAbstractSlider::SliderPageStepSub: code = scPageUp; break;
        case QAbstractSlider::SliderToMinimum: code = scTop; break;
        case QAbstractSlider::SliderToMaximum: code = scBottom; break;
        case QAbstractSlider::SliderMove: code = scTrack; break;
        default: return;
    }
    // Qt emits actionTriggered after moving sliderPosition but before updating value. From 10, a
    // step of 1 gives sliderPosition 11 while value is still 10, so OnScroll must be given the
    // former. Qt then takes sliderPosition as the new value, which raises valueChanged and so
    // OnChange.
    UserScroll(code, bar_->sliderPosition());
}

void TScrollBar::UserScroll(TScrollCode code, int position) {
    int pos = position;
    Fire(OnScroll, this, code, pos);
    // OnScroll receives pos by reference. A changed position is held within the range and written
    // to the slider, from where Qt takes it over as the value.
    if (pos != position) bar_->setSliderPosition(std::clamp(pos, bar_->minimum(), bar_->maximum()));
}

void TScrollBar::SetKind(TScrollBarKind kind) {
    kind_ = kind;
    bar_->setOrientation(kind == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
}

int TScrollBar::Min() const { return bar_->minimum(); }
int TScrollBar::Max() const { return bar_->maximum(); }
int TScrollBar::Position() const { return bar_->value(); }
int TScrollBar::SmallChange() const { return bar_->singleStep(); }
int TScrollBar::LargeChange() const { return bar_->pageStep(); }
void TScrollBar::SetSmallChange(int step) { bar_->setSingleStep(step); }
void TScrollBar::SetLargeChange(int step) { bar_->setPageStep(step); }
// A minimum above the maximum pulls the maximum along: 150 on a range of 0 to 100 gives 150 to
// 150. SetMax does the same downwards.
void TScrollBar::SetMin(int min) { SetParams(Position(), min, std::max(min, Max())); }
void TScrollBar::SetMax(int max) { SetParams(Position(), std::min(Min(), max), max); }
void TScrollBar::SetPosition(int position) { SetParams(position, Min(), Max()); }

// The range is set first so that the position is clamped to the new limits. Both calls can emit
// valueChanged, so the flag covers them together. A max below min is raised to min, which also
// keeps the bounds of the clamp in order.
void TScrollBar::SetParams(int position, int min, int max) {
    fromCode_ = true;
    bar_->setRange(min, std::max(min, max));
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    fromCode_ = false;
}

std::string TScrollBar::DescribeState() const {
    return TWinControl::DescribeState() + " Position=" + std::to_string(Position()) + " Min=" + std::to_string(Min()) +
           " Max=" + std::to_string(Max());
}
