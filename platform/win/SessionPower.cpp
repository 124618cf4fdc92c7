#include "platform/win/SessionPower.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariant>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kCallTimeoutMs = 10000;

struct SessionCall {
    const char* service;
    const char* path;
    const char* interface;
    const char* method;
    QVariantList arguments;
};

bool Call(const QDBusConnection& bus, const SessionCall& call) {
    if (!bus.isConnected()) return false;
    QDBusMessage message = QDBusMessage::createMethodCall(call.service, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    return bus.call(message, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

// The first session manager that takes the request.
bool AskSessionManager(const std::initializer_list<SessionCall>& calls) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    for (const SessionCall& call : calls)
        if (Call(bus, call)) return true;
    return false;
}

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

}  // namespace

bool TSessionPowerService::PowerOff() {
    return Call(QDBusConnection::systemBus(), {"org.freedesktop.login1", "/org/freedesktop/login1",
                                               "org.freedesktop.login1.Manager", "PowerOff", {false}});
}

bool TSessionPowerService::Shutdown() {
    return AskSessionManager({
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "RequestShutdown", {}},
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Shutdown", {true}},
        // confirm 0, halt, try now (not forced)
        {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {0, 2, 1}},
    });
}

bool TSessionPowerService::LogOff() {
    return AskSessionManager({
        // 1: without the confirmation dialog, still not forced
        {"org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager", "Logout", {1u}},
        {"org.xfce.SessionManager", "/org/xfce/SessionManager", "org.xfce.Session.Manager", "Logout", {false, true}},
        {"org.kde.ksmserver", "/KSMServer", "org.kde.KSMServerInterface", "logout", {0, 0, 1}},
    });
}

void InstallSessionPowerService() {
    if (IsSet("SORVEK_POWEROFF_COMMAND") || IsSet("SORVEK_AUTOMATION")) return;
    SetPowerService(std::make_shared<TSessionPowerService>());
}
