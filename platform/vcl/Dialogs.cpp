/*
 * Routes message boxes and the file, folder, font and colour dialogs through one decision: may
 * this be shown, or is it answered unseen? Each entry point packs its question into a
 * TDialogRequest and asks UnshownAnswer, which consults the live TDialogScript and then the
 * automation setting; only an empty optional lets a Qt dialog appear. Two locks are involved:
 * ScriptMutex guards the pointer to the active script, and a script's own mutex_ guards its
 * answers and its record of requests. Where both are needed, ScriptMutex is taken first.
 */
#include "platform/vcl/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/vcl/Forms.h"

namespace {

// Returned by reference so that the script's constructor and destructor can assign it. Hold
// ScriptMutex around every use.
TDialogScript*& ActiveScript() {
    static TDialogScript* script = nullptr;
    return script;
}

std::mutex& ScriptMutex() {
    static std::mutex* mutex = new std::mutex;  // used by scripts destroyed at exit
    return *mutex;
}

// A variable that is set but empty counts as not running.
bool AutomationRunning() {
    const char* script = std::getenv("SORVEK_AUTOMATION");
    return script && *script;
}

// The answer when nothing may be shown: the script's, or none.
std::optional<TDialogScript::Answer> UnshownAnswer(const TDialogRequest& request) {
    {
        // Held until Take returns: a script's destructor needs the same lock, so the script can't
        // go away on another thread while it is answering.
        std::lock_guard lock(ScriptMutex());
        // A live script answers even when its queue is empty, so no dialog is shown during its
        // lifetime.
        if (TDialogScript* script = ActiveScript()) return script->Take(request);
    }
    // An engaged optional holding a default Answer means "answered, nothing chosen"; nullopt tells
    // the caller to show the dialog.
    if (AutomationRunning()) return TDialogScript::Answer{};
    return std::nullopt;
}

void LogUnshown(const TDialogRequest& request, const std::string& answer) {
    if (!AutomationRunning()) return;
    std::printf("dialog \"%s\" \"%s\" -> %s\n", request.caption.c_str(), request.text.c_str(), answer.c_str());
    // Stdout is usually block-buffered when piped; flushing lets a reading process see the line at
    // once.
    std::fflush(stdout);
}

// Falls back to the active window both for no owner and for a handle that matches no form. The
// result may be null, which leaves the dialog without a parent.
QWidget* OwnerWidget(HWND owner) {
    if (owner != kNoWindow)
        if (TForm* form = Application.FindForm(owner)) return form;
    return QApplication::activeWindow();
}

// The cast also fails for a plain QCoreApplication, under which widgets can't be created.
bool HaveGui() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Runs fn on Qt's GUI thread and waits for it.
template <typename Fn>
void OnGuiThread(Fn fn) {
    QCoreApplication* app = QCoreApplication::instance();
    // A blocking queued call to the current thread would deadlock, so the GUI thread runs fn
    // directly. Since the caller waits in both cases, fn may capture locals by reference.
    if (QThread::currentThread() == app->thread()) fn();
    else QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

std::string FileNameOf(const QString& name) { return QFile::encodeName(name).toStdString(); }

int ShowQtMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (flags & MB_ICONMASK) {
        case MB_ICONHAND: icon = QMessageBox::Critical; break;
        case MB_ICONQUESTION: icon = QMessageBox::Question; break;
        case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
        case MB_ICONASTERISK: icon = QMessageBox::Information; break;
        default: break;
    }
    QMessageBox box(icon, ToQString(caption), ToQString(text), QMessageBox::NoButton, OwnerWidget(owner));
    static const std::pair<int, const char*> kCaptions[] = {
        {IDOK, "OK"},       {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"}, {IDRETRY, "&Retry"},
        {IDIGNORE, "&Ignore"}, {IDYES, "&Yes"},  {IDNO, "&No"},
    };
    // Indexed by the button-set number of the flags: MB_YESNOCANCEL is 3 and gives Yes, No,
    // Cancel.
    static const std::vector<int> kButtons[] = {
        {IDOK}, {IDOK, IDCANCEL}, {IDABORT, IDRETRY, IDIGNORE}, {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO}, {IDRETRY, IDCANCEL},
    };
    // Clamped to the last row, so a button set of 6 or more shows Retry and Cancel instead of
    // indexing past the table.
    uint32_t type = std::min<uint32_t>(flags & MB_TYPEMASK, 5);
    std::vector<std::pair<QAbstractButton*, int>> buttons;
    for (int id : kButtons[type]) {
        const char* label = "";
        for (const auto& [code, text] : kCaptions)
            if (code == id) label = text;
        QPushButton* button = box.addButton(label, id == IDCANCEL || id == IDNO ? QMessageBox::RejectRole
                                                                                 : QMessageBox::AcceptRole);
        buttons.emplace_back(button, id);
        if (id == DefaultMessageBoxAnswer(flags)) box.setDefaultButton(button);
        // Yes/No/Cancel holds two reject buttons, so Qt could not single one out for Escape;
        // Cancel is named explicitly, as is a lone OK.
        if (id == IDCANCEL || (type == 0 && id == IDOK)) box.setEscapeButton(button);
    }
    if (flags & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (const auto& [button, id] : buttons)
        if (box.clickedButton() == button) return id;
    return type == 0 ? IDOK : IDCANCEL;
}

// Blocks until answered and may be called from any thread. The unshown answer is tried before the
// GUI check, so a script works without a QApplication.
int GuiMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
    TDialogRequest request{TDialogRequest::kMessageBox, caption, text, flags, {}};
    if (auto answer = UnshownAnswer(request)) {
        // The default button's id stands unless the answer holds an int; an answer of another
        // kind, such as a file list, leaves it in place.
        int id = DefaultMessageBoxAnswer(flags);
        if (auto* scripted = std::get_if<int>(&*answer)) id = *scripted;
        LogUnshown(request, std::to_string(id));
        return id;
    }
    if (!HaveGui()) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return IDOK;
    }
    int result = IDOK;
    OnGuiThread([&] { result = ShowQtMessageBox(owner, text, caption, flags); });
    return result;
}

// Returns without waiting when the box is really shown. Unshown cases go through GuiMessageBox
// immediately, so a script has recorded the request by the time this returns.
void GuiPostMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!HaveGui() || TDialogScript::Active() || AutomationRunning()) {
        GuiMessageBox(owner, text, caption, flags);
        return;
    }
    // The strings are captured by value because the caller's references may be gone when the event
    // loop runs the lambda.
    QMetaObject::invokeMethod(
        app, [owner, text, caption, flags] { ShowQtMessageBox(owner, text, caption, flags); }, Qt::QueuedConnection);
}

// Has three outcomes: nullopt means show the dialog, an empty list means cancelled, otherwise the
// chosen names. An answer that isn't a file list counts as cancelled.
std::optional<std::vector<std::string>> UnshownFiles(const TDialogRequest& request) {
    auto answer = UnshownAnswer(request);
    if (!answer) return std::nullopt;
    std::vector<std::string> files;
    if (auto* scripted = std::get_if<std::vector<std::string>>(&*answer)) files = *scripted;
    LogUnshown(request, files.empty() ? "cancel" : files.front());
    return files;
}

}  // namespace

void InstallGuiMessageBox() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetMessageBoxShower({GuiMessageBox, GuiPostMessageBox});
}

// ---- TDialogScript

TDialogScript::TDialogScript() {
    std::lock_guard lock(ScriptMutex());
    ActiveScript() = this;
}

TDialogScript::~TDialogScript() {
    std::lock_guard lock(ScriptMutex());
    // The newest script is the active one. With A created before B, destroying A leaves B active,
    // while destroying B leaves none, even if A still lives.
    if (ActiveScript() == this) ActiveScript() = nullptr;
}

// The lock covers only the read; a caller that uses the pointer must itself keep the script alive.
TDialogScript* TDialogScript::Active() {
    std::lock_guard lock(ScriptMutex());
    return ActiveScript();
}

void TDialogScript::AnswerMessageBox(int id) {
    std::lock_guard lock(mutex_);
    answers_.emplace_back(id);
}

void TDialogScript::AnswerFiles(std::vector<std::string> names) {
    std::lock_guard lock(mutex_);
    answers_.emplace_back(std::move(names));
}

void TDialogScript::AnswerFont(const TFont& font) {
    std::lock_guard lock(mutex_);
    answers_.emplace_back(font);
}

void TDialogScript::AnswerColor(TColor color) {
    std::lock_guard lock(mutex_);
    // Wrapped in its own type so that a colour can't be mistaken for a message box's button id.
    answers_.emplace_back(TColorAnswer{color});
}

void TDialogScript::Cancel() {
    std::lock_guard lock(mutex_);
    answers_.emplace_back(std::monostate{});
}

std::vector<TDialogRequest> TDialogScript::Asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
}

size_t TDialogScript::Pending() const {
    std::lock_guard lock(mutex_);
    return answers_.size();
}

// Hands out answers in the order they were queued, one per request, without matching kinds. The
// request is recorded even when no answer is left.
TDialogScript::Answer TDialogScript::Take(const TDialogRequest& request) {
    std::lock_guard lock(mutex_);
    asked_.push_back(request);
    if (answers_.empty()) return {};
    Answer answer = answers_.front();
    answers_.pop_front();
    // GuiMessageBox reads only int answers, so a queued Cancel has to become IDCANCEL here or the
    // default button would win. An empty queue returned earlier and does get that default.
    if (request.kind == TDialogRequest::kMessageBox && std::holds_alternative<std::monostate>(answer))
        return Answer(IDCANCEL);
    return answer;
}

// ---- common dialogs

QString QtFilter(const std::string& filter) {
    // Turns "Text|*.txt;*.log" into "Text (*.txt *.log)" and joins such entries with ";;". A name
    // that already ends in its patterns, as in "Text (*.txt)|*.txt", is kept as it is.
    QStringList parts = ToQString(filter).split('|');
    QStringList entries;
    // Takes name and pattern in pairs; a last part without a partner is dropped, so an empty
    // filter gives an empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        const QString shown = " (" + patterns + ")";
        entries << (parts[i].endsWith(shown) ? parts[i] : parts[i] + shown);
    }
    return entries.join(";;");
}

bool TOpenDialog::Execute() {
    TDialogRequest request{saving_ ? TDialogRequest::kSaveFile : TDialogRequest::kOpenFile, Title, Filter, 0,
                           FileName.empty() ? InitialDir : FileName};
    std::vector<std::string> chosen;
    if (auto unshown = UnshownFiles(request)) {
        chosen = *unshown;
    } else {
        QFileDialog dialog(OwnerWidget(kNoWindow), ToQString(Title), ToQString(InitialDir), QtFilter(Filter));
        dialog.setAcceptMode(saving_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(saving_            ? QFileDialog::AnyFile
                           : AllowMultiSelect ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
        if (!DefaultExt.empty()) dialog.setDefaultSuffix(ToQString(DefaultExt));
        if (!FileName.empty()) dialog.selectFile(ToQString(FileName));
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& name : dialog.selectedFiles()) chosen.push_back(FileNameOf(name));
    }
    // Both paths meet here with an empty list for a cancel, which leaves Files and FileName
    // untouched.
    if (chosen.empty()) return false;
    Files = chosen;
    FileName = chosen.front();
    return true;
}

bool SelectDirectory(const std::string& caption, const std::string& root, std::string& folder) {
    // folder is input and output: the starting point when not empty (otherwise root), and
    // overwritten only when a folder is chosen.
    TDialogRequest request{TDialogRequest::kFolder, caption, {}, 0, folder.empty() ? root : folder};
    if (auto unshown = UnshownFiles(request)) {
        if (unshown->empty()) return false;
        folder = unshown->front();
        return true;
    }
    QString chosen = QFileDialog::getExistingDirectory(OwnerWidget(kNoWindow), ToQString(caption), ToQString(request.initial));
    if (chosen.isEmpty()) return false;
    folder = FileNameOf(chosen);
    return true;
}

bool TFontDialog::Execute() {
    TDialogRequest request{TDialogRequest::kFont, "Font", {}, 0, Font.Name()};
    if (auto answer = UnshownAnswer(request)) {
        auto* font = std::get_if<TFont>(&*answer);
        LogUnshown(request, font ? font->Name() : "cancel");
        if (!font) return false;
        Font.Assign(*font);
        return true;
    }
    bool ok = false;
    QFont initial = Font.ToQFont();
    // Qt accepts only point sizes above zero.
    initial.setPointSize(std::max(1, Font.Size()));
    QFont chosen = QFontDialog::getFont(&ok, initial, OwnerWidget(kNoWindow), "Font");
    if (!ok) return false;
    // Starts from the current font so that whatever isn't read back from the dialog is kept.
    TFont result = Font;
    result.SetName(chosen.family().toStdString());
    // pointSize is -1 for a font sized in pixels; the old size then stays.
    if (chosen.pointSize() > 0) result.SetSize(chosen.pointSize());
    // Built up from zero, so a style switched off in the dialog is really removed.
    TFontStyles style = 0;
    if (chosen.bold()) style |= fsBold;
    if (chosen.italic()) style |= fsItalic;
    if (chosen.underline()) style |= fsUnderline;
    if (chosen.strikeOut()) style |= fsStrikeOut;
    result.SetStyle(style);
    Font.Assign(result);
    return true;
}

bool TColorDialog::Execute() {
    TDialogRequest request{TDialogRequest::kColor, "Color", {}, 0, std::to_string(Color)};
    if (auto answer = UnshownAnswer(request)) {
        auto* color = std::get_if<TDialogScript::TColorAnswer>(&*answer);
        LogUnshown(request, color ? std::to_string(color->color) : "cancel");
        if (!color) return false;
        Color = color->color;
        return true;
    }
    QColor chosen = QColorDialog::getColor(ColorToQColor(Color), OwnerWidget(kNoWindow));
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid()) return false;
    Color = QColorToColor(chosen);
    return true;
}

std::vector<std::string> InstalledFontFamilies() {
    std::vector<std::string> families;
    for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
    // Compares bytes, so names starting with an ASCII capital come before those starting with a
    // small letter.
    std::sort(families.begin(), families.end());
    return families;
}
