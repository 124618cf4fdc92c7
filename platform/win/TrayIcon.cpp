/*
 * Maps the add and delete calls of the Win32 tray interface onto QSystemTrayIcon objects. Each
 * icon is filed under its window and id; adding creates and shows it, and deleting looks it up
 * there again. User actions on an icon travel the other way, as messages posted to its window over
 * the window bus.
 */
#include "platform/win/TrayIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>

#include "platform/win/CodePage.h"
#include "platform/win/WindowBus.h"

namespace {

using IconKey = std::pair<HWND, uint32_t>;

// An entry lives from a successful add to its delete, and its presence is what makes a second add
// with the same window and id fail.
std::map<IconKey, QSystemTrayIcon*>& Icons() {
    static std::map<IconKey, QSystemTrayIcon*> icons;  // GUI thread only
    return icons;
}

// The cast fails for a plain QCoreApplication or no application at all. It is tested before the
// tray is asked, as QSystemTrayIcon needs a QApplication.
bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The application's icon, or a plain round one when it has none (a tray shows no empty icon).
QIcon IconFor(const NOTIFYICONDATA& data) {
    if ((data.uFlags & NIF_ICON) && data.hIcon && !data.hIcon->isNull()) return *data.hIcon;
    if (!QApplication::windowIcon().isNull()) return QApplication::windowIcon();
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x62, 0x5D, 0xB4));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 28, 28);
    return QIcon(pixmap);
}

// The tip up to its zero byte, without a character cut at the end.
QString TipOf(const NOTIFYICONDATA& data) {
    std::string_view tip(data.szTip, strnlen(data.szTip, sizeof(data.szTip)));
    // A UTF-8 character has at most four bytes, so a cut one leaves at most three to remove. Text
    // that is invalid further forward stays invalid after three steps and is converted as it is.
    for (int cut = 0; cut < 3 && !tip.empty() && !IsValidUtf8(tip); ++cut) tip.remove_suffix(1);
    return QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size()));
}

uint32_t MouseMessage(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Trigger: return WM_LBUTTONUP;
    case QSystemTrayIcon::Context: return WM_RBUTTONDOWN;
    case QSystemTrayIcon::MiddleClick: return WM_MBUTTONUP;
    // The value 0 tells the caller to post nothing.
    default: return 0;
    }
}

bool AddIcon(const NOTIFYICONDATA& data) {
    const IconKey key{data.hWnd, data.uID};
    if (!HasWidgets() || !QSystemTrayIcon::isSystemTrayAvailable() || Icons().count(key)) return false;
    // The application is the parent and deletes icons that are still there when it goes.
    auto* icon = new QSystemTrayIcon(IconFor(data), QCoreApplication::instance());
    if (data.uFlags & NIF_TIP) icon->setToolTip(TipOf(data));
    if (data.uFlags & NIF_MESSAGE) {
        const uint32_t callback = data.uCallbackMessage;
        // The handler captures the key and callback number by value, because data belongs to the
        // caller and may be gone when the user clicks.
        QObject::connect(icon, &QSystemTrayIcon::activated, [key, callback](QSystemTrayIcon::ActivationReason reason) {
            if (uint32_t mouse = MouseMessage(reason)) PostMessage(key.first, callback, key.second, mouse);
        });
    }
    Icons()[key] = icon;
    icon->show();
    return true;
}

bool DeleteIcon(const NOTIFYICONDATA& data) {
    auto found = Icons().find({data.hWnd, data.uID});
    if (found == Icons().end()) return false;
    found->second->hide();
    // Deletion waits for the event loop, so an icon can be removed while its own signal is still
    // being handled.
    found->second->deleteLater();
    Icons().erase(found);
    return true;
}

}  // namespace

bool Shell_NotifyIcon(uint32_t message, const NOTIFYICONDATA* data) {
    if (!data) return false;
    if (message == NIM_ADD) return AddIcon(*data);
    if (message == NIM_DELETE) return DeleteIcon(*data);
    return false;
}

bool IsSystemTrayAvailable() { return HasWidgets() && QSystemTrayIcon::isSystemTrayAvailable(); }
