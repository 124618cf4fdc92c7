/*
 * Writes the reason, then exits without unwinding, so no catch block runs.
 */
#include "engines/LibraryFailure.h"

#include <cstdio>
#include <cstdlib>

void EndProcessForLibrary(const char* reason) {
    std::fprintf(stderr, "sorvek: %s\n", reason);
    std::exit(0);
}
