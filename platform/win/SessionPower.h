#pragma once
// The real power service: power-off through logind, shutdown and log-off through the desktop
// session manager, all over D-Bus and never forced. Linked only into the player program.
#include "platform/win/Power.h"

class TSessionPowerService : public TPowerService {
public:
    // logind's PowerOff, not interactive.
    bool PowerOff() override;
    // The session manager's shutdown request, where one answers.
    bool Shutdown() override;
    // The session manager's log-off request, where one answers.
    bool LogOff() override;
};

// Installs the service, unless SORVEK_POWEROFF_COMMAND or SORVEK_AUTOMATION is set: then the
// command (or nothing) stands in.
void InstallSessionPowerService();
