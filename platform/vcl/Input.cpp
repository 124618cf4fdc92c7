/*
 * Plays mouse and keyboard input into controls by building Qt events and sending them straight to
 * the chosen widget, and reads key names such as "Ctrl+F5". Events are delivered synchronously, so
 * handlers run before a send returns and may destroy the control; QPointer guards stop a sequence
 * when that happens. Mouse functions share the widget that took the last press, so moves and the
 * release of a drag follow it. Points are in the control's own coordinates.
 */
#include "platform/vcl/Input.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>

namespace {

// The widget that took the last press, shared by all the mouse functions here. It turns null by
// itself if that widget is destroyed while pressed.
QPointer<QWidget>& PressedWidget() {
    static QPointer<QWidget> widget;
    return widget;
}

Qt::MouseButton QtButton(TMouseButton button) {
    switch (button) {
        case mbRight: return Qt::RightButton;
        case mbMiddle: return Qt::MiddleButton;
        case mbLeft: break;
    }
    return Qt::LeftButton;
}

Qt::MouseButtons HeldButtons(TShiftState shift) {
    Qt::MouseButtons buttons;
    if (shift.Contains(ssLeft)) buttons |= Qt::LeftButton;
    if (shift.Contains(ssRight)) buttons |= Qt::RightButton;
    if (shift.Contains(ssMiddle)) buttons |= Qt::MiddleButton;
    return buttons;
}

// The widget that gets a press at the point: a plain Qt child (the text field of an edit), or
// the control itself.
QWidget* TargetAt(TControl* control, QPoint point) {
    QWidget* child = control->childAt(point);
    if (!child) return control;
    // childAt gives the deepest child. If another TControl lies on the way up from it, the event
    // goes to the control the caller named, not to the nested one.
    for (QWidget* w = child; w && w != control; w = w->parentWidget())
        if (dynamic_cast<TControl*>(w)) return control;
    return child;
}

// mapFrom needs control to be a parent of target, so the moves and the release of a drag must name
// the control that was pressed.
void SendMouse(QEvent::Type type, TControl* control, QWidget* target, QPoint point, Qt::MouseButton button,
               Qt::MouseButtons buttons, TShiftState shift) {
    QPoint local = target == control ? point : target->mapFrom(control, point);
    QPoint global = control->mapToGlobal(point);
    QMouseEvent event(type, QPointF(local), QPointF(global), button, buttons, ModifiersOf(shift));
    QApplication::sendEvent(target, &event);
}

// Keys reach only the active window's control that has the keyboard, so that is where they are
// sent: the form's preview sees the control typed into holding the keyboard. The activation is
// immediate, not through the window system's queue, which a script must not overtake.
QWidget* KeyTarget(TControl* control) {
    if (QApplication::activeWindow() != control->window()) QApplication::setActiveWindow(control->window());
    control->SetFocus();
    // A control with a focus proxy hands the keyboard to it, so the keys go there.
    return control->focusProxy() ? control->focusProxy() : control;
}

// The window's focus widget, or nullptr when nothing in the window has the focus.
QWidget* KeyboardOf(QWidget* widget) { return widget->window()->focusWidget(); }

// The text that goes with a key: 'A' gives "a", or "A" with Shift. Ctrl and Alt combinations carry
// none, and neither do digits with Shift.
QString KeyText(uint16_t vk, TShiftState shift) {
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt)) return {};
    if (vk >= 'A' && vk <= 'Z') return QString(QChar(shift.Contains(ssShift) ? vk : std::tolower(vk)));
    if (vk >= '0' && vk <= '9' && !shift.Contains(ssShift)) return QString(QChar(vk));
    switch (vk) {
        case VK_SPACE: return " ";
        case VK_RETURN: return "\r";
        case VK_BACK: return "\b";
        case VK_ESCAPE: return "\x1b";
        case VK_TAB: return "\t";
        default: return {};
    }
}

}  // namespace

TPoint CenterOf(const TControl* control) { return {control->Width() / 2, control->Height() / 2}; }

void SendMouseDown(TControl* control, TMouseButton button, TPoint point, TShiftState shift) {
    QPoint p(point.X, point.Y);
    QWidget* target = TargetAt(control, p);
    // Stored before sending, so that a handler running inside the press already finds the new
    // target.
    PressedWidget() = target;
    // Qt counts the pressed button among the held ones during a press, but no longer during its
    // release.
    SendMouse(QEvent::MouseButtonPress, control, target, p, QtButton(button), HeldButtons(shift) | QtButton(button),
              shift);
}

void SendMouseMove(TControl* control, TPoint point, TShiftState shift) {
    QPoint p(point.X, point.Y);
    // Acts like a mouse grab: a drag stays with the pressed widget even outside its area, but only
    // while shift names a held button. Without ssLeft or another button the widget under the point
    // gets the move.
    QWidget* target = PressedWidget() && HeldButtons(shift) ? PressedWidget().data() : TargetAt(control, p);
    SendMouse(QEvent::MouseMove, control, target, p, Qt::NoButton, HeldButtons(shift), shift);
}

void SendMouseUp(TControl* control, TMouseButton button, TPoint point, TShiftState shift) {
    QPoint p(point.X, point.Y);
    QWidget* target = PressedWidget() ? PressedWidget().data() : TargetAt(control, p);
    // A caller may still list the released button in shift; it is taken out here.
    Qt::MouseButtons remaining = HeldButtons(shift) & ~QtButton(button);
    SendMouse(QEvent::MouseButtonRelease, control, target, p, QtButton(button), remaining, shift);
    // Releasing the left button with ssRight in shift keeps the target, and the last release
    // clears it.
    if (!remaining) PressedWidget() = nullptr;
}

void SendClick(TControl* control, TPoint point, TMouseButton button) {
    // The press handler may destroy the control, in which case no release is sent.
    QPointer<TControl> guard(control);
    SendMouseDown(control, button, point);
    if (guard) SendMouseUp(control, button, point);
}

// Sends press, release, double-click and release, the order in which Qt reports a real double
// click.
void SendDoubleClick(TControl* control, TPoint point) {
    QPointer<TControl> guard(control);
    SendClick(control, point);
    if (!guard) return;
    QPoint p(point.X, point.Y);
    // Looked up again because the first click may have changed the children under the point.
    QWidget* target = TargetAt(control, p);
    PressedWidget() = target;
    SendMouse(QEvent::MouseButtonDblClick, control, target, p, Qt::LeftButton, Qt::LeftButton, {});
    if (guard) SendMouseUp(control, mbLeft, point);
}

// Sends an enter event each time, even if the pointer was already there, then a move with no
// button held.
void SendHover(TControl* control, TPoint point) {
    QPoint p(point.X, point.Y);
    QWidget* target = TargetAt(control, p);
    QPointF local(target == control ? p : target->mapFrom(control, p));
    QEnterEvent enter{local, local, QPointF(control->mapToGlobal(p))};
    QApplication::sendEvent(target, &enter);
    SendMouse(QEvent::MouseMove, control, target, p, Qt::NoButton, Qt::NoButton, {});
}

// Goes to the control itself, never to a plain child that SendHover may have entered.
void SendMouseLeave(TControl* control) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(control, &leave);
}

void SendWheel(TControl* control, TPoint point, int wheelDelta, TShiftState shift) {
    QPoint p(point.X, point.Y);
    QWidget* target = TargetAt(control, p);
    QPoint local = target == control ? p : target->mapFrom(control, p);
    // wheelDelta becomes the vertical angle delta, where 120 is one notch of a common wheel and
    // positive values turn away from the user. The pixel delta stays empty.
    QWheelEvent event(QPointF(local), QPointF(control->mapToGlobal(p)), QPoint(), QPoint(0, wheelDelta),
                      HeldButtons(shift), ModifiersOf(shift), Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Modifiers travel only as flags on the two events; Ctrl, Alt and Shift get no key events of their
// own. The release goes to the widget that got the press, even if the press moved the focus.
void SendKey(TControl* control, uint16_t virtualKey, TShiftState shift) {
    QPointer<QWidget> target = KeyTarget(control);
    int key = QtKeyOf(virtualKey);
    QString text = KeyText(virtualKey, shift);
    QKeyEvent press(QEvent::KeyPress, key, ModifiersOf(shift), text);
    QApplication::sendEvent(target, &press);
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, key, ModifiersOf(shift), text);
    QApplication::sendEvent(target, &release);
}

void SendText(TControl* control, const std::string& text) {
    QPointer<QWidget> target = KeyTarget(control);
    // UCS-4 keeps a character outside the basic plane as one key press instead of two surrogate
    // halves.
    for (char32_t c : QString::fromStdString(text).toUcs4()) {
        if (!target) return;
        QString s = QString::fromUcs4(&c, 1);
        // "a" and "A" get the same key code and differ only in the event's text. The test for c <
        // 128 comes first because isalnum is defined only for small values.
        int key = c < 128 && std::isalnum(int(c)) ? QtKeyOf(uint16_t(std::toupper(int(c)))) : Qt::Key_unknown;
        if (c == U' ') key = Qt::Key_Space;
        // Remembered before the press, to tell below whether this character moved the focus.
        QPointer<QWidget> keyboard = KeyboardOf(target);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        QApplication::sendEvent(target, &press);
        if (!target) return;
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        QApplication::sendEvent(target, &release);
        // A character that moved the keyboard sends the next one to its new place.
        if (target && KeyboardOf(target) && KeyboardOf(target) != keyboard) target = KeyboardOf(target);
    }
}

// Reads modifiers from the left, then the key, ignoring case: "Ctrl+Shift+F5" sets ssCtrl and
// ssShift and leaves "F5". On false virtualKey is untouched, but shift may hold modifiers already
// read.
bool ParseKeyName(const std::string& name, uint16_t& virtualKey, TShiftState& shift) {
    static const std::pair<const char*, uint16_t> kNames[] = {
        {"enter", VK_RETURN},  {"return", VK_RETURN}, {"esc", VK_ESCAPE},     {"escape", VK_ESCAPE},
        {"space", VK_SPACE},   {"tab", VK_TAB},       {"backspace", VK_BACK}, {"delete", VK_DELETE},
        {"del", VK_DELETE},    {"insert", VK_INSERT}, {"home", VK_HOME},      {"end", VK_END},
        {"pgup", VK_PRIOR},    {"pageup", VK_PRIOR},  {"pgdn", VK_NEXT},      {"pagedown", VK_NEXT},
        {"up", VK_UP},         {"down", VK_DOWN},     {"left", VK_LEFT},      {"right", VK_RIGHT},
        {"pause", VK_PAUSE},
    };
    shift = {};
    std::string rest = name;
    for (;;) {
        size_t plus = rest.find('+');
        // A '+' at the very end is not a separator: "Ctrl+" stays whole, matches no key and gives
        // false.
        if (plus == std::string::npos || plus + 1 == rest.size()) break;
        std::string modifier = rest.substr(0, plus);
        std::transform(modifier.begin(), modifier.end(), modifier.begin(), [](unsigned char c) { return std::tolower(c); });
        if (modifier == "ctrl" || modifier == "control") shift |= ssCtrl;
        else if (modifier == "alt") shift |= ssAlt;
        else if (modifier == "shift") shift |= ssShift;
        else return false;
        rest = rest.substr(plus + 1);
    }
    std::string lower = rest;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const auto& [text, code] : kNames)
        if (lower == text) {
            virtualKey = code;
            return true;
        }
    // Needs at least two characters, so a lone "f" falls through to the letters.
    if (lower.size() >= 2 && lower[0] == 'f' && std::all_of(lower.begin() + 1, lower.end(), ::isdigit)) {
        int n = std::stoi(lower.substr(1));
        if (n < 1 || n > 24) return false;
        // "f12" gives VK_F1 + 11; the function key codes are consecutive up to F24.
        virtualKey = uint16_t(VK_F1 + n - 1);
        return true;
    }
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        // The virtual key codes of letters and digits are their upper-case ASCII codes, so "a"
        // gives 0x41.
        virtualKey = uint16_t(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    return false;
}
