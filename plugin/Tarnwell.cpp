// Tarnwell.so: the CD-audio input plug-in. Its one export makes the plug-in object.
#include <cstdint>

#include "platform/cdrom/CdDrives.h"
#include "platform/vcl/Dialogs.h"
#include "plugin/DialogHost.h"
#include "plugin/TarnwellPlugin.h"

extern "C" __attribute__((visibility("default"))) TInputPlugin* Apollo_GetInputModule2(uint32_t unused, HWND host) {
    InstallCdDrives();
    InstallGuiMessageBox();
    InstallTarnwellDialogs();
    return new TTarnwellPlugin(unused, host);
}
