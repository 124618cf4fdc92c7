/*
 * Builds window handles by packing the pid above a counter starting at 1.
 */
#include "platform/win/Messages.h"

#include <atomic>
#include <unistd.h>

HWND AllocateWindowHandle() {
    static std::atomic<uint32_t> next{0};
    return static_cast<HWND>(static_cast<uint64_t>(::getpid()) << 32 | ++next);
}
