// Reads fuzzed lines of the mount table and picks the fixed drives among them.
#include <cstdint>
#include <string_view>

#include "platform/win/Drives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<TMountEntry> mounts = ParseMounts(text);
    const uint32_t taken = size ? data[0] : 0;
    SelectFixedDrives(
        mounts, taken, [](const std::string& source) { return source.starts_with("/dev/"); },
        [](const std::filesystem::path& point) { return point.is_absolute(); });
    return 0;
}
