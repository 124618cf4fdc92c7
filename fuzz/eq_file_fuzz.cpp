// Reads a fuzzed equalizer file; the gains must stay within range, and survive a write and a
// second read.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "windows/EqFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/sorvek-fuzz-eq-" + std::to_string(::getpid()) + ".sef";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const TEqValues gains = ReadEqFile(file);
    for (size_t k = 0; k < kEqValueCount; ++k) {
        if (gains[k] < -kMaxEqGain || gains[k] > kMaxEqGain) std::abort();
        if (k >= kEqBandCount && gains[k] != 0) std::abort();
    }
    WriteEqFile(file, gains);
    if (ReadEqFile(file) != gains) std::abort();
    std::remove(file.c_str());
    return 0;
}
