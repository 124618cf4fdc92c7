// Reads a fuzzed user-dirs.dirs for the desktop folder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/win/ShellFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process and before the first ShellFolderPath call, so each input is looked up
    // in the same environment.
    static const std::string folder = [] {
        std::string name = "/tmp/sorvek-fuzz-xdg-XXXXXX";
        // mkdtemp writes the final name over the X's in place.
        if (!::mkdtemp(name.data())) std::abort();
        ::setenv("XDG_CONFIG_HOME", name.c_str(), 1);
        ::setenv("HOME", "/home/fuzz", 1);
        ::unsetenv("SORVEK_SHELL_FOLDERS");
        return name;
    }();
    const std::string file = folder + "/user-dirs.dirs";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Whatever the bytes hold, some path must come back.
    if (ShellFolderPath(TShellFolder::Desktop).empty()) std::abort();
    return 0;
}
