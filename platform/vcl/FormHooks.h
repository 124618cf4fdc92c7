#pragma once
// The forms of this process as the window-message bus sees them. Each form announces itself
// here when it is created, renamed and destroyed; the bus installs hooks that register it.
// Plain C++, so the bus needs no Qt and no form code for it.
#include <functional>
#include <string>

#include "platform/win/Messages.h"

struct TFormWindow {
    HWND Handle = kNoWindow;
    std::string ClassName;
    std::string Title;
    // Runs the form's message handler; GUI thread only.
    std::function<void(TMessage&)> Deliver;
    // Window commands the bus applies itself (GUI thread only).
    std::function<void(int showCommand)> ShowWindow;
    std::function<void(bool topmost)> SetTopmost;
};

struct TFormHooks {
    std::function<void(const TFormWindow&)> Created;
    std::function<void(HWND)> Destroyed;
    std::function<void(HWND, const std::string& title)> TitleChanged;
};

// Installs the hooks; Created runs at once for every announced form that still exists.
void SetFormHooks(TFormHooks hooks);

// Installs the hooks of the window-message bus (RegisterWindow and its kin of WindowBus.h):
// every registered form becomes reachable under its class name and title.
void ConnectFormsToBus();

// Called by the forms (GUI thread).
void AnnounceFormCreated(TFormWindow window);
void AnnounceFormDestroyed(HWND handle);
void AnnounceFormTitle(HWND handle, const std::string& title);
