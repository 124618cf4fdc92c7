/*
 * Turns global hot keys into WM_HOTKEY messages by grabbing keys on the root window of the X11
 * display that Qt is connected to. Registration translates the virtual key and modifiers into X
 * terms, grabs the combination, installs one native event filter and then adds the key to a shared
 * list. The filter matches incoming key presses against that list and posts to the window of the
 * match. Unregistering releases the grabs and drops the entry. The list has no lock, so all calls
 * belong on the GUI thread.
 */
#include "platform/win/HotKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <vector>

#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"

// Xlib's macros come last, so that they meet no other header.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

// Holds the caller's values, which go back out in the message, next to the X values that grabbing
// and matching use.
struct HotKey {
    HWND window;
    int id;
    uint32_t modifiers;
    uint32_t virtualKey;
    xcb_keycode_t keycode;
    uint16_t grabbedState;  // the X modifiers without NumLock and CapsLock
};

// Borrowed from Qt, so nothing here closes them.
struct Display11 {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

std::vector<HotKey>& HotKeys() {
    static std::vector<HotKey> keys;  // GUI thread only
    return keys;
}

// On false x11 keeps its null members, so callers must check the answer before using it.
bool QtUsesX11(Display11& x11) {
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!application || !application->display() || !application->connection()) return false;
    x11.display = application->display();
    x11.connection = application->connection();
    x11.root = static_cast<xcb_window_t>(DefaultRootWindow(x11.display));
    return true;
}

// Letters give the lower-case keysym: 'C' is XK_a + 2, which is XK_c. NoSymbol makes
// RegisterHotKey refuse the key.
KeySym KeySymOf(uint32_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    switch (virtualKey) {
    case VK_UP: return XK_Up;
    case VK_DOWN: return XK_Down;
    case VK_LEFT: return XK_Left;
    case VK_RIGHT: return XK_Right;
    case VK_SPACE: return XK_space;
    case VK_PRIOR: return XK_Prior;
    case VK_NEXT: return XK_Next;
    case VK_HOME: return XK_Home;
    case VK_END: return XK_End;
    default: return NoSymbol;
    }
}

// The two sets of bits differ: MOD_CONTROL | MOD_SHIFT is 6, while ControlMask | ShiftMask is 5.
uint16_t XModifiers(uint32_t modifiers) {
    uint16_t state = 0;
    if (modifiers & MOD_ALT) state |= Mod1Mask;
    if (modifiers & MOD_CONTROL) state |= ControlMask;
    if (modifiers & MOD_SHIFT) state |= ShiftMask;
    if (modifiers & MOD_WIN) state |= Mod4Mask;
    return state;
}

// The modifier bit that NumLock sets on this display.
uint16_t NumLockMask(Display* display) {
    // X fixes no bit for NumLock, so the modifier map is searched: a hit in row 4 gives 1 << 4, or
    // 0x10. The result is 0 when NumLock is bound to no modifier.
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    uint16_t mask = 0;
    // Unused slots of the map hold 0, so without the test of numLock a display lacking that key
    // would match them.
    for (int modifier = 0; map && numLock && modifier < 8; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == numLock) mask = static_cast<uint16_t>(1 << modifier);
    if (map) XFreeModifiermap(map);
    return mask;
}

// The states that count as the hot key's own: with and without NumLock and CapsLock.
std::vector<uint16_t> GrabStates(const Display11& x11, uint16_t state) {
    // X compares a grab's modifiers exactly, so each lock combination needs its own grab. For
    // Control (4) with NumLock on 0x10 these are 4, 6, 0x14 and 0x16.
    const uint16_t numLock = NumLockMask(x11.display);
    std::vector<uint16_t> states{state, static_cast<uint16_t>(state | LockMask)};
    if (numLock) {
        states.push_back(state | numLock);
        states.push_back(state | numLock | LockMask);
    }
    return states;
}

void Ungrab(const Display11& x11, const HotKey& key) {
    for (uint16_t state : GrabStates(x11, key.grabbedState)) xcb_ungrab_key(x11.connection, key.keycode, x11.root, state);
    // The requests are only buffered until now, and no reply is awaited that would send them.
    xcb_flush(x11.connection);
}

// Grabs every state; on a refusal (another program holds one) lets go of the rest.
bool Grab(const Display11& x11, const HotKey& key) {
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t state : GrabStates(x11, key.grabbedState))
        cookies.push_back(xcb_grab_key_checked(x11.connection, 1, x11.root, state, key.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    bool granted = true;
    // All grabs are sent before the first check waits for the server. The loop goes on after a
    // refusal so that every cookie is checked and every error freed.
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(x11.connection, cookie)) {
            granted = false;
            free(error);
        }
    }
    if (!granted) Ungrab(x11, key);
    return granted;
}

class HotKeyFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks events made by another client's send request, so it is masked
        // off.
        if ((event->response_type & 0x7F) != XCB_KEY_PRESS) return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Lock bits are dropped before comparing: a state of 0x14 (Control and NumLock) becomes 4,
        // the value kept in grabbedState.
        constexpr uint16_t kCounted = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        for (const HotKey& key : HotKeys()) {
            if (key.keycode != press->detail || key.grabbedState != (press->state & kCounted)) continue;
            // Control with 'C' gives 0x43 << 16 | 2, which is 0x00430002.
            PostMessage(key.window, WM_HOTKEY, static_cast<WPARAM>(key.id),
                        static_cast<LPARAM>(key.virtualKey << 16 | key.modifiers));
            // True stops Qt from handling the key press as well.
            return true;
        }
        return false;
    }
};

// Runs on every registration but installs the filter once; a second filter would be redundant, as
// one serves the whole list.
void InstallFilter() {
    static HotKeyFilter* filter = nullptr;
    if (filter) return;
    filter = new HotKeyFilter;  // lives as long as the application's event loop
    qGuiApp->installNativeEventFilter(filter);
}

}  // namespace

bool RegisterHotKey(HWND window, int id, uint32_t modifiers, uint32_t virtualKey) {
    Display11 x11;
    const KeySym symbol = KeySymOf(virtualKey);
    if (!QtUsesX11(x11) || symbol == NoSymbol) return false;
    HotKey key{window, id, modifiers, virtualKey, static_cast<xcb_keycode_t>(XKeysymToKeycode(x11.display, symbol)),
               XModifiers(modifiers)};
    // Keycode 0 means that no key of the layout has the symbol. It must not reach the grab, where
    // X reads 0 as any key.
    if (key.keycode == 0) return false;
    for (const HotKey& other : HotKeys())
        if ((other.window == window && other.id == id) ||
            (other.keycode == key.keycode && other.grabbedState == key.grabbedState))
            return false;
    // The entry is added only after the grab succeeds, so a refused key leaves nothing in the
    // list.
    if (!Grab(x11, key)) return false;
    InstallFilter();
    HotKeys().push_back(key);
    return true;
}

bool UnregisterHotKey(HWND window, int id) {
    std::vector<HotKey>& keys = HotKeys();
    for (auto key = keys.begin(); key != keys.end(); ++key) {
        if (key->window != window || key->id != id) continue;
        Display11 x11;
        // Without the display there is nothing to ungrab, but the entry still goes.
        if (QtUsesX11(x11)) Ungrab(x11, *key);
        keys.erase(key);
        return true;
    }
    return false;
}
