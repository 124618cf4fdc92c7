#pragma once
// Forms and the application object.
//
// A form is a top-level window with a class name ("TForm1", "TMinFrm") and a window handle that
// exists from its construction. Messages reach it through WndProc; a window-manager minimise
// arrives as WM_SYSCOMMAND SC_MINIMIZE. Forms announce themselves to the window-message bus
// through FormHooks.h unless created with registerWindow false (the plug-in's forms).
//
// The application sets up Qt (LC_NUMERIC back to "C"), registers the GUI thread for
// Synchronize/Queue, creates the forms in order (CreateForm assigns the caller's pointer before
// the creation handler runs), shows hints through its OnShowHint hook, shows exceptions in the
// standard error box and runs the automation script of SORVEK_AUTOMATION.
#include <QIcon>
#include <QPointer>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/win/Messages.h"

class QApplication;
class QEventLoop;

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
using TBorderIcons = unsigned;
enum TFormStyle { fsNormal, fsStayOnTop };
// Where a form appears the first time it is shown; poMainFormCenter centres it over the main form
// (over the screen when there is none), kept on that screen.
enum TPosition { poDesigned, poScreenCenter, poDesktopCenter, poMainFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
inline constexpr TModalResult mrNone = 0;
inline constexpr TModalResult mrOk = 1;
inline constexpr TModalResult mrCancel = 2;
inline constexpr TModalResult mrAbort = 3;
inline constexpr TModalResult mrRetry = 4;
inline constexpr TModalResult mrIgnore = 5;
inline constexpr TModalResult mrYes = 6;
inline constexpr TModalResult mrNo = 7;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& FileNames)>;

class TForm : public TWinControl {
public:
    explicit TForm(std::string className, bool registerWindow = true);
    ~TForm() override;

    HWND Handle() const { return handle_; }
    const std::string& ClassName() const { return className_; }

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    void SetBounds(int left, int top, int width, int height) override;
    void SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    void SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

    // The form's key handlers see every key before the focused control (which still gets it
    // unless a handler dropped it).
    bool KeyPreview = false;

    void Show();
    void Hide();
    // Asks OnCloseQuery, runs OnClose (default caHide) and applies the action; closing the main
    // form ends the application.
    void Close();
    TModalResult ShowModal();
    TModalResult ModalResult() const { return modalResult_; }
    void SetModalResult(TModalResult result);
    bool Active() const;
    TControl* ActiveControl() const;
    void BringToFront();

    // Accepts files dropped from the desktop; they arrive in DropFiles.
    void DragAcceptFiles(bool accept);

    // Sends a message to the form's WndProc and answers its result.
    LRESULT Perform(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Every message of the form. The default handles WM_SYSCOMMAND (minimise, maximise,
    // restore, close, SC_MOVE and SC_MOVE + HTCAPTION as the system move, SC_SIZE + WMSZ_* as the
    // system resize) and WM_CLOSE.
    virtual void WndProc(TMessage& message);
    // The window manager's interactive move and resize (with a mouse button held).
    bool StartSystemMove();
    bool StartSystemResize(Qt::Edges edges);

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate, OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TDropFilesEvent OnDropFiles;

    // The creation handler; the application runs it once the form is constructed and its
    // global is assigned.
    virtual void DoCreate();
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DropFiles(const std::vector<std::string>& fileNames);
    // Draws the form's own surface (runs OnPaint).
    void Paint() override;
    TCanvas& Canvas() { return SurfaceCanvas(); }

    std::string DescribeState() const override;

protected:
    void CaptionChanged() override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ApplyWindowFlags();
    bool FixedSize() const;
    void ApplySizeLimits();
    void ShowWindowCommand(int command);
    void PlaceAtFirstShow();

    HWND handle_;
    std::string className_;
    bool registered_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    TFormStyle formStyle_ = fsNormal;
    TPosition position_ = poDesigned;
    bool positioned_ = false;
    bool inSysCommand_ = false;
    bool modal_ = false;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

// The state of a hint about to be shown: OnShowHint may change the text, the place and whether
// it shows.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint CursorPos;   // screen
    TPoint HintPos;     // screen, top-left of the hint
    TRect CursorRect;   // client rectangle of the control; the hint stays while the cursor is in it
    int HintMaxWidth = 0;
    int HideTimeout = 0;
    std::string HintStr;
};
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::string& message)>;

class TApplication {
public:
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Creates the QApplication unless one exists (tests make their own), sets LC_NUMERIC back to
    // "C", registers the GUI thread and installs the message-box shower.
    void Initialize(int& argc, char** argv);
    void Initialize();

    std::string Title;
    // The icon of every window (set before Run).
    QIcon Icon;
    bool ShowMainForm = true;

    // Hints: the pause before one shows, and how long it stays (milliseconds).
    int HintPause = 500;
    int HintHidePause = 2500;
    bool ShowHint = true;
    TShowHintEvent OnShowHint;
    // Hides the current hint; it shows again once the mouse moves over a control.
    void CancelHint();
    bool HintShowing() const;
    std::string ShownHintText() const;
    TPoint ShownHintPos() const;

    // Constructs the form, stores it in `reference`, then runs its creation handler. The first
    // form becomes the main form.
    template <typename T, typename... Args>
    T* CreateForm(T*& reference, Args&&... args) {
        T* form = new T(std::forward<Args>(args)...);
        reference = form;
        AddForm(form);
        return form;
    }
    TForm* MainForm() const { return mainForm_; }
    const std::vector<TForm*>& Forms() const { return forms_; }
    // The form with this handle (or class name), or nullptr.
    TForm* FindForm(HWND handle) const;
    TForm* FindForm(const std::string& nameOrClass) const;

    // Shows the main form and runs the message loop until Terminate or the main form closes;
    // then destroys the forms. Answers the exit code.
    int Run();
    void Terminate(int exitCode = 0);
    bool Terminated() const { return terminated_; }
    // Takes back a Terminate outside Run, so a test program can go on with the same application.
    void CancelTerminate();
    void ProcessMessages();
    // Raises the visible stay-on-top forms above the others.
    void RestoreTopMosts();

    // The standard error box: the message (with a full stop added) under the title.
    void ShowException(const std::string& message);
    void HandleException(std::exception_ptr error);
    // Replaces the error box (tests); gets the message without the added full stop.
    TExceptionEvent OnException;

    // Called by the controls.
    void HintMouseMove(TControl* control, TPoint screenPos);
    void HintMouseLeave(TControl* control);
    void FormDestroyed(TForm* form);

private:
    struct Hints;
    void AddForm(TForm* form);
    void DestroyForms();
    void ActivateHint();
    void HideHintWindow();

    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
    int exitCode_ = 0;
    QPointer<Hints> hints_;  // a child of the QApplication, which takes it along
    std::unique_ptr<QApplication> ownedApp_;
};

extern TApplication Application;

// The primary screen.
class TScreen {
public:
    int Width() const;
    int Height() const;
};

extern TScreen Screen;
