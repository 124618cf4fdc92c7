#pragma once
// Test disc images made by tests/support/make-cd-image (see its head for the arguments).
#include <filesystem>
#include <string>

namespace testsupport {

// Makes cue and the .bin beside it: lengths as "2 1.5 150f d30f", options as "--pregap 2:75".
// True when the image was made.
bool MakeCdImage(const std::filesystem::path& cue, const std::string& lengths, const std::string& options = "");

}  // namespace testsupport
