// Reads a fuzzed language file from memory and from disk, as many entries as its first byte
// says: both give the same entries, none past that count, and no entry holds a line end or the
// end-of-text character, or begins with a blank.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "windows/LangFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = "/tmp/sorvek-fuzz-lang-" + std::to_string(::getpid()) + ".slf";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    const size_t count = size ? data[0] : 0;
    const TmasRab lines = SplitLangLines(text, count);
    if (ReadLangLines(file, count) != lines) std::abort();
    if (lines.empty() || !lines[0].empty()) std::abort();
    for (size_t k = count + 1; k < lines.size(); ++k)
        if (!lines[k].empty()) std::abort();
    for (const std::string& entry : lines) {
        if (entry.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string::npos) std::abort();
        if (!entry.empty() && static_cast<unsigned char>(entry[0]) <= ' ') std::abort();
    }
    std::remove(file.c_str());
    return 0;
}
