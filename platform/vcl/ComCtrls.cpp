/*
 * Implements six kinds of control on top of Qt: an up-down that paints its own two buttons, and
 * controls that leave display and input to a Qt widget. Actions of the user come back as Qt
 * signals and are passed on as OnChange. Those signals also arrive, synchronously, when code
 * changes the Qt widget, so setters raise fromCode_ around the call and the signal handlers then
 * stay quiet. That flag is a plain bool and not a counter, so a nested setter would clear it
 * early. Pages register themselves with their page control while they are being constructed.
 */
#include "platform/vcl/ComCtrls.h"

#include <QHeaderView>
#include <QPainter>
#include <QProgressBar>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTreeWidget>
#include <algorithm>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Conversions.h"

namespace {

// The first repeat waits four times as long as the later ones, so a short click gives a single
// step.
constexpr unsigned kRepeatDelay = 400;
constexpr unsigned kRepeatInterval = 100;

}  // namespace

// ---- TUpDown

TUpDown::TUpDown(TWinControl* parent) : TCustomControl(parent), repeat_(this) {
    // Clears the click and double-click styles: a fast second press then counts as an ordinary
    // press and steps again, and a release runs no Click. OnClick comes from Step alone.
    SetControlStyle(0);
    SetBounds(0, 0, 17, 21);
    repeat_.SetEnabled(false);
    repeat_.OnTimer = [this](TObject*) {
        // The first tick ends the long initial delay; from then on the shorter interval applies.
        repeat_.SetInterval(kRepeatInterval);
        Step(pressedButton_);
    };
}

void TUpDown::SetMin(int min) {
    min_ = min;
    // Setting the old position again clamps it to the new range: with Position 0, a Min of 5 moves
    // it to 5 and updates the edit.
    SetPosition(position_);
}

void TUpDown::SetMax(int max) {
    max_ = max;
    SetPosition(position_);
}

void TUpDown::SetPosition(int position) {
    // std::clamp needs its low bound not above its high one, so crossed limits are swapped here:
    // Min 10 and Max 0 give the range 0..10.
    position_ = std::clamp(position, std::min(min_, max_), std::max(min_, max_));
    ShowInAssociate();
}

void TUpDown::SetAssociate(TEdit* edit) {
    associate_ = edit;
    ShowInAssociate();
}

void TUpDown::ShowInAssociate() {
    if (associate_) associate_->SetText(IntToStr(position_));
}

void TUpDown::Step(TUDBtnType button) {
    int value;
    // The user may have typed into the edit, so its number becomes the starting point: with 42
    // typed and Increment 1, btNext leads to 43. Text that is no number leaves the last position
    // as the start.
    if (associate_ && TryStrToInt(associate_->Text(), value)) position_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    int target = std::clamp(position_ + (button == btNext ? Increment : -Increment), std::min(min_, max_),
                            std::max(min_, max_));
    // At the end of the range the step stops here, before either event runs.
    if (target == position_) return;
    bool allow = true;
    // OnChanging runs while Position still has the old value, and clearing the flag cancels the
    // step. OnClick runs after the change and sees the new value.
    Fire(OnChanging, this, allow);
    if (!allow) return;
    position_ = target;
    ShowInAssociate();
    Fire(OnClick, this, button);
}

TUDBtnType TUpDown::ButtonAt(int x, int y) const {
    // At the default height of 21 the halves split at 10: y 0 to 9 is btNext and the rest is
    // btPrev.
    if (Orientation == udVertical) return y < Height() / 2 ? btNext : btPrev;
    return x >= Width() / 2 ? btNext : btPrev;
}

void TUpDown::Paint() {
    TCanvas& canvas = Canvas();
    // Qt allows one active QPainter on an image at a time, so the canvas lets go of it before a
    // second painter opens.
    canvas.Release();
    QPainter painter(canvas.Target());
    bool vertical = Orientation == udVertical;
    for (TUDBtnType button : {btNext, btPrev}) {
        QStyleOption option;
        option.initFrom(this);
        // The button drawn at the top or left end: btNext when vertical, btPrev when horizontal,
        // matching ButtonAt.
        bool first = button == (vertical ? btNext : btPrev);
        option.rect = vertical ? QRect(0, first ? 0 : height() / 2, width(), height() / 2)
                               : QRect(first ? 0 : width() / 2, 0, width() / 2, height());
        option.state |= pressed_ && pressedButton_ == button ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        QStyle::PrimitiveElement arrow = vertical ? (button == btNext ? QStyle::PE_IndicatorArrowUp
                                                                      : QStyle::PE_IndicatorArrowDown)
                                                  : (button == btNext ? QStyle::PE_IndicatorArrowRight
                                                                      : QStyle::PE_IndicatorArrowLeft);
        style()->drawPrimitive(arrow, &option, &painter, this);
    }
}

void TUpDown::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = true;
        pressedButton_ = ButtonAt(x, y);
        Invalidate();
        Step(pressedButton_);
        // The previous hold may have left the short interval in place, so the long delay is set
        // again for this press, after its immediate first step.
        repeat_.SetInterval(kRepeatDelay);
        repeat_.SetEnabled(true);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TUpDown::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft) {
        pressed_ = false;
        repeat_.SetEnabled(false);
        Invalidate();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

std::string TUpDown::DescribeState() const {
    return TCustomControl::DescribeState() + " Position=" + std::to_string(position_);
}

// ---- TTreeNode, TTreeView

void TTreeNode::SetText(const std::string& text) {
    text_ = text;
    item_->setText(0, ToQString(text));
}

int TTreeNode::Index() const {
    // Nodes without a parent are listed in the tree's own top_ vector. The search is linear in the
    // number of siblings.
    const std::vector<TTreeNode*>& siblings = parent_ ? parent_->children_ : tree_->top_;
    return int(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

bool TTreeNode::Selected() const { return tree_->Selected() == this; }

void TTreeNode::SetSelected(bool selected) {
    if (selected) tree_->SetSelected(this);
    else if (Selected()) tree_->SetSelected(nullptr);
}

TTreeView::TTreeView(TWinControl* parent) : TWinControl(parent), tree_(new QTreeWidget()) {
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    WrapInner(tree_);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    QObject::connect(tree_, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (!fromCode_) Fire(OnChange, this, NodeOf(current));
    });
}

TTreeView::~TTreeView() = default;

// The tree owns the nodes through nodes_; children_ and top_ hold plain pointers to them. The
// returned pointer is valid until Clear or the tree's destruction.
TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text) {
    auto node = std::make_unique<TTreeNode>();
    node->tree_ = this;
    node->parent_ = parent;
    node->text_ = text;
    // Constructing the item with a parent appends it there, which keeps Qt's order equal to that
    // of children_ or top_.
    node->item_ = parent ? new QTreeWidgetItem(parent->item_) : new QTreeWidgetItem(tree_);
    node->item_->setText(0, ToQString(text));
    // Taken before the move, after which node is empty.
    TTreeNode* raw = node.get();
    (parent ? parent->children_ : top_).push_back(raw);
    nodes_.push_back(std::move(node));
    return raw;
}

void TTreeView::Clear() {
    // Removing the current item can emit currentItemChanged, which must not reach OnChange. The
    // nodes are destroyed after their Qt items are gone.
    fromCode_ = true;
    tree_->clear();
    fromCode_ = false;
    top_.clear();
    nodes_.clear();
}

// Maps a Qt item back to its node by linear search. A null item, meaning no current one, gives
// nullptr.
TTreeNode* TTreeView::NodeOf(QTreeWidgetItem* item) const {
    for (const auto& node : nodes_)
        if (node->item_ == item) return node.get();
    return nullptr;
}

TTreeNode* TTreeView::Selected() const { return NodeOf(tree_->currentItem()); }

void TTreeView::SetSelected(TTreeNode* node) {
    fromCode_ = true;
    tree_->setCurrentItem(node ? node->item_ : nullptr);
    fromCode_ = false;
}

std::string TTreeView::DescribeState() const {
    TTreeNode* selected = Selected();
    return TWinControl::DescribeState() + " Count=" + std::to_string(TopCount()) +
           " Selected=" + (selected ? "\"" + selected->Text() + "\"" : std::string("none"));
}

// ---- TTabSheet, TPageControl

TTabSheet::TTabSheet(TPageControl* pageControl) : TWinControl(pageControl), pageControl_(pageControl) {
    SetParentColor(true);
    // AddPage reads the page's caption and tab visibility, so it runs once the base class and the
    // fields are set up. The page control must not be null.
    pageControl->AddPage(this);
}

int TTabSheet::PageIndex() const {
    const auto& pages = pageControl_->pages_;
    return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool visible) {
    tabVisible_ = visible;
    pageControl_->UpdateTabs();
}

void TTabSheet::CaptionChanged() { pageControl_->UpdateTabs(); }

TPageControl::TPageControl(TWinControl* parent) : TWinControl(parent), tabs_(new QTabBar(this)) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    QObject::connect(tabs_, &QTabBar::currentChanged, [this](int index) {
        if (fromCode_ || index < 0) return;
        // The page is switched first, so its OnShow runs before OnChange and both see the new
        // ActivePage.
        SetActivePageIndex(index);
        Fire(OnChange, this);
    });
}

// Keeps pages_ and the tab bar in step: a page's index in the vector is also its tab's index.
void TPageControl::AddPage(TTabSheet* page) {
    pages_.push_back(page);
    // QTabBar makes the first tab it gets current and signals that, which must not count as a
    // choice by the user.
    fromCode_ = true;
    tabs_->addTab(QString());
    fromCode_ = false;
    // A control with a parent starts out visible, so a new page is hidden until it becomes active.
    page->setVisible(false);
    UpdateTabs();
    // The first page becomes active by itself. It is still under construction, so it has no OnShow
    // handler yet.
    if (active_ < 0) SetActivePageIndex(0);
    LayoutPages();
}

TTabSheet* TPageControl::ActivePage() const { return active_ >= 0 ? pages_[size_t(active_)] : nullptr; }

void TPageControl::SetActivePage(TTabSheet* page) {
    // A page that belongs to another page control is not found and is ignored.
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end()) SetActivePageIndex(int(it - pages_.begin()));
}

void TPageControl::SetActivePageIndex(int index) {
    // Choosing the page that is already active does nothing, so its OnShow does not run again.
    if (index < 0 || index >= PageCount() || index == active_) return;
    // Must come before active_ changes, because ActivePage reads it.
    if (TTabSheet* old = ActivePage()) old->setVisible(false);
    active_ = index;
    fromCode_ = true;
    tabs_->setCurrentIndex(index);
    fromCode_ = false;
    TTabSheet* page = pages_[size_t(index)];
    page->setVisible(true);
    page->raise();
    Fire(page->OnShow, page);
}

void TPageControl::UpdateTabs() {
    bool anyVisible = false;
    // Hiding the current tab makes QTabBar move to another one. With the flag up that leaves
    // active_ alone, so a page can stay active with its tab hidden.
    fromCode_ = true;
    for (size_t i = 0; i < pages_.size(); ++i) {
        tabs_->setTabText(int(i), ToQString(pages_[i]->Caption()));
        tabs_->setTabVisible(int(i), pages_[i]->TabVisible());
        anyVisible |= pages_[i]->TabVisible();
    }
    fromCode_ = false;
    tabs_->setVisible(anyVisible);
    LayoutPages();
}

void TPageControl::LayoutPages() {
    // isVisibleTo ignores whether the page control itself is on screen yet; isVisible would report
    // false before the form is shown and give the tabs no room.
    int top = tabs_->isVisibleTo(this) ? tabs_->sizeHint().height() : 0;
    tabs_->setGeometry(0, 0, width(), top);
    // Hidden pages get the same bounds, so switching pages needs no new layout.
    for (TTabSheet* page : pages_) page->SetBounds(0, top, Width(), std::max(0, Height() - top));
}

void TPageControl::Resize() {
    LayoutPages();
    TWinControl::Resize();
}

std::string TPageControl::DescribeState() const {
    return TWinControl::DescribeState() + " ActivePageIndex=" + std::to_string(active_) +
           " PageCount=" + std::to_string(PageCount());
}

// ---- TTabControl

TTabControl::TTabControl(TWinControl* parent) : TWinControl(parent), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(false);
    SetTabStop(true);
    // SetTabStop has also allowed focus by click, and this narrows it to the Tab key. The order
    // matters, as a later SetTabStop would compute the policy afresh.
    setFocusPolicy(Qt::TabFocus);
    // Focus given to the control lands on the tab bar, which handles the arrow keys.
    setFocusProxy(tabs_);
    SetBounds(0, 0, 289, 193);
    QObject::connect(tabs_, &QTabBar::currentChanged, [this](int index) {
        if (!fromCode_ && index >= 0) Fire(OnChange, this);
    });
}

std::vector<std::string> TTabControl::Tabs() const {
    std::vector<std::string> tabs;
    for (int i = 0; i < tabs_->count(); ++i) tabs.push_back(tabs_->tabText(i).toStdString());
    return tabs;
}

void TTabControl::SetTabs(const std::vector<std::string>& tabs) {
    // Removing and adding tabs moves the current index. Afterwards the first tab is current, or
    // TabIndex is -1 for an empty list.
    fromCode_ = true;
    while (tabs_->count() > 0) tabs_->removeTab(tabs_->count() - 1);
    for (const std::string& tab : tabs) tabs_->addTab(ToQString(tab));
    fromCode_ = false;
    LayoutTabs();
}

int TTabControl::TabIndex() const { return tabs_->currentIndex(); }

void TTabControl::SetTabIndex(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    fromCode_ = true;
    tabs_->setCurrentIndex(index);
    fromCode_ = false;
}

TRect TTabControl::DisplayRect() const {
    constexpr int kFrame = 4;
    const int top = tabs_->count() > 0 ? tabs_->sizeHint().height() : 0;
    // With a size of 289 by 193 and tabs 25 high this gives left 4, top 29, right 285, bottom 189.
    // The max calls keep a very small control from getting a negative width or height.
    return Rect(kFrame, top + kFrame, std::max(kFrame, Width() - kFrame), std::max(top + kFrame, Height() - kFrame));
}

void TTabControl::LayoutTabs() {
    // The bar sits two pixels in and is cut to the width less four. The frame hangs from the bar's
    // lower edge, hence the repaint.
    tabs_->setGeometry(2, 0, std::min(tabs_->sizeHint().width(), std::max(0, width() - 4)), tabs_->sizeHint().height());
    update();
}

void TTabControl::Resize() {
    LayoutTabs();
    TWinControl::Resize();
}

void TTabControl::paintEvent(QPaintEvent* event) {
    TWinControl::paintEvent(event);
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    // The frame overlaps the bar's lower edge. For a bar 25 high, bottom() is 24, so the frame
    // starts at 23 and, in a control 193 high, is 170 high and ends at the control's edge.
    frame.rect = QRect(0, tabs_->geometry().bottom() - 1, width(), height() - tabs_->geometry().bottom() + 1);
    frame.tabBarSize = tabs_->size();
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

std::string TTabControl::DescribeState() const {
    return TWinControl::DescribeState() + " TabIndex=" + std::to_string(TabIndex()) +
           " TabCount=" + std::to_string(tabs_->count());
}

// ---- TTrackBar

TTrackBar::TTrackBar(TWinControl* parent) : TWinControl(parent), slider_(new QSlider(Qt::Horizontal)) {
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setRange(0, 10);
    slider_->setTickInterval(1);
    slider_->setPageStep(1);
    WrapInner(slider_);
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
    QObject::connect(slider_, &QSlider::valueChanged, [this](int) {
        if (!fromCode_) Fire(OnChange, this);
    });
}

int TTrackBar::Min() const { return slider_->minimum(); }
int TTrackBar::Max() const { return slider_->maximum(); }
int TTrackBar::Position() const { return slider_->value(); }
int TTrackBar::Frequency() const { return slider_->tickInterval(); }

void TTrackBar::SetMin(int min) {
    // Moving a limit can push the slider's value along, for example from 0 to 3 for a minimum of
    // 3, and that must not run OnChange.
    fromCode_ = true;
    slider_->setMinimum(min);
    fromCode_ = false;
}

void TTrackBar::SetMax(int max) {
    fromCode_ = true;
    slider_->setMaximum(max);
    fromCode_ = false;
}

void TTrackBar::SetPosition(int position) {
    fromCode_ = true;
    slider_->setValue(position);
    fromCode_ = false;
}

// QSlider takes an interval of 0 as a request to choose one itself, so the lowest value passed on
// is 1.
void TTrackBar::SetFrequency(int frequency) { slider_->setTickInterval(std::max(1, frequency)); }

std::string TTrackBar::DescribeState() const {
    return TWinControl::DescribeState() + " Position=" + std::to_string(Position()) + " Max=" + std::to_string(Max());
}

// ---- TProgressBar

TProgressBar::TProgressBar(TWinControl* parent) : TWinControl(parent), bar_(new QProgressBar()) {
    bar_->setTextVisible(false);
    WrapInner(bar_);
    SetBounds(0, 0, 150, 16);
    // A new QProgressBar has no value yet, so the fields' defaults are pushed to it.
    Apply();
}

void TProgressBar::Apply() {
    // The range goes first because QProgressBar ignores a value outside its current range.
    bar_->setRange(min_, std::max(min_, max_));
    bar_->setValue(position_);
}

void TProgressBar::SetMin(int min) {
    min_ = min;
    SetPosition(position_);
}

void TProgressBar::SetMax(int max) {
    max_ = max;
    SetPosition(position_);
}

void TProgressBar::SetPosition(int position) {
    // StepIt relies on this clamp: 95 plus a Step of 10 stops at 100. A Max below Min counts as
    // Min here, though max_ keeps what was set.
    position_ = std::clamp(position, min_, std::max(min_, max_));
    Apply();
}

std::string TProgressBar::DescribeState() const {
    return TWinControl::DescribeState() + " Position=" + std::to_string(position_) + " Max=" + std::to_string(max_);
}
