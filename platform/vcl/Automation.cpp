/*
 * Runs a script of UI actions one line at a time from zero-delay or timed single shots on the Qt
 * event loop, so the application handles its own events between commands. StartAutomation reads
 * the file and hands its lines to StartAutomationLines, which stores a Runner and queues its first
 * Step. Step takes a line and either arranges the next Step itself (the waiting commands) or
 * queues it and calls Execute, which finds the target by name and sends it input. Failures travel
 * as exceptions to Step or Poll, which report the script line and end the application.
 */
#include "platform/vcl/Automation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Menus.h"
#include "platform/win/Conversions.h"
#include "platform/win/TextFile.h"

namespace {

constexpr int kFailureExitCode = 3;

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Splits off the first word of text.
std::string NextWord(std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) {
        text.clear();
        return {};
    }
    size_t end = text.find_first_of(" \t", start);
    std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops just one blank after the word and keeps the rest: "Main.Edit  hi" gives "Main.Edit"
    // and leaves " hi", so the text of a type command can start with a blank.
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
    return word;
}

QObject* Resolve(const std::string& name) {
    size_t dot = name.find('.');
    // Without a dot, dot is npos and substr takes the whole name. Only the first dot splits, so
    // "Main.A.B" looks for a component named "A.B".
    std::string window = name.substr(0, dot);
    TForm* form = Application.FindForm(window);
    if (!form) throw AutomationError("no window " + window);
    if (dot == std::string::npos) return form;
    std::string component = name.substr(dot + 1);
    // findChild searches recursively, so a component nested in panels needs only its own name.
    QObject* found = form->findChild<QObject*>(QString::fromStdString(component));
    if (!found) throw AutomationError("no component " + name);
    return found;
}

TControl* ResolveControl(const std::string& name) {
    auto* control = dynamic_cast<TControl*>(Resolve(name));
    if (!control) throw AutomationError(name + " is not a control");
    return control;
}

bool IsNumber(const std::string& text) {
    int32_t value;
    // The digits test also turns away signs and any other notation the conversion might take; "+5"
    // counts as text.
    return TryStrToInt(text, value) && value >= 0 && text.find_first_not_of("0123456789") == std::string::npos;
}

int Milliseconds(const std::string& text) {
    if (!IsNumber(text)) throw AutomationError("wait needs milliseconds, not \"" + text + "\"");
    return StrToInt(text);
}

// Digits are taken as an index before any text is compared, so a line reading "12" is reached by
// its index only. Among equal texts the first wins. An index is not checked against the list here;
// DoubleClick does that.
int LineOf(TCustomListBox* list, const std::string& item) {
    if (IsNumber(item)) return StrToInt(item);
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Items()[i] == item) return i;
    throw AutomationError("no line " + item);
}

void DoubleClick(const std::string& name, const std::string& item) {
    TControl* control = ResolveControl(name);
    auto* list = dynamic_cast<TCustomListBox*>(control);
    if (item.empty() || !list) {
        SendDoubleClick(control, CenterOf(control));
        return;
    }
    int line = LineOf(list, item);
    if (line < 0 || line >= list->Items().Count()) throw AutomationError("no line " + item);
    // Scrolls only when the line is out of view: with TopIndex 10 and 5 visible lines, 10 to 14
    // stay put and 15 scrolls. This comes before ItemRect, as the click needs the line's position
    // after scrolling.
    if (line < list->TopIndex() || line >= list->TopIndex() + list->VisibleLines()) list->SetTopIndex(line);
    TRect r = list->ItemRect(line);
    SendDoubleClick(list, {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

void Answer(std::string rest) {
    TDialogScript* script = TDialogScript::Active();
    if (!script) throw AutomationError("no dialog script");
    std::string kind = NextWord(rest);
    static const std::pair<const char*, int> kAnswers[] = {
        {"ok", IDOK}, {"cancel", IDCANCEL}, {"yes", IDYES}, {"no", IDNO},
        {"abort", IDABORT}, {"retry", IDRETRY}, {"ignore", IDIGNORE},
    };
    if (kind == "file") {
        size_t start = rest.find_first_not_of(" \t");
        if (start == std::string::npos) throw AutomationError("answer file needs a path");
        // The path is the rest of the line, so it may contain blanks.
        script->AnswerFile(rest.substr(start));
        return;
    }
    if (kind == "cancel") {
        script->Cancel();
        return;
    }
    for (const auto& [text, id] : kAnswers)
        if (kind == text) {
            script->AnswerMessageBox(id);
            return;
        }
    throw AutomationError("unknown answer " + kind);
}

class Runner {
public:
    explicit Runner(std::vector<std::string> lines) : lines_(std::move(lines)) {}

    void Step() {
        // A Step already queued when a command failed or quit still fires; this keeps it from
        // running another line.
        if (Application.Terminated()) return;
        while (next_ < lines_.size()) {
            // Advances before the command runs, because Step can be entered again from a modal
            // loop inside it. The first pass gives number 1, which reads lines_[0] and serves as
            // the line number in messages.
            size_t number = ++next_;
            std::string rest = lines_[number - 1];
            std::string command = NextWord(rest);
            if (command.empty() || command[0] == '#') continue;
            try {
                if (command == "wait") {
                    // The timer's Step is the only one arranged; queueing another as for ordinary
                    // commands would let the script run on during the wait.
                    QTimer::singleShot(Milliseconds(NextWord(rest)), [this] { Step(); });
                    return;
                }
                if (command == "waitfor") {
                    WaitFor(number, rest);
                    return;
                }
                // Queued first, so the script goes on while this command waits in a modal loop.
                QTimer::singleShot(0, [this] { Step(); });
                Execute(command, rest);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "automation: line %zu: %s\n", number, e.what());
                Application.Terminate(kFailureExitCode);
            }
            return;
        }
        Application.Terminate();
    }

private:
    static constexpr int kPollInterval = 20;

    void WaitFor(size_t number, std::string rest) {
        const int limit = Milliseconds(NextWord(rest));
        const std::string name = NextWord(rest);
        const size_t start = rest.find_first_not_of(" \t");
        if (name.empty() || start == std::string::npos) throw AutomationError("waitfor needs a name and a text");
        // The deadline is fixed once and handed from poll to poll, so slow polls do not stretch
        // the limit.
        Poll(number, name, rest.substr(start), std::chrono::steady_clock::now() + std::chrono::milliseconds(limit));
    }

    // Looks once immediately, then from timers, outside the try block in Step, hence its own
    // handler. NAME must resolve at every look: an unknown window or component fails at once
    // instead of being waited for.
    void Poll(size_t number, const std::string& name, const std::string& text,
              std::chrono::steady_clock::time_point until) {
        try {
            if (StateOf(name).find(text) != std::string::npos) {
                Step();
                return;
            }
            // Checked after the text, so even a limit of 0 gets one look. With 50 ms, looks come
            // at about 0, 20, 40 and 60 ms, and the last one fails.
            if (std::chrono::steady_clock::now() >= until)
                throw AutomationError("waitfor: " + name + " never held \"" + text + "\"");
            // Captures copies, since the strings behind the reference parameters may be gone when
            // the timer fires.
            QTimer::singleShot(kPollInterval, [this, number, name, text, until] { Poll(number, name, text, until); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "automation: line %zu: %s\n", number, e.what());
            Application.Terminate(kFailureExitCode);
        }
    }

    static std::string StateOf(const std::string& name) {
        QObject* target = Resolve(name);
        if (auto* item = dynamic_cast<TMenuItem*>(target)) return item->DescribeState();
        if (auto* control = dynamic_cast<TControl*>(target)) return control->DescribeState();
        throw AutomationError(name + " has no state");
    }

    void Execute(const std::string& command, std::string rest) {
        if (command == "quit") {
            Application.Terminate();
            return;
        }
        if (command == "answer") {
            Answer(rest);
            return;
        }
        std::string name = NextWord(rest);
        if (name.empty()) throw AutomationError(command + " needs a name");
        if (command == "click") {
            QObject* target = Resolve(name);
            // A menu item has its Click called directly, while a control gets a mouse click at its
            // centre.
            if (auto* item = dynamic_cast<TMenuItem*>(target)) GuardHandler([item] { item->Click(); });
            else if (auto* control = dynamic_cast<TControl*>(target)) SendClick(control, CenterOf(control));
            else throw AutomationError(name + " cannot be clicked");
        } else if (command == "dblclick") {
            size_t start = rest.find_first_not_of(" \t");
            DoubleClick(name, start == std::string::npos ? std::string() : rest.substr(start));
        } else if (command == "key") {
            uint16_t key = 0;
            TShiftState shift;
            std::string keyName = NextWord(rest);
            if (!ParseKeyName(keyName, key, shift)) throw AutomationError("unknown key " + keyName);
            SendKey(ResolveControl(name), key, shift);
        } else if (command == "type") {
            SendText(ResolveControl(name), rest);
        } else if (command == "grab") {
            TControl* window = ResolveControl(name);
            // A single word, so the file name cannot contain blanks; the picture is PNG whatever
            // its extension.
            std::string file = NextWord(rest);
            if (file.empty()) throw AutomationError("grab needs a file");
            if (!window->grab().save(QString::fromStdString(file), "PNG"))
                throw AutomationError("cannot write " + file);
        } else if (command == "dump") {
            const std::string state = StateOf(name);
            std::printf("%s: %s\n", name.c_str(), state.c_str());
            // Output to a pipe or file is buffered, so flushing lets a reading test see the state
            // at once.
            std::fflush(stdout);
        } else {
            throw AutomationError("unknown command " + command);
        }
    }

    std::vector<std::string> lines_;
    size_t next_ = 0;
    TDialogScript dialogs_;
};

// Owns the one runner. Its timers hold a bare pointer to it, so it has to stay alive while the
// script runs.
std::unique_ptr<Runner>& ActiveRunner() {
    static std::unique_ptr<Runner> runner;
    return runner;
}

}  // namespace

void StartAutomationLines(std::vector<std::string> lines) {
    ActiveRunner() = std::make_unique<Runner>(std::move(lines));
    // Nothing runs until the event loop turns, so the caller can finish its set-up first.
    QTimer::singleShot(0, [] { ActiveRunner()->Step(); });
}

void StartAutomation(const std::string& scriptFile) {
    std::vector<std::string> lines;
    if (!ReadTextLines(scriptFile, lines)) {
        std::fprintf(stderr, "automation: cannot read %s\n", scriptFile.c_str());
        Application.Terminate(kFailureExitCode);
        return;
    }
    StartAutomationLines(std::move(lines));
}
