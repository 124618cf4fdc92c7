#pragma once
// The window-message bus: the windows of every program of this user find each other by class
// and title and exchange messages across processes. A window's handle (AllocateWindowHandle) is
// the same in every process. Handlers run on the receiving process's message thread
// (MessageLoop.h), one message after another in the order they arrive.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/Messages.h"

// Runs a message sent or posted to the window and sets its Result. For WM_COPYDATA the message's
// LParam is the sender's dwData and Data holds the bytes.
using TWindowHandler = std::function<void(TMessage& message)>;

// How a window carries out the window commands that its bus applies (a form shows, hides and
// raises itself): showWindow gets the SW_ value, setTopmost the stay-on-top order.
struct TWindowCommandHandler {
    std::function<void(int showCommand)> showWindow;
    std::function<void(bool topmost)> setTopmost;
};

// Makes a window of this process reachable under its class and title. False when the handle
// is not of this process or already registered, or the bus folder is refused.
bool RegisterWindow(HWND window, const std::string& className, const std::string& title,
                    TWindowHandler handler);
void SetWindowCommandHandler(HWND window, TWindowCommandHandler commands);
// Takes the window off the bus; messages still on their way answer 0.
void UnregisterWindow(HWND window);
bool SetWindowTitle(HWND window, const std::string& title);

// The single-instance test: false when a window of the class exists; otherwise the class is
// reserved for this process, in one step with the test, until a window of the class registers
// here or the process ends. So of two programs that start at once only one goes on.
bool ReserveWindowClass(const std::string& className);

// A top-level window with the class and/or title (nullptr matches any), the newest when there
// are several; kNoWindow when none. Windows whose process is gone are removed on the way.
HWND FindWindow(const char* className, const char* windowName);

// Sends and waits for the handler's result, at most 5 s; 0 when unanswered or no window.
// WM_COPYDATA takes the address of a COPYDATASTRUCT in lParam. A send to a window of this
// process runs the handler at once on the message thread, and is queued from other threads.
LRESULT SendMessage(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam);
// The same with the caller's time-out; false (and result 0) when the window did not answer.
bool SendMessageTimeout(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs,
                        LRESULT* result);
// Queues the message behind the window's earlier ones and returns; WM_COPYDATA cannot be posted.
bool PostMessage(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam);

// Window commands, applied by the window's own bus: ShowWindow answers whether the window was
// visible before, as far as the bus's own commands made it so; SetWindowPos carries only HWND_TOPMOST or HWND_NOTOPMOST (position and size
// stay as they are).
bool ShowWindow(HWND window, int showCommand);
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, uint32_t flags);
