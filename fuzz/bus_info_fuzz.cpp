// Reads a fuzzed window-message bus .info file as another process of this user may have left it,
// and looks windows up by its texts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/win/BusFolder.h"
#include "platform/win/WindowBus.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        std::string name = "/tmp/sorvek-fuzz-bus-XXXXXX";
        if (!::mkdtemp(name.data())) std::abort();
        ::setenv("SORVEK_BUS_DIR", name.c_str(), 1);
        return name;
    }();
    // A window of this process whose socket does not listen: an info file is read, never trusted.
    const std::string info = folder + "/" + std::to_string(::getpid()) + ".7.info";
    if (FILE* f = std::fopen(info.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    for (const TBusWindowFile& window : ReadBusWindowFiles()) {
        FindWindow(window.className.c_str(), window.title.c_str());
        FindWindow(nullptr, window.title.c_str());
    }
    std::remove(info.c_str());
    return 0;
}
