#pragma once
// Pop-up menus. Setting Checked from code fires nothing; a radio item that becomes checked
// unchecks the radio items of its group (GroupIndex) among its siblings; AutoCheck items check
// themselves when chosen (a radio item stays checked).
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class TPopupMenu;

class TMenuItem : public QObject {
public:
    // A sub-item of `parent` (appended).
    explicit TMenuItem(TMenuItem* parent);
    // A top-level item of `menu` (appended).
    explicit TMenuItem(TPopupMenu* menu);

    std::string Name() const { return objectName().toStdString(); }
    void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }
    // "-" makes a separator; "&" marks the accelerator.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool RadioItem = false;
    uint8_t GroupIndex = 0;
    bool AutoCheck = false;
    bool Enabled = true;
    bool Visible = true;
    std::string Hint;
    int Tag = 0;

    TMenuItem* Parent() const { return parent_; }
    int Count() const { return int(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(size_t(index)); }
    int MenuIndex() const;

    TNotifyEvent OnClick;
    // What choosing the item does: AutoCheck, then OnClick.
    virtual void Click();
    std::string DescribeState() const;

private:
    friend class TPopupMenu;
    TMenuItem();  // a menu's root
    void Append(TMenuItem* item);

    std::string caption_;
    bool checked_ = false;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TPopupMenu : public QObject {
public:
    explicit TPopupMenu(QObject* owner);
    ~TPopupMenu() override;

    std::string Name() const { return objectName().toStdString(); }
    void SetName(const std::string& name) { setObjectName(QString::fromStdString(name)); }
    // The top-level items (the root item's sub-items).
    TMenuItem* Items() const { return root_; }

    // Shows the menu at a screen point and returns at once; a chosen item runs its Click.
    void Popup(int x, int y);
    // The control whose right click (or whose code) popped the menu up last.
    TControl* PopupComponent = nullptr;
    TNotifyEvent OnPopup;
    // The menu on screen, or nullptr.
    QMenu* ShownMenu() const { return shown_; }

private:
    TMenuItem* root_;
    QPointer<QMenu> shown_;
};
