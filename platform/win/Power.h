#pragma once
// Powering the computer off, shutting down and logging the user off: requests to a service,
// never forced. The player installs the real service (its own library, linked only into the
// player); with none installed the command in SORVEK_POWEROFF_COMMAND stands in, and without
// that every request is refused. Tests install recorders.
#include <cstdint>
#include <memory>
#include <string>

class TPowerService {
public:
    virtual ~TPowerService() = default;
    virtual bool PowerOff() = 0;
    virtual bool Shutdown() = 0;
    virtual bool LogOff() = 0;
};

// Runs a program with one argument naming the request ("poweroff", "shutdown", "logoff") and
// counts an exit status of 0 as success.
class TPowerCommandService : public TPowerService {
public:
    explicit TPowerCommandService(std::string program) : program_(std::move(program)) {}
    bool PowerOff() override { return Run("poweroff"); }
    bool Shutdown() override { return Run("shutdown"); }
    bool LogOff() override { return Run("logoff"); }

private:
    bool Run(const char* request) const;
    std::string program_;
};

// Installs the service; nullptr goes back to the default.
void SetPowerService(std::shared_ptr<TPowerService> service);
std::shared_ptr<TPowerService> PowerService();

inline constexpr uint32_t EWX_LOGOFF = 0x0;
inline constexpr uint32_t EWX_SHUTDOWN = 0x1;
inline constexpr uint32_t EWX_REBOOT = 0x2;
inline constexpr uint32_t EWX_FORCE = 0x4;
inline constexpr uint32_t EWX_POWEROFF = 0x8;

// EWX_POWEROFF asks the service to power off, EWX_SHUTDOWN to shut down, EWX_LOGOFF (no other
// flag) to log off. EWX_FORCE is ignored: nothing is ever forced. A reboot is refused.
bool ExitWindowsEx(uint32_t flags, uint32_t reason);
