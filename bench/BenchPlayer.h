#pragma once
// The player's windows for the window benchmarks: a fresh start folder with the generated
// library as its library LB1, the windows created and started as the player program does.
#include <filesystem>

namespace benchplayer {

// Creates the start folder and the windows on first use; they live until the benchmarks end.
void StartPlayer();

// The main of a window benchmark: the application, the benchmarks, then the windows gone.
int RunBenchmarks(int argc, char** argv);

}  // namespace benchplayer
