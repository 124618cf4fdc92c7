// A second, private copy of the window-message bus inside the test process, as a plug-in
// library holds one: only these entry points are visible.
#include "platform/win/WindowBus.h"

#define EXPORTED __attribute__((visibility("default")))

extern "C" {
EXPORTED HWND BusCopyFindWindow(const char* className) { return FindWindow(className, nullptr); }
EXPORTED int BusCopyPostMessage(HWND window, uint32_t msg, WPARAM wParam) { return PostMessage(window, msg, wParam, 0); }
EXPORTED LRESULT BusCopySendMessage(HWND window, uint32_t msg, WPARAM wParam) { return SendMessage(window, msg, wParam, 0); }
}
