/*
 * Runs the program's top-level windows and its main loop on top of Qt. Window-system events,
 * commands from the message bus and direct calls meet in the form's close, show and window-state
 * methods, which fire the On... handlers. Handlers started from Qt events run inside GuardHandler,
 * which passes what they throw to the application object. That object holds the list of added
 * forms, the first of which is the main form, and a single set of hint state. Initialize has to
 * come before the first form is built, and Run destroys the forms before the QApplication it owns.
 */
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <clocale>
#include <cstdlib>

#include "platform/vcl/Automation.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormHooks.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timers.h"
#include "platform/win/MessageBox.h"

// Constructed before main and without a QApplication, which only Initialize creates.
TApplication Application;
TScreen Screen;

// Qt does not support exceptions unwinding through its event dispatch, so they are stopped here
// and reported.
void GuardHandler(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        Application.HandleException(std::current_exception());
    }
}

namespace {

// Distance in pixels from the mouse position down to the top of the hint, so the cursor does not
// cover the text.
constexpr int kHintCursorMargin = 20;
// Replaces HintPause when the mouse moves to another control while hints are already active.
constexpr int kHintShortPause = 50;

// The nearest non-empty text going up the parents: a control can have hints switched on and leave
// the text to its container.
std::string HintTextOf(const TControl* control) {
    for (const TControl* c = control; c; c = c->Parent())
        if (!c->Hint().empty()) return c->Hint();
    return {};
}

// A carriage return breaks the line.
QString HintDisplayText(const std::string& text) {
    QString s = QString::fromStdString(text);
    // The pair goes first; otherwise "\r\n" would end up as two line breaks.
    s.replace("\r\n", "\n");
    s.replace('\r', '\n');
    return s;
}

// In global coordinates, because HintMouseMove compares it with screen positions.
TRect ScreenRectOf(const TControl* control) {
    QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    return Bounds(topLeft.x(), topLeft.y(), control->width(), control->height());
}

void RaiseWindow(QWidget* window) {
    if (QGuiApplication::platformName() != "offscreen") window->raise();  // offscreen windows have no stacking
}

// The low four bits of a size command name the dragged edge: 0xF005 gives 5, the top right corner.
// A command without a known edge, such as plain 0xF000, resizes from the bottom right.
Qt::Edges EdgesOfSizeCommand(WPARAM command) {
    switch (command & 0xF) {
        case 1: return Qt::LeftEdge;
        case 2: return Qt::RightEdge;
        case 3: return Qt::TopEdge;
        case 4: return Qt::TopEdge | Qt::LeftEdge;
        case 5: return Qt::TopEdge | Qt::RightEdge;
        case 6: return Qt::BottomEdge;
        case 7: return Qt::BottomEdge | Qt::LeftEdge;
        case 8: return Qt::BottomEdge | Qt::RightEdge;
        default: return Qt::BottomEdge | Qt::RightEdge;
    }
}

}  // namespace

// ---- TForm

TForm::TForm(std::string className, bool registerWindow)
    : TWinControl(nullptr), handle_(AllocateWindowHandle()), className_(std::move(className)) {
    InstallGuiMessageBox();
    SetColor(clBtnFace);
    UseSurface(true);
    ApplyWindowFlags();
    // An unregistered form still has a handle, but registered_ stays false, so its title changes
    // and its destruction are not announced either.
    if (!registerWindow) return;
    registered_ = true;
    // The callbacks below capture a bare this, so they are valid only until the destructor
    // announces that the form is gone.
    TFormWindow window;
    window.Handle = handle_;
    window.ClassName = className_;
    window.Deliver = [this](TMessage& message) { GuardHandler([&] { WndProc(message); }); };
    window.ShowWindow = [this](int command) { ShowWindowCommand(command); };
    window.SetTopmost = [this](bool topmost) { SetFormStyle(topmost ? fsStayOnTop : fsNormal); };
    AnnounceFormCreated(std::move(window));
}

// The derived part of the form no longer exists here, so OnDestroy is not fired from this place;
// Close and DestroyForms call DoDestroy before they delete.
TForm::~TForm() {
    if (registered_) AnnounceFormDestroyed(handle_);
    Application.FormDestroyed(this);
}

void TForm::ApplyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    switch (borderStyle_) {
        case bsNone: flags |= Qt::FramelessWindowHint; break;
        case bsToolWindow:
        // Replaces Qt::Window instead of adding to it; Qt::Tool already contains the window bit.
        case bsSizeToolWin: flags = Qt::Tool; break;
        default:
            flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
            if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
            // A maximize button is offered only on a sizeable border, since the other styles are
            // not meant to change size by it.
            if ((borderIcons_ & biMaximize) && borderStyle_ == bsSizeable) flags |= Qt::WindowMaximizeButtonHint;
            break;
    }
    if (formStyle_ == fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
    // Read before setWindowFlags, which hides a visible window when the flags change; without the
    // later setVisible the form would vanish on a mere style change.
    bool wasVisible = isVisible();
    setWindowFlags(flags);
    ApplySizeLimits();
    if (wasVisible) setVisible(true);
}

bool TForm::FixedSize() const {
    return borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow;
}

// Pins a fixed-size form at the size it has now, so this has to run again after each change of
// size or border style.
void TForm::ApplySizeLimits() {
    if (FixedSize()) {
        setFixedSize(size());
        return;
    }
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // The limits are lifted first because Qt clamps a new geometry to them: a form pinned at
    // 300x200 would ignore a request for 400x300.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    TWinControl::SetBounds(left, top, width, height);
    ApplySizeLimits();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::SetFormStyle(TFormStyle style) {
    if (formStyle_ == style) return;
    formStyle_ = style;
    ApplyWindowFlags();
}

TWindowState TForm::WindowState() const {
    // Tested first, since Qt can report a window as minimized and maximized at once.
    if (isMinimized()) return wsMinimized;
    if (isMaximized()) return wsMaximized;
    return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    // Only these two bits are replaced; others, such as full screen, are kept.
    Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == wsMinimized) states |= Qt::WindowMinimized;
    if (state == wsMaximized) states |= Qt::WindowMaximized;
    // While this is set, changeEvent does not turn the resulting state change into another
    // SC_MINIMIZE message.
    inSysCommand_ = true;
    setWindowState(states);
    inSysCommand_ = false;
}

void TForm::PlaceAtFirstShow() {
    if (positioned_) return;
    // Used up by the first call whatever its outcome, so a form the user has moved is not centred
    // again by a later Show.
    positioned_ = true;
    if (position_ == poDesigned) return;
    const TForm* main = Application.MainForm();
    // The main form cannot be centred over itself; it falls back to the middle of the screen, as
    // does a form without a main form.
    const bool overMain = position_ == poMainFormCenter && main && main != this;
    const QPoint mainCentre = overMain ? main->frameGeometry().center() : QPoint();
    // Null when the main form's centre lies on no screen; the primary screen is used then.
    QScreen* screen = overMain ? QGuiApplication::screenAt(mainCentre) : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QRect placed(QPoint(), size());
    placed.moveCenter(overMain ? mainCentre : area.center());
    // Kept on the screen: a main window at its edge must not push the form off it.
    placed.moveLeft(std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
    placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
    setGeometry(placed);
}

void TForm::Show() {
    PlaceAtFirstShow();
    setVisible(true);
    BringToFront();
}

void TForm::Hide() { setVisible(false); }

void TForm::BringToFront() {
    RaiseWindow(this);
    activateWindow();
}

void TForm::Close() {
    // A modal form only receives its result here; ShowModal hides it when the loop ends, and
    // neither OnCloseQuery nor OnClose fires.
    if (modal_) {
        SetModalResult(mrCancel);
        return;
    }
    bool canClose = true;
    Fire(OnCloseQuery, this, canClose);
    if (!canClose) return;
    // The action when no OnClose handler changes it.
    TCloseAction action = caHide;
    Fire(OnClose, this, action);
    if (action == caNone) return;
    // For the main form every action except caNone ends the application; the form itself lives on
    // until Run destroys it.
    if (Application.MainForm() == this) {
        Application.Terminate();
        return;
    }
    switch (action) {
        case caHide: Hide(); break;
        case caMinimize: SetWindowState(wsMinimized); break;
        case caFree:
            Hide();
            // OnDestroy fires now, while the object is whole. The deletion is deferred because
            // Close may have been called from one of this form's own handlers.
            GuardHandler([this] { DoDestroy(); });
            deleteLater();
            break;
        case caNone: break;
    }
}

TModalResult TForm::ShowModal() {
    modal_ = true;
    modalResult_ = mrNone;
    setWindowModality(Qt::ApplicationModal);
    Show();
    // A loop may end without a result: hideEvent quits it also when ApplyWindowFlags hides and
    // reshows the window, or when the window system hides it. The conditions are therefore tested
    // again, and a form that still waits gets a new loop.
    while (modalResult_ == mrNone && isVisible() && !Application.Terminated()) {
        QEventLoop loop;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
        modalLoop_ = &loop;
        const int code = loop.exec();
        modalLoop_ = nullptr;
        // The application is quitting (from now on every loop would return at once).
        if (code != 0) break;
    }
    // Cleared before Hide, so that a Close called from OnHide takes the ordinary path.
    modal_ = false;
    Hide();
    setWindowModality(Qt::NonModal);
    // Still mrNone if the form was hidden or the application ended before a result was set.
    return modalResult_;
}

// Only asks the loop to quit; ShowModal returns once control is back there. Setting mrNone wakes
// the loop, which then goes on waiting.
void TForm::SetModalResult(TModalResult result) {
    modalResult_ = result;
    if (modalLoop_) modalLoop_->quit();
}

bool TForm::Active() const { return isActiveWindow(); }

// The focus may sit on a plain Qt widget inside a control, so the parents are searched for the
// nearest TControl. Null when nothing in the form has had the focus.
TControl* TForm::ActiveControl() const {
    for (QWidget* w = focusWidget(); w; w = w->parentWidget())
        if (auto* control = dynamic_cast<TControl*>(w)) return control;
    return nullptr;
}

void TForm::DragAcceptFiles(bool accept) { setAcceptDrops(accept); }

// Runs the handler at once on the caller's stack and without GuardHandler, so exceptions reach the
// caller, unlike messages that arrive through Deliver.
LRESULT TForm::Perform(uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TMessage message;
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    WndProc(message);
    return message.Result;
}

void TForm::WndProc(TMessage& message) {
    if (message.Msg == WM_CLOSE) {
        Close();
        return;
    }
    if (message.Msg != WM_SYSCOMMAND) return;
    // The low four bits carry details and are masked off for the comparison: 0xF012 becomes
    // 0xF010, which is SC_MOVE.
    WPARAM command = message.WParam & 0xFFF0;
    if (command == SC_MINIMIZE) {
        // changeEvent sends this command after the window has already been minimized; nothing is
        // left to do then.
        if (!isMinimized()) SetWindowState(wsMinimized);
    } else if (command == SC_MAXIMIZE) {
        SetWindowState(wsMaximized);
    } else if (command == SC_RESTORE) {
        SetWindowState(wsNormal);
    } else if (command == SC_CLOSE) {
        Close();
    } else if (command == SC_MOVE) {
        StartSystemMove();
    } else if (command == SC_SIZE) {
        StartSystemResize(EdgesOfSizeCommand(message.WParam));
    }
}

// False when the native window does not exist yet or the platform cannot start a move.
bool TForm::StartSystemMove() {
    ReleaseCapture();
    QWindow* window = windowHandle();
    return window && window->startSystemMove();
}

bool TForm::StartSystemResize(Qt::Edges edges) {
    ReleaseCapture();
    QWindow* window = windowHandle();
    return window && window->startSystemResize(edges);
}

void TForm::DoCreate() { Fire(OnCreate, this); }
void TForm::DoDestroy() { Fire(OnDestroy, this); }
void TForm::DoShow() { Fire(OnShow, this); }
void TForm::DoHide() { Fire(OnHide, this); }
void TForm::DropFiles(const std::vector<std::string>& fileNames) { Fire(OnDropFiles, this, fileNames); }
void TForm::Paint() { Fire(OnPaint, this); }

std::string TForm::DescribeState() const { return "ClassName=" + className_ + " " + TWinControl::DescribeState(); }

void TForm::CaptionChanged() {
    setWindowTitle(QString::fromStdString(Caption()));
    if (registered_) AnnounceFormTitle(handle_, Caption());
}

void TForm::ShowWindowCommand(int command) {
    switch (command) {
        case SW_HIDE: Hide(); break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
            // The state is set before the window becomes visible, so it appears minimized at once;
            // setVisible is used because Show would also activate it.
            SetWindowState(wsMinimized);
            setVisible(true);
            break;
        case SW_SHOWMAXIMIZED:
            SetWindowState(wsMaximized);
            Show();
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            SetWindowState(wsNormal);
            Show();
            break;
        default: Show(); break;
    }
}

void TForm::closeEvent(QCloseEvent* event) {
    // Keeps Qt from closing the window on its own; Close and the handlers decide what happens to
    // it.
    event->ignore();
    Close();
}

void TForm::changeEvent(QEvent* event) {
    TWinControl::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        GuardHandler([this] { isActiveWindow() ? Fire(OnActivate, this) : Fire(OnDeactivate, this); });
        return;
    }
    if (event->type() != QEvent::WindowStateChange || inSysCommand_) return;
    auto* change = static_cast<QWindowStateChangeEvent*>(event);
    // Reacts only to the step into the minimized state, comparing with the old one, so other state
    // changes of a minimized window send nothing.
    if (isMinimized() && !(change->oldState() & Qt::WindowMinimized)) {
        TMessage message;
        message.Msg = WM_SYSCOMMAND;
        message.WParam = SC_MINIMIZE;
        GuardHandler([&] { WndProc(message); });
    }
}

void TForm::showEvent(QShowEvent* event) {
    TWinControl::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // OnShow fires only when the program shows the form.
    if (!event->spontaneous()) GuardHandler([this] { DoShow(); });
}

void TForm::hideEvent(QHideEvent* event) {
    TWinControl::hideEvent(event);
    // Done for every hide, since a modal form that is no longer visible must not keep its caller
    // waiting; ShowModal checks whether it really is hidden.
    if (modalLoop_) modalLoop_->quit();
    if (!event->spontaneous()) GuardHandler([this] { DoHide(); });
}

void TForm::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only to a widget that accepted the drag on entry.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    // Links that are not local files are skipped, and a drop with nothing else is not accepted.
    // encodeName gives the bytes the file system calls expect.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    if (names.empty()) return;
    event->acceptProposedAction();
    GuardHandler([&] { DropFiles(names); });
}

// ---- TApplication: hints

struct TApplication::Hints : QObject {
    // Becomes null by itself if the control is destroyed while showTimer is still running.
    QPointer<TControl> control;
    // Screen area of control when the mouse entered it; moves inside it do not restart the pause.
    TRect cursorRect;
    TPoint lastPos;
    // Set once OnShowHint has allowed a hint, and kept when the hint window times out, so the next
    // control gets the short pause.
    bool active = false;
    TTimer showTimer;
    TTimer hideTimer;
    QPointer<QLabel> window;
    std::string shownText;
    TPoint shownPos;

    // Owned by the application object, so it cannot outlive it; Run normally deletes it earlier.
    Hints() : QObject(QCoreApplication::instance()) {
        showTimer.SetEnabled(false);
        hideTimer.SetEnabled(false);
    }
    // The label has no parent and must be deleted here; the pointer is null if FormDestroyed did
    // so already.
    ~Hints() override { delete window.data(); }
};

void TApplication::HintMouseMove(TControl* control, TPoint screenPos) {
    if (!ShowHint) return;
    if (!hints_) {
        hints_ = new Hints();
        hints_->showTimer.OnTimer = [this](TObject*) {
            // Stopped first, so each pause raises the hint only once.
            hints_->showTimer.SetEnabled(false);
            ActivateHint();
        };
        hints_->hideTimer.OnTimer = [this](TObject*) { HideHintWindow(); };
    }
    Hints& h = *hints_;
    // Updated even when the control stays the same, so the hint appears where the mouse is when
    // the pause ends.
    h.lastPos = screenPos;
    TControl* target = control;
    while (target && !target->ShowHint()) target = target->Parent();
    if (!target) {
        CancelHint();
        return;
    }
    if (target == h.control && h.cursorRect.Contains(screenPos)) return;
    bool wasActive = h.active;
    // Hides only the window; CancelHint would also forget that hints are active.
    HideHintWindow();
    h.control = target;
    h.cursorRect = ScreenRectOf(target);
    h.showTimer.SetInterval(wasActive ? kHintShortPause : unsigned(std::max(HintPause, 0)));
    h.showTimer.SetEnabled(true);
}

void TApplication::HintMouseLeave(TControl* control) {
    if (hints_ && hints_->control == control) CancelHint();
}

void TApplication::ActivateHint() {
    Hints& h = *hints_;
    if (!h.control) return;
    THintInfo info;
    info.HintControl = h.control;
    info.CursorPos = h.lastPos;
    info.HintPos = {h.lastPos.X, h.lastPos.Y + kHintCursorMargin};
    // In the control's own coordinates, unlike Hints::cursorRect.
    info.CursorRect = h.control->ClientRect();
    info.HideTimeout = HintHidePause;
    if (QScreen* screen = QGuiApplication::primaryScreen()) info.HintMaxWidth = screen->geometry().width();
    info.HintStr = HintTextOf(h.control);
    bool canShow = true;
    // The handler may change the text, position and timeout, or refuse the hint, so info is read
    // only after this call.
    Fire(OnShowHint, info.HintStr, canShow, info);
    h.active = canShow;
    if (!canShow || info.HintStr.empty()) return;
    if (!h.window) {
        h.window = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        h.window->setStyleSheet("QLabel { background: #FFFFE1; color: black; border: 1px solid black; padding: 1px 3px; }");
    }
    h.window->setText(HintDisplayText(info.HintStr));
    h.window->adjustSize();
    h.window->move(info.HintPos.X, info.HintPos.Y);
    h.window->show();
    h.shownText = info.HintStr;
    h.shownPos = info.HintPos;
    h.hideTimer.SetInterval(unsigned(std::max(info.HideTimeout, 0)));
    // With a timeout of zero or less the hint stays until the mouse leaves or another control
    // takes over.
    h.hideTimer.SetEnabled(info.HideTimeout > 0);
}

// Leaves control set, so a hint that timed out does not come back while the mouse stays over the
// same control. CancelHint clears it, and the next move starts a full pause.
void TApplication::HideHintWindow() {
    if (!hints_) return;
    hints_->hideTimer.SetEnabled(false);
    if (hints_->window) hints_->window->hide();
    hints_->shownText.clear();
}

void TApplication::CancelHint() {
    if (!hints_) return;
    HideHintWindow();
    hints_->showTimer.SetEnabled(false);
    hints_->control = nullptr;
    hints_->active = false;
}

bool TApplication::HintShowing() const { return hints_ && hints_->window && hints_->window->isVisible(); }

std::string TApplication::ShownHintText() const { return HintShowing() ? hints_->shownText : std::string(); }

TPoint TApplication::ShownHintPos() const { return HintShowing() ? hints_->shownPos : TPoint{}; }

// ---- TApplication

TApplication::TApplication() = default;

TApplication::~TApplication() {
    // Past main Qt's own statics are gone: what is left stays until the process ends.
    static QApplication* leftOver = ownedApp_.release();
    (void)leftOver;
}

void TApplication::Initialize() {
    // Static because QApplication keeps references to argc and argv for its whole life; a caller
    // of the other Initialize has to keep them alive too.
    static int argc = 1;
    static char name[] = "sorvek";
    static char* argv[] = {name, nullptr};
    Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv) {
    // An application object that already exists is used but not owned, so Run leaves it alone.
    if (!QCoreApplication::instance()) ownedApp_ = std::make_unique<QApplication>(argc, argv);
    // Hiding the last form must not end the program; Terminate does that.
    QApplication::setQuitOnLastWindowClosed(false);
    // Has to follow the QApplication constructor, which on Unix takes the locale from the
    // environment. With a decimal comma, C functions would read "1.5" as 1.
    std::setlocale(LC_NUMERIC, "C");
    // Queued instead of called directly, so that CheckSynchronize runs on the thread of the
    // application object whichever thread asks for it.
    SetGuiThread([] {
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { CheckSynchronize(); }, Qt::QueuedConnection);
    });
    InstallGuiMessageBox();
}

void TApplication::AddForm(TForm* form) {
    // The form is entered in the list, and made main form if it is the first, before OnCreate
    // fires, so the handler can already find it.
    forms_.push_back(form);
    if (!mainForm_) mainForm_ = form;
    GuardHandler([form] { form->DoCreate(); });
}

void TApplication::FormDestroyed(TForm* form) {
    std::erase(forms_, form);
    if (mainForm_ == form) mainForm_ = nullptr;
    // The hint window goes with the last form, while the application can still delete widgets.
    if (forms_.empty() && hints_) {
        CancelHint();
        delete hints_->window.data();
    }
}

TForm* TApplication::FindForm(HWND handle) const {
    for (TForm* form : forms_)
        if (form->Handle() == handle) return form;
    return nullptr;
}

TForm* TApplication::FindForm(const std::string& nameOrClass) const {
    for (TForm* form : forms_)
        if (form->Name() == nameOrClass || form->ClassName() == nameOrClass) return form;
    return nullptr;
}

int TApplication::Run() {
    if (!Icon.isNull()) QApplication::setWindowIcon(Icon);
    // terminated_ may already be set, for instance by an OnCreate handler; the loop is then
    // skipped but the cleanup below still runs.
    if (ShowMainForm && mainForm_ && !terminated_) mainForm_->Show();
    if (const char* script = std::getenv("SORVEK_AUTOMATION"); script && *script && !terminated_)
        StartAutomation(script);
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    CancelHint();
    // Widgets must be gone before the QApplication is.
    DestroyForms();
    delete hints_.data();
    ownedApp_.reset();
    return exitCode_;
}

void TApplication::Terminate(int exitCode) {
    terminated_ = true;
    // A plain Terminate() does not erase an earlier error: Terminate(3) followed by Terminate(0)
    // still exits with 3.
    if (exitCode != 0) exitCode_ = exitCode;
    if (QCoreApplication::instance()) QCoreApplication::exit(exitCode_);
}

void TApplication::CancelTerminate() {
    // Works only outside the main loop; once Run is executing it, a termination stands.
    if (!terminated_ || running_) return;
    terminated_ = false;
    exitCode_ = 0;
    if (!QCoreApplication::instance()) return;
    // Qt keeps a quit request made outside a loop, ending every later loop at once, until an exec
    // ends: run one that ends straight away.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void TApplication::ProcessMessages() {
    QCoreApplication::processEvents();
    CheckSynchronize();
}

void TApplication::RestoreTopMosts() {
    for (TForm* form : forms_)
        if (form->FormStyle() == fsStayOnTop && form->Visible()) RaiseWindow(form);
}

void TApplication::DestroyForms() {
    // Newest first, so the first form outlives those added after it. The list is read anew each
    // round because destroying one form may remove others.
    while (!forms_.empty()) {
        TForm* form = forms_.back();
        GuardHandler([form] { form->DoDestroy(); });
        delete form;  // removes itself from forms_
        if (!forms_.empty() && forms_.back() == form) forms_.pop_back();
    }
}

void TApplication::ShowException(const std::string& message) {
    std::string text = message;
    // Letters and digits sort after '.', so "File not found" gets a full stop while "Done!" does
    // not. The cast makes the bytes of non-ASCII UTF-8 letters count as greater too.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    std::string caption = Title.empty() ? QCoreApplication::applicationName().toStdString() : Title;
    TForm* active = nullptr;
    for (TForm* form : forms_)
        if (form->Active()) active = form;
    MessageBox(active ? active->Handle() : kNoWindow, text, caption, MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(std::exception_ptr error) {
    std::string message = "Unknown exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    if (OnException) {
        // A copy, so that the handler may replace or clear OnException while it runs.
        TExceptionEvent handler = OnException;
        // What the handler itself throws is dropped: this runs inside GuardHandler's catch, and a
        // new exception would escape into Qt.
        try {
            handler(nullptr, message);
        } catch (...) {
        }
        return;
    }
    ShowException(message);
}

// ---- TScreen

int TScreen::Width() const {
    // Null while no QGuiApplication exists or no screen is attached; the size is then 0.
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}
