/*
 * Keeps a tree of menu items and turns it into a Qt menu when the menu pops up. The Qt menu is a
 * snapshot built by FillMenu, so later changes to the items show at the next Popup. A chosen
 * action calls back into its item's Click, which updates the check mark and fires OnClick.
 */
#include "platform/vcl/Menus.h"

#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <map>

namespace {

void FillMenu(QMenu* menu, const TMenuItem* parent) {
    // One group per GroupIndex within this menu level, which matches the sibling rule in
    // SetChecked. The groups belong to the menu and go with it.
    std::map<uint8_t, QActionGroup*> radioGroups;
    for (int i = 0; i < parent->Count(); ++i) {
        TMenuItem* item = parent->Items(i);
        if (!item->Visible) continue;
        if (item->Caption() == "-") {
            menu->addSeparator();
            continue;
        }
        QString caption = QString::fromStdString(item->Caption());
        if (item->Count() > 0) {
            QMenu* sub = menu->addMenu(caption);
            sub->setEnabled(item->Enabled);
            FillMenu(sub, item);
            continue;
        }
        QAction* action = menu->addAction(caption);
        action->setEnabled(item->Enabled);
        action->setCheckable(item->Checked() || item->RadioItem || item->AutoCheck);
        action->setChecked(item->Checked());
        if (item->RadioItem) {
            QActionGroup*& group = radioGroups[item->GroupIndex];
            if (!group) {
                group = new QActionGroup(menu);
                // Lets a group have no checked action, as the items may all be unchecked.
                group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            group->addAction(action);
        }
        // The item may be destroyed while the menu is still open; the guarded pointer then reads
        // null and the choice does nothing.
        QPointer<TMenuItem> target(item);
        QObject::connect(action, &QAction::triggered, [target] {
            if (target) GuardHandler([&] { target->Click(); });
        });
    }
}

}  // namespace

TMenuItem::TMenuItem() = default;

TMenuItem::TMenuItem(TMenuItem* parent) : QObject(parent) { parent->Append(this); }

TMenuItem::TMenuItem(TPopupMenu* menu) : TMenuItem(menu->Items()) {}

void TMenuItem::Append(TMenuItem* item) {
    item->parent_ = this;
    items_.push_back(item);
}

int TMenuItem::MenuIndex() const {
    if (!parent_) return -1;
    auto it = std::find(parent_->items_.begin(), parent_->items_.end(), this);
    return int(it - parent_->items_.begin());
}

void TMenuItem::SetChecked(bool checked) {
    if (checked_ == checked) return;
    checked_ = checked;
    if (!checked || !RadioItem || !parent_) return;
    for (TMenuItem* sibling : parent_->items_)
        if (sibling != this && sibling->RadioItem && sibling->GroupIndex == GroupIndex) sibling->checked_ = false;
}

void TMenuItem::Click() {
    if (!Enabled) return;
    // Done before OnClick, so the handler reads the new check state.
    if (AutoCheck) SetChecked(RadioItem ? true : !checked_);
    Fire(OnClick, this);
}

std::string TMenuItem::DescribeState() const {
    return "Caption=\"" + caption_ + "\" Checked=" + std::to_string(checked_) + " Enabled=" + std::to_string(Enabled) +
           " Visible=" + std::to_string(Visible) + " Count=" + std::to_string(Count());
}

TPopupMenu::TPopupMenu(QObject* owner) : QObject(owner), root_(new TMenuItem()) { root_->setParent(this); }

TPopupMenu::~TPopupMenu() {
    if (shown_) delete shown_.data();
}

// OnPopup runs first so that its handler can still change the items before they are copied. Qt
// deletes the menu when it closes, and shown_ then becomes null by itself.
void TPopupMenu::Popup(int x, int y) {
    Fire(OnPopup, this);
    if (shown_) delete shown_.data();
    auto* menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    FillMenu(menu, root_);
    shown_ = menu;
    menu->popup(QPoint(x, y));
}
