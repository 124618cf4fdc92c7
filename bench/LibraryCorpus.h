#pragma once
// A generated music tree for the library build benchmark: small MP3, Ogg Vorbis and WMA files
// cloned from a few encoded templates with their tags rewritten, ten songs an artist, some
// artists spelt several ways, in nested folders. It is made once per build tree.
#include <filesystem>
#include <string>
#include <vector>

namespace librarybench {

inline constexpr int kFilesPerPart = 5000;
inline constexpr int kParts = 16;
inline constexpr int kSongsPerArtist = 10;

// The tree's root; below it the folders "part0" to "part15" of kFilesPerPart files each, every
// artist in one part only.
const std::filesystem::path& CorpusRoot();

// The part folders that hold the first files files.
std::vector<std::string> CorpusFolders(int files);

}  // namespace librarybench
