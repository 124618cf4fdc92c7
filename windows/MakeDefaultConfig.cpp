// Writes DefaultConf.scf, the record of a first start, at build time.
#include <cstdio>
#include <exception>

#include "windows/ConfigFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    try {
        WriteConfigRecord(argv[1], DefaultConfigRecord());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
