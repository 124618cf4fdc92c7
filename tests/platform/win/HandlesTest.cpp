/*
 * Checks events, waits, the closing of handles, and the last error code with its message texts. An
 * event is created, set, waited on and closed through its HANDLE; a wait of 0 ms only polls. The
 * last error belongs to the calling thread, so the tests read it right after the call that failed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/win/Handles.h"
#include "platform/win/LastError.h"

TEST(Events, AutoResetLetsOneWaitThroughPerSet) {
    // The first flag asks for manual reset and the second gives the initial state, so this event
    // resets itself and starts unset.
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(event));
    ASSERT_TRUE(SetEvent(event));  // two sets before a wait count once
    // This wait uses up the signal, which is why the next one times out.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(event));
}

TEST(Events, ManualResetStaysSetUntilReset) {
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(ResetEvent(event));
    EXPECT_EQ(WaitForSingleObject(event, 10), WAIT_TIMEOUT);
    CloseHandle(event);
}

TEST(Events, SetFromAnotherThreadEndsAnEndlessWait) {
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    std::thread setter([event] {
        // The delay makes it likely that the wait has begun, but the result does not depend on it:
        // a set without a waiter stays until a wait takes it.
        Sleep(20);
        SetEvent(event);
    });
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    // Joined before the handle is closed, so the other thread cannot use a closed handle.
    setter.join();
    CloseHandle(event);
}

TEST(Events, BadHandlesFailWithInvalidHandle) {
    for (HANDLE bad : {static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
        // Cleared first, so the code checked below must come from this round's SetEvent.
        SetLastError(0);
        EXPECT_FALSE(SetEvent(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
        EXPECT_FALSE(CloseHandle(bad));
    }
    EXPECT_EQ(CreateEvent(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST(Handles, OwnersHearOfTheirHandlesBeingClosed) {
    // Static because the callback captures nothing and stays registered after this test ends.
    static std::atomic<void*> closed{nullptr};
    RegisterHandleOwner([](HANDLE h) {
        closed = h;
        // Answering false does not keep CloseHandle from succeeding.
        return false;
    });
    HANDLE event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(event));
    EXPECT_EQ(closed.load(), event);
}

TEST(LastError, IsKeptPerThread) {
    SetLastError(ERROR_NOT_READY);
    std::thread other([] {
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        SetLastError(ERROR_IO_DEVICE);
    });
    other.join();
    EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
}

TEST(LastError, SystemTextsEndWithCrLf) {
    char buffer[256];
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    struct Case { DWORD code; const char* text; } cases[] = {
        {ERROR_INVALID_FUNCTION, "Incorrect function.\r\n"},
        {ERROR_NOT_READY, "The device is not ready.\r\n"},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
        {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error.\r\n"},
    };
    for (const auto& c : cases) {
        DWORD length = FormatMessage(flags, nullptr, c.code, 0, buffer, sizeof buffer, nullptr);
        EXPECT_EQ(std::string(buffer, length), c.text);
    }
    EXPECT_EQ(FormatMessage(flags, nullptr, 0x42, 0, buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
    // The text has 26 characters, so 10 bytes cannot hold it, and the call returns 0 instead of a
    // cut text.
    EXPECT_EQ(FormatMessage(flags, nullptr, ERROR_NOT_READY, 0, buffer, 10, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}
