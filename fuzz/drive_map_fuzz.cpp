// Reads a fuzzed drive map with each drive's options, and the same bytes as a fault counters file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/cdrom/DriveFaults.h"
#include "platform/win/Drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const TCdDriveDescription& drive : ParseCdDriveMap(text)) ParseCdDriveOptions(drive.options);
    ParseCdDriveOptions(text);
    static const std::string counters = "/tmp/sorvek-fuzz-counters-" + std::to_string(::getpid());
    if (FILE* f = std::fopen(counters.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ReadDriveCounters(counters);
    std::remove(counters.c_str());
    return 0;
}
