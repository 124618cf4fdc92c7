// Reads a fuzzed INI file through every look-up and a write.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/win/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/sorvek-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // A null section asks for the section names and, in the next call, a null key asks for the
    // names of the keys in one section.
    GetPrivateProfileString(nullptr, nullptr, "", 4096, file);
    GetPrivateProfileString("Tarnwell", nullptr, "", 4096, file);
    GetPrivateProfileString("Tarnwell", "Device", "d", 2048, file);
    // The room for 7 characters is small on purpose of cutting longer titles short.
    GetPrivateProfileString("cdplayer", "title", "", 7, file);
    GetPrivateProfileInt("Tarnwell", "Buffer", 24, file);
    WritePrivateProfileString("Tarnwell", "Device", "1", file);
    // A null key removes the whole section.
    WritePrivateProfileString("cdplayer", nullptr, nullptr, file);
    std::remove(file.c_str());
    // The lock file has a name of its own and needs its own removal.
    std::remove((file + ".lock").c_str());
    return 0;
}
