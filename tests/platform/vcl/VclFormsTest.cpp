/*
 * Tests forms on a live Qt application: creation order, the hooks towards the window-message bus,
 * minimising, placement, closing, file drops, and how loops end when the application quits. TForm1
 * records what reaches it and BusRecorder records what a bus would be told, so the tests compare
 * plain values and lists. The application object, the form hooks and the Form1 pointer are shared
 * by all cases, so a test that changes them puts them back before it ends.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "platform/vcl/FormHooks.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Thread.h"
#include "platform/win/WindowBus.h"
#include "tests/support/TestSupport.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace {

// Snapshot of what the creation handler could see. The defaults are the failing values, so a
// handler that never ran is noticed too.
struct SeenByCreate {
    HWND handle = kNoWindow;
    bool globalAssigned = false;
};

class TForm1;
// Declared ahead of the class because DoCreate compares the object with this pointer.
TForm1* Form1 = nullptr;

class TForm1 : public TForm {
public:
    // Keeps a reference, so the snapshot has to outlive the form.
    explicit TForm1(SeenByCreate& seen) : TForm("TForm1"), seen_(seen) {}
    void DoCreate() override {
        seen_.handle = Handle();
        // True only if CreateForm stored the pointer before it ran the creation handler.
        seen_.globalAssigned = Form1 == this;
        TForm::DoCreate();
    }
    std::vector<std::pair<uint32_t, WPARAM>> messages;
    void WndProc(TMessage& message) override {
        // Recorded before the base class acts, so a message sent from within that handling is
        // listed after its cause. The result below is set after the base class, which therefore
        // cannot overwrite it.
        messages.emplace_back(message.Msg, message.WParam);
        TForm::WndProc(message);
        if (message.Msg == WM_USER + 3) message.Result = 42;
    }

private:
    SeenByCreate& seen_;
};

// What the window-message bus would register.
struct BusRecorder {
    std::map<HWND, TFormWindow> windows;
    std::vector<std::string> events;
    BusRecorder() {
        // The three hooks report a window created, destroyed and retitled, in that order. They
        // hold a bare this, so the destructor has to clear them.
        SetFormHooks({[this](const TFormWindow& w) {
                          windows[w.Handle] = w;
                          events.push_back("created " + w.ClassName);
                      },
                      [this](HWND h) {
                          // Only the handle is passed in, so the class name is read from the map
                          // before the entry goes.
                          events.push_back("destroyed " + windows[h].ClassName);
                          windows.erase(h);
                      },
                      [this](HWND h, const std::string& title) {
                          windows[h].Title = title;
                          events.push_back("title " + title);
                      }});
    }
    ~BusRecorder() { SetFormHooks({}); }
};

TEST(VclForms, CreateFormAssignsTheGlobalAndTheHandleBeforeTheCreationHandler) {
    SeenByCreate seen;
    TForm1* made = Application.CreateForm(Form1, seen);
    EXPECT_EQ(Form1, made);
    EXPECT_TRUE(seen.globalAssigned);
    EXPECT_NE(seen.handle, kNoWindow);
    EXPECT_EQ(seen.handle, made->Handle());
    EXPECT_EQ(Application.FindForm("TForm1"), made);
    delete made;
    EXPECT_EQ(Application.FindForm("TForm1"), nullptr);
    // Deleting the form leaves the global pointer as it was; it is cleared here so that no later
    // case sees a dead form.
    Form1 = nullptr;
}

TEST(VclForms, TheBusHooksSeeEveryRegisteredFormAndTheTitle) {
    SeenByCreate seen;
    auto early = std::make_unique<TForm1>(seen);  // exists before the hooks are installed
    BusRecorder bus;
    {
        TForm mini("TMinFrm");
        mini.SetCaption("Sorvek");
        // The second argument false keeps a form off the bus: none of its creation, title or end
        // may show up in the events.
        TForm plugin("TConfigForm", false);
        plugin.SetCaption("not on the bus");
        ASSERT_EQ(bus.windows.count(mini.Handle()), 1u);
        EXPECT_EQ(bus.windows[mini.Handle()].Title, "Sorvek");
        // Asked with count, since the index operator would itself add an entry for the handle.
        EXPECT_EQ(bus.windows.count(plugin.Handle()), 0u);
        // The bus delivers a message to the form's WndProc.
        TMessage message;
        message.Msg = WM_USER + 3;
        bus.windows[early->Handle()].Deliver(message);
        EXPECT_EQ(message.Result, 42);
    }
    // The early form comes first because installing the hooks reports forms that already exist.
    // Its end is missing because it is still alive here.
    EXPECT_EQ(bus.events, (std::vector<std::string>{"created TForm1", "created TMinFrm", "title Sorvek",
                                                   "destroyed TMinFrm"}));
}

TEST(VclForms, ConnectedToTheBusFormsAreFoundByClassAndTitle) {
    ConnectFormsToBus();
    // Declared outside the block so that the lookup after the form's end can be compared with what
    // was found before.
    HWND handle;
    {
        TForm mini("TMinFrm");
        handle = mini.Handle();
        // A null class or title matches anything, so each lookup tests one of the two by itself.
        EXPECT_EQ(FindWindow("TMinFrm", nullptr), handle);
        mini.SetCaption("Sorvek");
        EXPECT_EQ(FindWindow(nullptr, "Sorvek"), handle);
        TForm plugin("TCDInfo", false);
        EXPECT_EQ(FindWindow("TCDInfo", nullptr), kNoWindow);
    }
    EXPECT_EQ(FindWindow("TMinFrm", nullptr), kNoWindow);
    // The hooks hold for the whole process; clearing them keeps later forms off the bus.
    SetFormHooks({});
}

TEST(VclForms, AWindowManagerMinimiseArrivesAsSysCommandMinimize) {
    SeenByCreate seen;
    TForm1 form(seen);
    form.Show();
    QApplication::processEvents();
    // Qt's own call, not the form's SetWindowState, so the change arrives from outside as it does
    // from a window manager. Other messages may have come before it, hence the look at the last
    // one only.
    form.setWindowState(Qt::WindowMinimized);
    ASSERT_FALSE(form.messages.empty());
    EXPECT_EQ(form.messages.back(), std::make_pair(WM_SYSCOMMAND, SC_MINIMIZE));
    // The form's own minimise does not come back a second time.
    form.messages.clear();
    form.SetWindowState(wsNormal);
    // Perform sends one message through WndProc. A second entry would mean that the resulting
    // state change was reported as a new command, or that the restore above had sent one.
    form.Perform(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_EQ(form.messages.size(), 1u);
    EXPECT_EQ(form.WindowState(), wsMinimized);
}

// A 200 x 100 form placed over the main form: centred on it the first time it shows, kept on the
// screen, and left where it was moved afterwards; with no main form, centred on the screen.
TEST(VclForms, AFormPlacedOverTheMainFormIsCentredThereWhenFirstShown) {
    // The usable area need not begin at 0,0, for instance beside a panel, so its corner is part of
    // every expected position.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto showDialog = [](TPosition position) {
        auto dialog = std::make_unique<TForm>("TDialogOfTest", false);
        dialog->SetBounds(0, 0, 200, 100);
        dialog->SetPosition(position);
        dialog->Show();
        return dialog;
    };
    ASSERT_EQ(Application.MainForm(), nullptr);
    EXPECT_EQ(showDialog(poMainFormCenter)->geometry().topLeft(),
              QPoint(screen.x() + (screen.width() - 200) / 2, screen.y() + (screen.height() - 100) / 2));

    TForm* main = nullptr;
    Application.CreateForm(main, std::string("TMainOfTest"), false);
    ASSERT_EQ(Application.MainForm(), main);
    // In the first case x is 100 + (400 - 200) / 2 = 200 and y is 200 + (300 - 100) / 2 = 300. In
    // the second, centring would start the dialog at the screen's last column, so it is pushed
    // back until it fits. QRect's right() is the last column inside, hence the + 1.
    struct Case {
        const char* what;
        QRect mainBounds;
        std::optional<QPoint> dialogAt;  // none: only kept on the screen (the platform adds its frame)
    } cases[] = {
        {"centred", {100, 200, 400, 300}, QPoint(200, 300)},
        {"kept off the screen's right and bottom", {screen.right() - 100, screen.bottom() - 50, 400, 300},
         QPoint(screen.right() + 1 - 200, screen.bottom() + 1 - 100)},
        {"and off its left and top", {screen.left() - 350, screen.top() - 250, 400, 300}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->SetBounds(c.mainBounds.x(), c.mainBounds.y(), c.mainBounds.width(), c.mainBounds.height());
        main->Show();
        const QRect placed = showDialog(poMainFormCenter)->geometry();
        EXPECT_TRUE(screen.contains(placed));
        if (c.dialogAt) {
            EXPECT_EQ(placed.topLeft(), *c.dialogAt);
        }
    }

    // This dialog has had its first showing. Centring it again would put it at 200,300, so 10,20
    // proves that a later Show leaves it alone.
    auto dialog = showDialog(poMainFormCenter);
    dialog->Hide();
    dialog->SetBounds(10, 20, 200, 100);
    main->SetBounds(100, 200, 400, 300);
    dialog->Show();
    EXPECT_EQ(dialog->geometry().topLeft(), QPoint(10, 20));
    delete main;
}

TEST(VclForms, CloseAsksThenHidesAndWmCloseCloses) {
    TestForm form;
    bool allow = false;
    // The handler reads allow by reference, so the same one refuses the first close and permits
    // the second. A single recorded action shows that OnClose is not called for a refused close.
    form.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = allow; };
    std::vector<TCloseAction> actions;
    form.OnClose = [&](TObject*, TCloseAction& action) { actions.push_back(action); };
    form.Close();
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Perform(WM_CLOSE);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(actions, std::vector<TCloseAction>{caHide});
}

TEST(VclForms, FilesDroppedFromTheDesktopArriveAsNames) {
    TestForm form;
    form.DragAcceptFiles(true);
    std::vector<std::string> dropped;
    form.OnDropFiles = [&](TObject*, const std::vector<std::string>& names) { dropped = names; };
    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/music/a b.mp3"), QUrl::fromLocalFile("/music/Folder")});
    // An enter event comes before the drop, as in a real drag, and its acceptance is checked
    // first. The blank in the first name shows that names arrive as paths and not in URL encoding.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&form, &drop);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/music/a b.mp3", "/music/Folder"}));
}

class SynchronizingThread : public TThread {
public:
    SynchronizingThread() : TThread(true) {}
    std::atomic<bool> ranOnGuiThread{false};

protected:
    void Execute() override {
        Synchronize([this] { ranOnGuiThread = IsGuiThread(); });
    }
};

TEST(VclForms, WorkHandedToTheGuiThreadRunsInQtsLoop) {
    SynchronizingThread thread;
    thread.Start();
    // CheckSynchronize is not called here: Qt's event loop alone has to run the work. The limit on
    // passes makes a lost hand-over fail and not hang.
    for (int i = 0; i < 5000 && !thread.Finished(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(thread.Finished());
    EXPECT_TRUE(thread.ranOnGuiThread);
}

TEST(VclForms, ApplicationSetsNumbersBackToC) {
    // On Unix, QApplication takes over the user's locale, where a decimal comma would change how C
    // functions read and write numbers. A null argument only asks for the current setting.
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_TRUE(IsGuiThread());
}
}  // namespace

// A host whose application quits while a form of a plug-in is modal (its own application object
// never terminates): the form gives up its loop instead of spinning in it.
TEST(VclForms, AModalFormEndsWhenTheApplicationQuits) {
    TestForm form;
    form.Hide();
    // Starts as a value other than mrNone, so the check below also proves that ShowModal came
    // back.
    TModalResult result = -1;
    // ShowModal runs inside the outer exec, and 50 ms later the quit arrives while it is still
    // waiting. The outer loop cannot return before the modal one has, so result is set by the time
    // it is read.
    QTimer::singleShot(0, [&] { result = form.ShowModal(); });
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    EXPECT_EQ(result, mrNone);
    EXPECT_FALSE(form.isVisible());
}

// A test program runs many cases on one application: a Terminate taken back leaves no trace.
TEST(VclForms, ATerminateTakenBackLeavesLaterLoopsRunning) {
    Application.Terminate();
    ASSERT_TRUE(Application.Terminated());
    Application.CancelTerminate();
    EXPECT_FALSE(Application.Terminated());
    QEventLoop loop;
    // The exit code 7 tells this timer's end apart from a loop ended early by a leftover quit,
    // which would return another code.
    QTimer::singleShot(10, &loop, [&] { loop.exit(7); });
    EXPECT_EQ(loop.exec(), 7);  // not ended at once by the quit request
}
