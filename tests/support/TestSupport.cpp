/*
 * Gives tests temporary folders, whole-file access, paths from the environment, and shell and
 * child-process runs. Peak memory is measured in a forked child, so the test program's own peak
 * stays out of it; the shell-command variant reuses this by replacing the child with a shell.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = "/tmp/sorvek-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // With an error_code, file system errors are not thrown; an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void AppendRepeated(const std::filesystem::path& file, std::string_view piece, size_t times) {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    for (size_t i = 0; i < times; ++i) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}

static std::filesystem::path FromEnv(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path(fallback);
}

std::filesystem::path SourceDir() { return FromEnv("SORVEK_TEST_SOURCE_DIR", "."); }
std::filesystem::path BinaryDir() { return FromEnv("SORVEK_TEST_BINARY_DIR", "."); }

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    // A shell ended by a signal has no exit status, so it gives -1 too.
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

long PeakKibOfChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // An exception or return leaving this block would run the caller's code a second time, in
        // the child. _exit also skips static destructors and the flushing of stdio buffers copied
        // from the parent.
        try {
            work();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? usage.ru_maxrss : -1;
}

long PeakKibOfCommand(const std::string& command) {
    return PeakKibOfChild([&] {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        // Reached only when execl fails; the child then exits with 1 and the parent answers -1.
        throw std::runtime_error("no shell");
    });
}

std::string ShellQuote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

}  // namespace testsupport
