#pragma once
// The text of the calling thread's last Win32 error for the plug-in's messages:
// "Win32 error:0x15 (The device is not ready)".
#include <string>

#include "platform/win/WinTypes.h"

std::string Win32ErrorText();
std::string Win32ErrorText(DWORD code);
