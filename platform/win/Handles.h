#pragma once
// Kernel objects: events, waits, Sleep and CloseHandle. Every handle is a file descriptor of the
// process (an event is an eventfd), so a handle made by one static copy of the stand-ins can be
// set, waited on and closed by any other copy in the same process.
#include <functional>

#include "platform/win/WinTypes.h"

// An event. Auto-reset events let one wait through per SetEvent; a manual-reset event stays set
// until ResetEvent (the copy that made it remembers which kind it is; others treat it as
// auto-reset). Null on failure, with the last error set. The name is not supported and must be null.
HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, const char* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_TIMEOUT = 0x102;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// Waits until the event is set or milliseconds have passed (INFINITE: no limit).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Closes a handle of any kind; the owners registered below drop what they keep for it first.
BOOL CloseHandle(HANDLE handle);

// Called with every handle being closed; answers true when it owned the handle.
using THandleOwner = std::function<bool(HANDLE handle)>;
void RegisterHandleOwner(THandleOwner owner);

// Blocks the calling thread for milliseconds.
void Sleep(DWORD milliseconds);

// A new handle for a descriptor this process owns (moved above the standard streams, so that
// no handle is null), or null when there is none.
HANDLE HandleFromDescriptor(int descriptor);
int DescriptorOfHandle(HANDLE handle);
