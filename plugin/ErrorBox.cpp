/*
 * Hands each error text to the posted message box with fixed caption, button and icon.
 */
#include "plugin/ErrorBox.h"

#include "platform/win/MessageBox.h"

void ShowTarnwellError(HWND owner, const std::string& text) {
    PostMessageBox(owner, text, kTarnwellErrorCaption, MB_OK | MB_ICONERROR);
}
