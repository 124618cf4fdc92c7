#pragma once
// Shared by the tag reader fuzz targets: a reader reads the input once from memory and once from a
// file through small windows, and both reads must give the same values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

#include "tags/TagSource.h"

template <typename Reader, typename Summary>
void ReadBothWays(const uint8_t* data, size_t size, Summary summary) {
    static const std::string file = "/tmp/sorvek-fuzz-tags-" + std::to_string(::getpid());
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Reader fromMemory, fromFile;
    TTagSource memory;
    memory.OpenBuffer(bytes);
    const bool memoryResult = fromMemory.ReadFromSource(memory);
    TTagSource source;
    // Windows smaller than most structures, so that reads cross them.
    const bool fileResult = source.Open(file, 64, 64) && fromFile.ReadFromSource(source);
    std::remove(file.c_str());
    if (memoryResult != fileResult || summary(fromMemory) != summary(fromFile)) std::abort();
}
