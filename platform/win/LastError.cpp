/*
 * Keeps a Win32 error code for each thread, translates errno values into such codes and turns
 * codes into English text. Code that fails stores its code with SetLastError, often after
 * Win32ErrorFromErrno, and its caller must read it on the same thread before another failure
 * replaces it. FormatMessage finds texts in a fixed table and reports its own failures through the
 * same code.
 */
#include "platform/win/LastError.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// One per thread, so a failure elsewhere cannot overwrite it. Nothing here resets it on success,
// so it means something only after a call has reported failure.
thread_local DWORD lastError = ERROR_SUCCESS;

struct TSystemText {
    DWORD code;
    std::string_view text;
};

// The texts carry no line end, because FormatMessage adds it.
constexpr TSystemText kSystemTexts[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough storage is available to process this command."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_BAD_LENGTH, "The program issued a command but the command length is incorrect."},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_SEM_TIMEOUT, "The semaphore timeout period has expired."},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_IO_DEVICE, "The request could not be performed because of an I/O device error."},
};

}  // namespace

DWORD GetLastError() { return lastError; }

void SetLastError(DWORD code) { lastError = code; }

// Several errno values share one code, so the errno cannot be recovered from the result.
DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: case ENODEV: case ENXIO: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE: case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEDIUM: case EBUSY: return ERROR_NOT_READY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ETIMEDOUT: return ERROR_SEM_TIMEOUT;
    case EIO: return ERROR_IO_DEVICE;
    case ENOTTY: case EOPNOTSUPP: return ERROR_INVALID_FUNCTION;
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD FormatMessage(DWORD flags, const void*, DWORD messageId, DWORD, char* buffer, DWORD size, va_list*) {
    // The system flag is required and ignoring inserts is the one other flag accepted.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & ~(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS)) ||
        !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const auto& entry : kSystemTexts) {
        if (entry.code != messageId) continue;
        const size_t length = entry.text.size() + 2;  // with CR LF
        // The NUL needs room too: "Access is denied." has 17 characters, so length is 19 and size
        // must be at least 20.
        if (length + 1 > size) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(buffer, entry.text.data(), entry.text.size());
        // Three bytes: CR, LF and the literal's own NUL, which the returned length leaves out.
        std::memcpy(buffer + entry.text.size(), "\r\n", 3);
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
