#pragma once
// Up-down buttons, tree views, page controls, tab controls, track bars and progress bars.
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Timers.h"

class QProgressBar;
class QSlider;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEdit;

enum TUDBtnType { btNext, btPrev };
enum TUDOrientation { udHorizontal, udVertical };
using TUDClickEvent = std::function<void(TObject* Sender, TUDBtnType Button)>;
using TUDChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// Two arrow buttons stepping Position by Increment within Min..Max. A press that moves the
// position runs OnClick; at the end of the range nothing happens. An associated edit shows the
// position and is read back before each step. Held, it repeats.
class TUpDown : public TCustomControl {
public:
    explicit TUpDown(TWinControl* parent);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int min);
    void SetMax(int max);
    // Fires nothing; the associated edit shows the new position.
    void SetPosition(int position);
    int Increment = 1;
    TUDOrientation Orientation = udVertical;
    TEdit* Associate() const { return associate_; }
    void SetAssociate(TEdit* edit);
    TUDClickEvent OnClick;
    TUDChangingEvent OnChanging;
    // One step as a press of that button does.
    void Step(TUDBtnType button);
    std::string DescribeState() const override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void ShowInAssociate();
    TUDBtnType ButtonAt(int x, int y) const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    TEdit* associate_ = nullptr;
    bool pressed_ = false;
    TUDBtnType pressedButton_ = btNext;
    TTimer repeat_;
};

class TTreeView;

class TTreeNode {
public:
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // Position among its siblings.
    int Index() const;
    TTreeNode* Parent() const { return parent_; }
    int Count() const { return int(children_.size()); }
    TTreeNode* Item(int index) const { return children_.at(size_t(index)); }
    bool Selected() const;
    void SetSelected(bool selected);

private:
    friend class TTreeView;
    TTreeView* tree_ = nullptr;
    TTreeNode* parent_ = nullptr;
    QTreeWidgetItem* item_ = nullptr;
    std::string text_;
    std::vector<TTreeNode*> children_;
};

using TTVChangedEvent = std::function<void(TObject* Sender, TTreeNode* Node)>;

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TWinControl* parent);
    ~TTreeView() override;
    // A node at the end of parent's children (nullptr: a top-level node).
    TTreeNode* AddChild(TTreeNode* parent, const std::string& text);
    TTreeNode* Add(const std::string& text) { return AddChild(nullptr, text); }
    void Clear();
    int TopCount() const { return int(top_.size()); }
    TTreeNode* TopItem(int index) const { return top_.at(size_t(index)); }
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    bool ReadOnly = true;
    QTreeWidget* Tree() const { return tree_; }
    // The user selected another node.
    TTVChangedEvent OnChange;
    std::string DescribeState() const override;

private:
    friend class TTreeNode;
    TTreeNode* NodeOf(QTreeWidgetItem* item) const;

    QTreeWidget* tree_;
    std::vector<std::unique_ptr<TTreeNode>> nodes_;
    std::vector<TTreeNode*> top_;
    bool fromCode_ = false;
};

class TPageControl;

class TTabSheet : public TWinControl {
public:
    explicit TTabSheet(TPageControl* pageControl);
    TPageControl* PageControl() const { return pageControl_; }
    int PageIndex() const;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    // The page became the active one.
    TNotifyEvent OnShow;

protected:
    void CaptionChanged() override;

private:
    TPageControl* pageControl_;
    bool tabVisible_ = true;
};

// Pages chosen by tabs, or from code when every tab is hidden.
class TPageControl : public TWinControl {
public:
    explicit TPageControl(TWinControl* parent);
    int PageCount() const { return int(pages_.size()); }
    TTabSheet* Pages(int index) const { return pages_.at(size_t(index)); }
    TTabSheet* ActivePage() const;
    int ActivePageIndex() const { return active_; }
    // Shows the page and runs its OnShow.
    void SetActivePageIndex(int index);
    void SetActivePage(TTabSheet* page);
    // The user chose another tab.
    TNotifyEvent OnChange;
    std::string DescribeState() const override;

protected:
    void Resize() override;

private:
    friend class TTabSheet;
    void AddPage(TTabSheet* page);
    void UpdateTabs();
    void LayoutPages();

    QTabBar* tabs_;
    std::vector<TTabSheet*> pages_;
    int active_ = -1;
    bool fromCode_ = false;
};

// Tabs over one framed client area, where the form shows what belongs to the chosen tab. A
// user's choice of tab runs OnChange; setting TabIndex or the tabs from code fires nothing.
class TTabControl : public TWinControl {
public:
    explicit TTabControl(TWinControl* parent);
    std::vector<std::string> Tabs() const;
    void SetTabs(const std::vector<std::string>& tabs);
    // -1 when there are no tabs.
    int TabIndex() const;
    void SetTabIndex(int index);
    // The client area inside the frame below the tabs, in the control's coordinates.
    TRect DisplayRect() const;
    QTabBar* TabBar() const { return tabs_; }
    TNotifyEvent OnChange;
    std::string DescribeState() const override;

protected:
    void Resize() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LayoutTabs();

    QTabBar* tabs_;
    bool fromCode_ = false;
};

// A slider with tick marks every Frequency steps. Position is held within Min..Max; a user's move
// runs OnChange, setting the position or the range from code fires nothing.
class TTrackBar : public TWinControl {
public:
    explicit TTrackBar(TWinControl* parent);
    int Min() const;
    int Max() const;
    int Position() const;
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    int Frequency() const;
    void SetFrequency(int frequency);
    QSlider* Slider() const { return slider_; }
    TNotifyEvent OnChange;
    std::string DescribeState() const override;

private:
    QSlider* slider_;
    bool fromCode_ = false;
};

// Position is held within Min..Max.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TWinControl* parent);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetMin(int min);
    void SetMax(int max);
    void SetPosition(int position);
    int Step = 10;
    void StepIt() { SetPosition(position_ + Step); }
    std::string DescribeState() const override;

private:
    void Apply();
    QProgressBar* bar_;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
