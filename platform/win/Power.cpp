/*
 * Turns ExitWindowsEx flags into one call on the installed power service, or on a default picked
 * from the environment: a command runner, else a service that refuses.
 */
#include "platform/win/Power.h"

#include <cstdlib>
#include <mutex>

#include "platform/win/Spawn.h"

namespace {

// How long a power command may take to answer.
constexpr int kCommandTimeoutMs = 10000;

class TRefusingPowerService : public TPowerService {
public:
    bool PowerOff() override { return false; }
    bool Shutdown() override { return false; }
    bool LogOff() override { return false; }
};

std::mutex serviceMutex;
std::shared_ptr<TPowerService> installedService;

std::shared_ptr<TPowerService> DefaultService() {
    const char* command = std::getenv("SORVEK_POWEROFF_COMMAND");
    if (command && *command) return std::make_shared<TPowerCommandService>(command);
    return std::make_shared<TRefusingPowerService>();
}

}  // namespace

bool TPowerCommandService::Run(const char* request) const {
    pid_t pid = 0;
    if (SpawnProgram({program_, request}, -1, pid) != 0) return false;
    return WaitForExit(pid, kCommandTimeoutMs) == 0;
}

void SetPowerService(std::shared_ptr<TPowerService> service) {
    std::lock_guard lock(serviceMutex);
    installedService = std::move(service);
}

// The caller's shared pointer keeps the service alive if another thread replaces it meanwhile.
std::shared_ptr<TPowerService> PowerService() {
    std::lock_guard lock(serviceMutex);
    // The default is built anew on each call, so a change to the environment variable takes effect
    // at once.
    return installedService ? installedService : DefaultService();
}

bool ExitWindowsEx(uint32_t flags, uint32_t) {
    // EWX_POWEROFF | EWX_FORCE is 0xC and becomes 0x8, a power-off; that flag is tested first, so
    // it wins over the others.
    const uint32_t request = flags & ~EWX_FORCE;
    std::shared_ptr<TPowerService> service = PowerService();
    if (request & EWX_POWEROFF) return service->PowerOff();
    if (request & EWX_REBOOT) return false;
    if (request & EWX_SHUTDOWN) return service->Shutdown();
    return service->LogOff();
}
