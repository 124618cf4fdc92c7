#pragma once
// Message boxes and the common dialogs (open and save file, folder, font, colour).
//
// Every dialog goes through one service: shown with Qt on the GUI thread, or, while a
// TDialogScript exists (tests) or SORVEK_AUTOMATION is set, answered without showing anything
// (a scripted answer, else the default button or Cancel). Message boxes may be asked for from
// any thread and from another copy of this library in the process: they run on Qt's GUI thread,
// owned by the form of the given handle or the active window.
#include <QObject>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "platform/win/MessageBox.h"

// Makes MessageBox of platform/win show its boxes through Qt (idempotent). The application and
// every form call it; code that shows boxes before either exists calls it itself.
void InstallGuiMessageBox();

// A dialog as it was asked for, for scripted answers and tests.
struct TDialogRequest {
    enum Kind { kMessageBox, kOpenFile, kSaveFile, kFolder, kFont, kColor };
    Kind kind = kMessageBox;
    std::string caption;
    std::string text;  // message-box text, or the file filter
    uint32_t flags = 0;
    std::string initial;  // file name, folder or font name shown first
};

// While one exists, dialogs take its answers in order and show nothing.
class TDialogScript {
public:
    TDialogScript();
    ~TDialogScript();
    TDialogScript(const TDialogScript&) = delete;
    TDialogScript& operator=(const TDialogScript&) = delete;

    void AnswerMessageBox(int id);
    void AnswerFiles(std::vector<std::string> names);
    void AnswerFile(std::string name) { AnswerFiles({std::move(name)}); }
    void AnswerFolder(std::string folder) { AnswerFiles({std::move(folder)}); }
    void AnswerFont(const TFont& font);
    void AnswerColor(TColor color);
    // The next dialog is cancelled (a message box answers IDCANCEL).
    void Cancel();

    std::vector<TDialogRequest> Asked() const;
    size_t Pending() const;

    // The answer for a request (called by the dialogs).
    struct TColorAnswer {
        TColor color;
    };
    using Answer = std::variant<std::monostate, int, std::vector<std::string>, TFont, TColorAnswer>;
    Answer Take(const TDialogRequest& request);

    static TDialogScript* Active();

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::vector<TDialogRequest> asked_;
};

// A filter of the dialogs ("Text files|*.txt;*.text|All|*") as Qt takes it: "Text files (*.txt
// *.text);;All (*)". A description that already ends with its patterns in parentheses is kept.
QString QtFilter(const std::string& filter);

class TOpenDialog : public QObject {
public:
    explicit TOpenDialog(QObject* owner = nullptr) : QObject(owner) {}
    std::string Title;
    // "Sorvek playlists (*.spl)|*.spl|All files|*"
    std::string Filter;
    std::string InitialDir;
    std::string DefaultExt;
    std::string FileName;
    bool AllowMultiSelect = false;
    std::vector<std::string> Files;
    // True when the user chose; FileName (and Files) then hold the choice.
    virtual bool Execute();

protected:
    bool saving_ = false;
};

class TSaveDialog : public TOpenDialog {
public:
    explicit TSaveDialog(QObject* owner = nullptr) : TOpenDialog(owner) { saving_ = true; }
};

// The folder browser; true when the user chose one (then in `folder`).
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& folder);

class TFontDialog : public QObject {
public:
    explicit TFontDialog(QObject* owner = nullptr) : QObject(owner) {}
    TFont Font;
    bool Execute();
};

class TColorDialog : public QObject {
public:
    explicit TColorDialog(QObject* owner = nullptr) : QObject(owner) {}
    TColor Color = clBlack;
    bool Execute();
};

// Every installed font family, sorted.
std::vector<std::string> InstalledFontFamilies();
