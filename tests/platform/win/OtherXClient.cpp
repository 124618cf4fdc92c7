#include "tests/platform/win/OtherXClient.h"

#include <cstdlib>
#include <cstring>

namespace desktoptest {

TOtherXClient::TOtherXClient() : connection_(xcb_connect(nullptr, nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

TOtherXClient::~TOtherXClient() { xcb_disconnect(connection_); }

void TOtherXClient::GrabKey(uint16_t modifiers, xcb_keycode_t keycode) {
    xcb_grab_key(connection_, 1, screen_->root, modifiers, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    Sync();
}

void TOtherXClient::BecomeTray() {
    xcb_window_t window = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, 0, nullptr);
    const char* name = "_NET_SYSTEM_TRAY_S0";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
    xcb_set_selection_owner(connection_, window, atom->atom, XCB_CURRENT_TIME);
    free(atom);
    Sync();
}

void TOtherXClient::Sync() { free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

}  // namespace desktoptest
