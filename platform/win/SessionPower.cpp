/*
 * Carries power requests over D-Bus as blocking method calls. Power-off goes to login1 on the
 * system bus; shutdown and log-off try the session managers on the session bus in list order until
 * one replies without an error. InstallSessionPowerService makes this the service that
 * ExitWindowsEx reaches, so it has to run before the first request that should use it.
 */
#include "platform/win/SessionPower.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "platform/win/Power.h"

namespace {

constexpr int kCallTimeoutMs = 10000;

struct BusCall {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    QVariantList arguments;
};

bool Call(const QDBusConnection& bus, const BusCall& call) {
    if (!bus.isConnected()) return false;
    QDBusMessage message = QDBusMessage::createMethodCall(call.service, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    // An error reply, including the one Qt makes up for a timeout or an absent service, counts as
    // refused.
    return bus.call(message, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The first session manager that takes the request.
bool AskSessionManager(std::initializer_list<BusCall> calls) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    // Each call may wait out its full timeout, so three silent managers can hold the caller for
    // about 30 seconds.
    for (const BusCall& call : calls)
        if (Call(bus, call)) return true;
    return false;
}

class TSessionPowerService : public TPowerService {
public:
    bool PowerOff() override {
        return Call(QDBusConnection::systemBus(), {"org.freedesktop.login1", "/org/freedesktop/login1",
                                                   "org.freedesktop.login1.Manager", "PowerOff", {false}});
    }
    bool Shutdown() override {
        return AskSessionManager({
            {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "RequestShutdown", {}},
            {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Shutdown", {true}},
            // no confirmation, halt, try now (not forced)
            {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {0, 2, 1}},
        });
    }
    bool LogOff() override {
        // The argument types form the D-Bus signature: 1u is sent as uint32, where a plain 1 would
        // go out as int32 and not match the method.
        return AskSessionManager({
            // 1: no confirmation dialog, still not forced
            {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout", {1u}},
            {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Logout", {false, true}},
            {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {0, 0, 1}},
        });
    }
};

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

void InstallSessionPowerService() {
    if (IsSet("SORVEK_POWEROFF_COMMAND") || IsSet("SORVEK_AUTOMATION")) return;
    SetPowerService(std::make_shared<TSessionPowerService>());
}
