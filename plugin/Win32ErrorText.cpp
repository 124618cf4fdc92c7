/*
 * Builds the text for a Win32 error code: the code in hex, then the system's own description in
 * brackets if it has one.
 */
#include "plugin/Win32ErrorText.h"

#include <cstdio>

#include "platform/win/LastError.h"

std::string Win32ErrorText() { return Win32ErrorText(GetLastError()); }

std::string Win32ErrorText(DWORD code) {
    char text[64];
    std::snprintf(text, sizeof text, "Win32 error:0x%X", code);
    std::string result = text;
    char message[1024];
    DWORD length = FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, message,
                                 sizeof message, nullptr);
    std::string system(message, length);
    // System messages usually end in a full stop and a line break, which would otherwise land
    // inside the brackets.
    while (!system.empty() && (system.back() == '\r' || system.back() == '\n' || system.back() == ' ' ||
                               system.back() == '.'))
        system.pop_back();
    if (length > 0) result += " (" + system + ")";
    return result;
}
