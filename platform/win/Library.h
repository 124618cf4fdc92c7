#pragma once
// Shared libraries loaded at run time. A Windows library name keeps its stem with ".so" and is
// looked for in the folder of this program ("wnaspi32.dll" is <program folder>/wnaspi32.so);
// SORVEK_ASPI_LIBRARY names another file for the ASPI layer. A path with a folder is taken as it is.
#include <filesystem>

#include "platform/win/WinTypes.h"

using HMODULE = void*;

// The file a library name stands for.
std::filesystem::path LibraryFile(const char* name);

// Null when the library cannot be loaded, with the last error set (ERROR_MOD_NOT_FOUND).
HMODULE LoadLibrary(const char* name);
// Null when the library has no such export (ERROR_PROC_NOT_FOUND).
void* GetProcAddress(HMODULE library, const char* exportName);
BOOL FreeLibrary(HMODULE library);

inline constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
inline constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
