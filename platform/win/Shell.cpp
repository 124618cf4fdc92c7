#include "platform/win/Shell.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/win/CommandLine.h"
#include "platform/win/FileSystem.h"
#include "platform/win/Spawn.h"

namespace {

constexpr uint32_t kWinExecStarted = 33;
constexpr intptr_t kShellExecuteStarted = 42;
constexpr char kOpenCommandVariable[] = "SORVEK_OPEN_COMMAND";
constexpr char kRunCommandVariable[] = "SORVEK_RUN_COMMAND";

const char* Setting(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

std::string OpenCommand() {
    const char* command = Setting(kOpenCommandVariable);
    return command ? command : "xdg-open";
}

bool RunOpener(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), OpenCommand());
    return SpawnDetached(arguments, -1) == 0;
}

// Maps the errno of a failed spawn; an error with no counterpart here becomes 0, which still reads
// as failure.
uint32_t WinExecError(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case ENOEXEC:
    case EISDIR: return ERROR_BAD_FORMAT;
    default: return 0;
    }
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

bool IsExplorer(std::string_view program) {
    return EqualsIgnoringCase(program, "explorer") || EqualsIgnoringCase(program, "explorer.exe");
}

// "scheme://..." or "scheme:\\..." with a scheme of two or more characters (one is a drive).
bool IsWebAddress(std::string_view target) {
    size_t colon = target.find(':');
    if (colon < 2 || colon == std::string_view::npos) return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = target[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // Digits and + - . are accepted only after the first character, which has to be a letter.
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
    }
    std::string_view rest = target.substr(colon + 1);
    return rest.starts_with("//") || rest.starts_with("\\\\");
}

std::string WebAddress(std::string_view target) {
    std::string address(target);
    for (char& c : address)
        if (c == '\\') c = '/';
    return address;
}

// What Explorer gets on its command line: the rest after the program name, quotes taken off.
std::string ExplorerTarget(std::string_view commandLine) {
    // Taken from the raw line, not the split arguments, so an unquoted folder name with spaces
    // stays whole.
    std::string_view target = CommandTail(commandLine);
    while (!target.empty() && (target.back() == ' ' || target.back() == '\t')) target.remove_suffix(1);
    // A lone quote is both front and back; the size test keeps the length from wrapping below
    // zero.
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"') target = target.substr(1, target.size() - 2);
    return std::string(target);
}

bool OpenTarget(const std::string& target) {
    if (target.empty()) return false;
    if (IsWebAddress(target)) return OpenDocument(WebAddress(target));
    return OpenDocument(ResolvePath(target).string());
}

// Folders usually carry execute permission too, so access alone would take them for programs.
bool IsProgramFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

// A bare file name would be looked up in PATH.
std::string ProgramPath(const std::filesystem::path& program) {
    const std::string path = program.string();
    return path.find('/') != std::string::npos ? path : "./" + path;
}

// Starts the program that a command line or ShellExecute names (argv[0]). The run command stands
// in for it and gets the program's file and arguments; under automation without one nothing
// starts, so no script can start a real program. Answers 0 or the errno of the failure.
int StartNamedProgram(std::vector<std::string> argv, int showCommand) {
    std::string file;
    if (int error = LocateProgram(argv[0], file)) return error;
    argv[0] = file;
    if (const char* command = Setting(kRunCommandVariable)) {
        argv.insert(argv.begin(), command);
    } else if (Setting("SORVEK_AUTOMATION")) {
        std::fprintf(stderr, "sorvek: %s not started: under automation programs start only through %s\n",
                     file.c_str(), kRunCommandVariable);
        return EPERM;
    }
    return SpawnDetached(argv, showCommand);
}

}  // namespace

uint32_t WinExec(std::string_view commandLine, int showCommand) {
    std::vector<std::string> arguments = SplitCommandLine(commandLine);
    if (arguments.empty()) return ERROR_FILE_NOT_FOUND;
    if (IsExplorer(arguments[0]))
        return OpenTarget(ExplorerTarget(commandLine)) ? kWinExecStarted : ERROR_FILE_NOT_FOUND;
    int error = StartNamedProgram(std::move(arguments), showCommand);
    return error == 0 ? kWinExecStarted : WinExecError(error);
}

intptr_t ShellExecute(HWND, const char* operation, const char* file, const char* parameters, const char*,
                      int showCommand) {
    std::string_view verb = operation ? operation : "";
    if (!verb.empty() && verb != "open" && verb != "explore") return SE_ERR_NOASSOC;
    std::string target = file ? file : "";
    if (target.empty()) return ERROR_FILE_NOT_FOUND;
    if (IsWebAddress(target)) return OpenDocument(WebAddress(target)) ? kShellExecuteStarted : SE_ERR_NOASSOC;
    std::filesystem::path path = ResolvePath(target);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return ERROR_FILE_NOT_FOUND;
    if (!IsProgramFile(path) || verb == "explore")
        return OpenDocument(path.string()) ? kShellExecuteStarted : SE_ERR_NOASSOC;
    std::vector<std::string> argv = SplitCommandArguments(parameters ? parameters : "");
    argv.insert(argv.begin(), ProgramPath(path));
    return StartNamedProgram(std::move(argv), showCommand) == 0 ? kShellExecuteStarted : SE_ERR_NOASSOC;
}

bool StartProgramFile(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      int showCommand) {
    std::vector<std::string> argv{ProgramPath(program)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return SpawnDetached(argv, showCommand) == 0;
}

bool OpenDocument(const std::string& target) {
    // A name that starts with "-" must not read as an option of the opener.
    return RunOpener({target.starts_with('-') ? "./" + target : target});
}

bool OpenFileLocation(const std::filesystem::path& file) {
    if (Setting(kOpenCommandVariable))
        return RunOpener({"--show-location", file.is_absolute() ? file.string() : "./" + file.string()});
    std::filesystem::path folder = file.parent_path();
    return OpenDocument(folder.empty() ? "." : folder.string());
}

int StartupShowCommand() {
    const char* value = std::getenv("SORVEK_SHOWCMD");
    if (!value || !*value) return SW_SHOWNORMAL;
    char* end = nullptr;
    long command = std::strtol(value, &end, 10);
    // The whole value must be a number from 0 to 11: "3" gives 3, while "3x" and "12" give
    // SW_SHOWNORMAL.
    return *end == '\0' && command >= SW_HIDE && command <= 11 ? static_cast<int>(command) : SW_SHOWNORMAL;
}

std::filesystem::path ProgramFile() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}
