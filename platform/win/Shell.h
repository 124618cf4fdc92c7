#pragma once
// Starting programs and opening documents, folders and web addresses. Nothing goes through a
// shell: every argument reaches the started program unchanged, one each. A started program
// finds its show state in SORVEK_SHOWCMD. Documents, addresses and file locations open with
// xdg-open, or with SORVEK_OPEN_COMMAND where that is set (tests). A program that WinExec or
// ShellExecute starts is started by SORVEK_RUN_COMMAND where that is set (tests), which gets the
// program's file and its arguments; under SORVEK_AUTOMATION without it, such a program never
// starts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/LastError.h"
#include "platform/win/Messages.h"

inline constexpr DWORD ERROR_BAD_FORMAT = 11;
inline constexpr intptr_t SE_ERR_NOASSOC = 31;

// Runs a command line (split as Windows does) and answers a value above 31 when the program
// started, else 0 or ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_BAD_FORMAT. A program
// name without "/" is looked up in PATH. "explorer TARGET" opens TARGET, the whole rest of the
// line: a web address ("http:\\host" counts as "http://host"), a document or a folder.
uint32_t WinExec(std::string_view commandLine, int showCommand);

// Opens a file, folder or web address with the desktop's program for it, or starts the file
// when it is a program (with parameters split as a command tail). The operation is nullptr,
// "open" or "explore". Answers a value above 32 on success, ERROR_FILE_NOT_FOUND for a missing
// file and SE_ERR_NOASSOC for another operation.
intptr_t ShellExecute(HWND owner, const char* operation, const char* file, const char* parameters,
                      const char* directory, int showCommand);

// Starts exactly this program file (its path is never split) with the arguments.
bool StartProgramFile(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      int showCommand);

// Opens a document, folder or web address as it stands.
bool OpenDocument(const std::string& target);

// Shows a file in its folder without the desktop's file manager: SORVEK_OPEN_COMMAND gets
// "--show-location FILE", else the folder is opened.
bool OpenFileLocation(const std::filesystem::path& file);

// The show state this program was started with (SORVEK_SHOWCMD); SW_SHOWNORMAL without one.
int StartupShowCommand();

// The path of this program's own file.
std::filesystem::path ProgramFile();
