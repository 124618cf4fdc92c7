/*
 * Puts the plug-in's fixed caption and icon on an error text.
 */
#include "plugin/ErrorBox.h"

#include "platform/win/MessageBox.h"

void ShowTarnwellError(HWND owner, const std::string& text) {
    MessageBox(owner, text, kTarnwellErrorCaption, MB_OK | MB_ICONERROR);
}
