#pragma once
// Another client of the test's X server: it holds key grabs, or plays the notification area.
#include <cstdint>

#include <xcb/xcb.h>

namespace desktoptest {

class TOtherXClient {
public:
    TOtherXClient();
    ~TOtherXClient();
    TOtherXClient(const TOtherXClient&) = delete;
    TOtherXClient& operator=(const TOtherXClient&) = delete;
    void GrabKey(uint16_t modifiers, xcb_keycode_t keycode);
    // Takes the tray's selection, as a notification area does.
    void BecomeTray();

private:
    void Sync();
    xcb_connection_t* connection_;
    xcb_screen_t* screen_;
};

}  // namespace desktoptest
