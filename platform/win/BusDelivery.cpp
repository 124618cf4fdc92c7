/*
 * Lets Qt's event loop watch the bus's event descriptor and run ProcessMessages when it becomes
 * readable.
 */
#include "platform/win/BusDelivery.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/win/MessageLoop.h"

void InstallBusDelivery() {
    QCoreApplication* application = QCoreApplication::instance();
    // The notifier is a named child of the application, so a second call finds it and stops.
    if (!application || application->findChild<QSocketNotifier*>("sorvek-bus-delivery")) return;
    BindMessageThread();
    auto* notifier = new QSocketNotifier(MessageEventFd(), QSocketNotifier::Read, application);
    notifier->setObjectName("sorvek-bus-delivery");
    QObject::connect(notifier, &QSocketNotifier::activated, [] { ProcessMessages(); });
}
