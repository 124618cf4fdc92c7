/*
 * Shows the plug-in's forms modally on Qt's GUI thread. InstallTarnwellDialogs hands three
 * callbacks to the plug-in object; each goes through RunOnGuiThread to a dialog's show function.
 * The dialogs build themselves with SetUpDialog and the Add helpers, then run through
 * ShowOwnedModal, which ties the form to the active window, places it and wires the keys.
 */
#include "plugin/DialogHost.h"

#include <QApplication>
#include <QScreen>
#include <QShortcut>
#include <QThread>
#include <QWindow>

#include "platform/vcl/StdCtrls.h"
#include "plugin/AboutUnit.h"
#include "plugin/ConfigDialogs.h"
#include "plugin/InfoUnit.h"
#include "plugin/TarnwellPlugin.h"

namespace {

// The middle of the owner, or of the screen, kept on the screen.
QPoint PlaceOver(const QWidget* owner, QSize size) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner ? owner->frameGeometry() : area;
    QPoint place = over.center() - QPoint(size.width() / 2, size.height() / 2);
    // std::clamp needs its upper bound at or above the lower one, so std::max guards a form larger
    // than the screen: it lands at the left or top edge. A 380 wide form over a centre x of 500
    // starts at 310.
    place.setX(std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - size.width())));
    place.setY(std::clamp(place.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    return place;
}

}  // namespace

bool RunOnGuiThread(const std::function<void()>& show) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) return false;
    // A blocking queued call from the GUI thread to itself would deadlock, so show runs directly
    // there.
    if (QThread::currentThread() == app->thread()) show();
    else QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
    return true;
}

TModalResult ShowOwnedModal(TForm& form, TButton* defaultButton) {
    QWidget* owner = QApplication::activeWindow();
    // winId makes Qt create the native window; before that windowHandle is null and no transient
    // parent could be set.
    form.winId();
    if (owner && owner != &form && owner->windowHandle()) form.windowHandle()->setTransientParent(owner->windowHandle());
    form.move(PlaceOver(owner, form.size()));
    // The shortcuts are locals, alive exactly as long as ShowModal runs below.
    QShortcut escape(Qt::Key_Escape, &form);
    QObject::connect(&escape, &QShortcut::activated, &form, [&form] { form.SetModalResult(mrCancel); });
    const auto accept = [defaultButton] {
        if (defaultButton && defaultButton->Enabled()) defaultButton->Click();
    };
    // Qt tells the main Return key from the keypad's Enter, so each needs its own shortcut.
    QShortcut enter(Qt::Key_Return, &form), keypadEnter(Qt::Key_Enter, &form);
    QObject::connect(&enter, &QShortcut::activated, &form, accept);
    QObject::connect(&keypadEnter, &QShortcut::activated, &form, accept);
    return form.ShowModal();
}

void SetUpDialog(TForm& form, const std::string& caption, int width, int height) {
    form.SetCaption(caption);
    form.SetBorderStyle(bsDialog);
    form.SetBorderIcons(biSystemMenu);
    form.SetBounds(0, 0, width, height);
}

TLabel* AddLabel(TWinControl* parent, const std::string& caption, int left, int top) {
    auto* label = new TLabel(parent);
    label->SetCaption(caption);
    label->SetLeft(left);
    label->SetTop(top);
    return label;
}

TEdit* AddEdit(TWinControl* parent, int left, int top, int width) {
    auto* edit = new TEdit(parent);
    edit->SetBounds(left, top, width, 23);
    return edit;
}

TButton* AddButton(TWinControl* parent, const std::string& caption, int left, int top, TModalResult result) {
    auto* button = new TButton(parent);
    button->SetCaption(caption);
    button->SetBounds(left, top, 80, 27);
    button->ModalResult = result;
    return button;
}

void InstallTarnwellDialogs() {
    TTarnwellDialogs dialogs;
    // Capturing by reference holds because RunOnGuiThread returns only after the dialog has
    // closed.
    dialogs.Configure = [](TConfigPresenter& presenter) { RunOnGuiThread([&] { ShowConfigDialog(presenter); }); };
    dialogs.InfoBox = [](TInfoBoxPresenter& presenter) { RunOnGuiThread([&] { ShowInfoBox(presenter); }); };
    dialogs.About = [](const std::string& hostName, const std::string& version) {
        RunOnGuiThread([&] { ShowAbout(hostName, version); });
    };
    SetTarnwellDialogs(std::move(dialogs));
}
