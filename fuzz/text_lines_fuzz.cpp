// Splits fuzzed text into lines both in memory and through the file reader; both must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/win/TextFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/sorvek-fuzz-lines-" + std::to_string(::getpid()) + ".txt";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::vector<std::string> fromFile;
    ReadTextLines(file, fromFile);
    if (fromFile != SplitTextLines(text)) std::abort();
    std::remove(file.c_str());
    return 0;
}
