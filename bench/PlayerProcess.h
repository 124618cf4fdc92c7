#pragma once
// The installed player program as a child process for the benchmarks that measure it from the
// outside: a start folder laid out by `cmake --install`, and one run of the program under an
// automation script, under the offscreen platform on the silent device with a fresh bus folder.
#include <filesystem>
#include <string>

namespace playerprocess {

// A new start folder under the temporary folder with the player and its skin installed from the
// build tree of SORVEK_TEST_BINARY_DIR, its data folders and the default settings.
std::filesystem::path InstallStartFolder();

struct TPlayerRun {
    std::string output;         // what the program printed, its errors included
    double seconds = 0;         // from the start to the first line holding `until`
    long peakResidentKiB = 0;   // the most memory the process ever held resident
};

// Runs the program of startFolder in it with the automation script, to its end. Aborts when the
// program fails or never prints `until`.
TPlayerRun RunPlayer(const std::filesystem::path& startFolder, const std::string& script, const std::string& until);

}  // namespace playerprocess
