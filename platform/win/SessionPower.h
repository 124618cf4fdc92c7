#pragma once
// The real power service: power-off through logind (not interactive), shutdown and log-off
// through the desktop session manager where one answers, all over D-Bus and never forced.
// Linked only into the player program.

// Installs it, unless SORVEK_POWEROFF_COMMAND or SORVEK_AUTOMATION is set: then the command (or
// nothing) stands in, so no test and no scripted run can power the computer off.
void InstallSessionPowerService();
