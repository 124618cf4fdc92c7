#pragma once
// Small helpers shared by the test programs.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh folder below /tmp, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, std::string_view bytes);
// Appends times copies of piece to a file without holding them in memory, so that a test
// measuring memory does not hold a hostile file's bytes itself.
void AppendRepeated(const std::filesystem::path& file, std::string_view piece, size_t times);

// The source tree and the build tree, as CTest passes them.
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

// The window-message bus folder of this test program (SORVEK_BUS_DIR): a fresh one below /tmp,
// made before main and removed at the end, shared with the programs its tests start.
const std::filesystem::path& TestBusFolder();

// Runs a command through /bin/sh and answers its exit status (-1 when it could not run).
int RunCommand(const std::string& command);

// The peak memory in KiB of a child process that runs work, or of a shell command's processes;
// -1 when it did not exit with 0 (work that throws exits with 1).
long PeakKibOfChild(const std::function<void()>& work);
long PeakKibOfCommand(const std::string& command);

// Quotes one argument for /bin/sh.
std::string ShellQuote(std::string_view text);

}  // namespace testsupport
