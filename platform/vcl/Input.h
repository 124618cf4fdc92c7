#pragma once
// Input delivered to a control as the window system would deliver it: the automation runner and
// the tests drive the forms with it. Points are in the control's client coordinates. A press
// goes to the Qt widget under the point inside the control (an edit's text field), so native
// behaviour follows; mouse moves keep going to the pressed control until the release.
#include <string>

#include "platform/vcl/Controls.h"

void SendMouseDown(TControl* control, TMouseButton button, TPoint point, TShiftState shift = {});
// shift says which buttons are held (ssLeft ...).
void SendMouseMove(TControl* control, TPoint point, TShiftState shift = {});
void SendMouseUp(TControl* control, TMouseButton button, TPoint point, TShiftState shift = {});
void SendClick(TControl* control, TPoint point, TMouseButton button = mbLeft);
void SendDoubleClick(TControl* control, TPoint point);
// The pointer arrives over the control (enter and a move, no button held).
void SendHover(TControl* control, TPoint point);
void SendMouseLeave(TControl* control);
void SendWheel(TControl* control, TPoint point, int wheelDelta, TShiftState shift = {});
// A key press and release with the character it types (if any). Keys first make the control's
// window the active one and give the control the keyboard, as a user would.
void SendKey(TControl* control, uint16_t virtualKey, TShiftState shift = {});
// Types each character (key events carrying the text); once a character moves the keyboard to
// another control, the rest go there.
void SendText(TControl* control, const std::string& text);
// "Enter", "Ctrl+Z", "Alt+Down", "F5", "A": false when the name is unknown.
bool ParseKeyName(const std::string& name, uint16_t& virtualKey, TShiftState& shift);
TPoint CenterOf(const TControl* control);
