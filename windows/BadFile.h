#pragma once
// A file the player reads at start and rewrites at exit that does not read whole is kept beside
// itself as its name + ".bad" (the newest one) before anything replaces it.
#include <filesystem>

void KeepBadFile(const std::filesystem::path& file);
