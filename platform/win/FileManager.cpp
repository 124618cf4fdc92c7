/*
 * Shows a file in the desktop's file manager by the first route that applies. A non-empty command
 * override hands the file to OpenFileLocation; without an application object or a session bus the
 * parent folder is opened; otherwise an asynchronous D-Bus call is sent. The reply handler uses
 * the same folder fallback on an error, so the function returns before the outcome is known.
 */
#include "platform/win/FileManager.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <cstdlib>
#include <string>

#include "platform/win/Shell.h"

namespace {

// A file manager that is started for the call may take a while to answer.
constexpr int kShowItemsTimeoutMs = 10000;

// A file URI of the path's bytes as they are, so that no file name is re-encoded.
QString FileUri(const std::filesystem::path& file) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    const std::filesystem::path absolute = std::filesystem::absolute(file);
    // The unsigned type keeps bytes from 0x80 up as valid hex indexes: a space becomes "%20", the
    // bytes C3 A9 become "%C3%A9".
    for (unsigned char c : absolute.native()) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) uri += static_cast<char>(c);
        else uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    return QString::fromLatin1(uri.data(), static_cast<qsizetype>(uri.size()));
}

void OpenFolder(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    // A bare name such as "a.mp3" has no parent path, so the current folder is opened.
    OpenDocument(folder.empty() ? "." : folder.string());
}

}  // namespace

void ShowFileLocation(const std::filesystem::path& file) {
    const char* command = std::getenv("SORVEK_OPEN_COMMAND");
    if (command && *command) {
        OpenFileLocation(file);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!QCoreApplication::instance() || !bus.isConnected()) {
        OpenFolder(file);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call << QStringList{FileUri(file)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowItemsTimeoutMs), QCoreApplication::instance());
    // The path is captured by value because the handler runs after the caller's reference may be
    // gone.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [file](QDBusPendingCallWatcher* done) {
        if (done->isError()) OpenFolder(file);
        done->deleteLater();
    });
}
