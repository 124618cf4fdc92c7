#pragma once
// Delivers the window-message bus's messages on the Qt GUI thread: the bus's message thread
// becomes the GUI thread, and Qt's event loop runs the handlers as messages arrive (also inside
// modal loops). Call once on the GUI thread after the application object exists.
void InstallBusDelivery();
