#pragma once
// A sound library that is missing, of the wrong version or that does not start ends the program
// at once with exit code 0; the reason goes to standard error, nothing is shown.
[[noreturn]] void EndProcessForLibrary(const char* reason);
