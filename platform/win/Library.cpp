/*
 * Offers the Win32 library calls on top of dlopen, dlsym and dlclose. LoadLibrary opens the path
 * that LibraryFile works out, and the handle it returns is dlopen's own, which the other two calls
 * take.
 */
#include "platform/win/Library.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>

#include "platform/win/LastError.h"
#include "platform/win/Shell.h"

namespace {

std::string LowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::filesystem::path LibraryFile(const char* name) {
    std::filesystem::path file(name ? name : "");
    if (file.has_parent_path()) return file;
    // The stem is compared without regard to ASCII case, and an empty variable counts as unset.
    if (LowerCase(file.stem().string()) == "wnaspi32")
        if (const char* override = std::getenv("SORVEK_ASPI_LIBRARY"); override && *override) return override;
    // Any other extension, or none, stays as it is.
    if (LowerCase(file.extension().string()) == ".dll") file.replace_extension(".so");
    return ProgramFile().parent_path() / file;
}

HMODULE LoadLibrary(const char* name) {
    if (!name || !*name) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // RTLD_NOW makes unresolved functions fail here rather than at their first call.
    HMODULE library = ::dlopen(LibraryFile(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) SetLastError(ERROR_MOD_NOT_FOUND);
    return library;
}

void* GetProcAddress(HMODULE library, const char* exportName) {
    void* entry = library && exportName ? ::dlsym(library, exportName) : nullptr;
    if (!entry) SetLastError(ERROR_PROC_NOT_FOUND);
    return entry;
}

BOOL FreeLibrary(HMODULE library) { return library && ::dlclose(library) == 0 ? TRUE : FALSE; }
