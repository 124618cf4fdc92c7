#pragma once
// The thread that runs the window handlers of this process, in the order messages arrive.
// Programs with Qt deliver on the GUI thread (InstallBusDelivery, BusDelivery.h); programs
// without Qt run RunMessageLoop, or call ProcessMessages and WaitMessage themselves.
#include <functional>

// Makes the calling thread the one that runs handlers. ProcessMessages does it on first use.
void BindMessageThread();
bool HasMessageThread();
bool IsMessageThread();

// Readable while work waits (an eventfd), for event loops that watch descriptors.
int MessageEventFd();

// Runs what waits; answers whether anything ran. Does nothing on another thread than the
// message thread.
bool ProcessMessages();
// Waits until something waits or the time is up (-1 waits for ever).
bool WaitMessage(int timeoutMs);
// Runs handlers until PostQuitMessage; answers its exit code.
int RunMessageLoop();
// Ends RunMessageLoop once what is queued before it has run.
void PostQuitMessage(int exitCode);

// For the bus: runs work on the message thread, after what is queued before it.
void QueueMessageWork(std::function<void()> work);
