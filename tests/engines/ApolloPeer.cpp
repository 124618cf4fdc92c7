// A stand-in external player for the engine front's tests: its main window registers on the bus
// and answers two questions of its own besides the command message; WM_CLOSE ends it.
#include "platform/win/ApolloProtocol.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Shell.h"
#include "platform/win/WindowBus.h"
#include "tests/engines/ApolloPeer.h"

int main() {
    bool visible = true;
    int32_t volume = -1;
    HWND window = AllocateWindowHandle();
    RegisterWindow(window, kApolloMainWindowClass, "Apollo", [&](TMessage& message) {
        switch (message.Msg) {
        case kPeerIsVisible: message.Result = visible; break;
        case kPeerShowCommand: message.Result = StartupShowCommand(); break;
        case kPeerVolume: message.Result = volume; break;
        case WM_APOLLO_COMMAND:
            if (message.WParam == kApolloSetVolume) volume = int32_t(message.LParam);
            break;
        case WM_CLOSE: PostQuitMessage(0); break;
        }
    });
    TWindowCommandHandler commands;
    commands.showWindow = [&](int showCommand) {
        bool was = visible;
        visible = showCommand != SW_HIDE;
        return was;
    };
    SetWindowCommandHandler(window, commands);
    return RunMessageLoop();
}
