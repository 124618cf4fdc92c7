#pragma once
// The skin loaders of the main, mini, list and equalizer windows: each fills its window's image
// buttons and background pictures from fixed files below the skin folder (start folder /
// "Pictures"). A file that is missing or cannot be decoded leaves its control's picture as it
// was, and loading goes on; the loaders answer those files' names. The pictures of the four
// windows' last loads decode into at most kSkinPixelBudget pixels in all: a picture past it, or a
// JPEG of more than kMaxJpegScans scans, is refused like a broken one, and the refused ones are
// named in one line on standard error.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

inline constexpr uint64_t kSkinPixelBudget = uint64_t(64) << 20;

class TForm1;
class TPicture;
class TMinFrm;
class TVantir;
class TEqualizer;

// Loads one skin file into a picture; false, with the picture kept, when that fails.
bool LoadSkinPicture(TPicture& picture, const std::filesystem::path& file);

std::vector<std::string> LoadMainSkin(TForm1& form, const std::filesystem::path& skinFolder);
std::vector<std::string> LoadMiniSkin(TMinFrm& form, const std::filesystem::path& skinFolder);
std::vector<std::string> LoadListSkin(TVantir& form, const std::filesystem::path& skinFolder);
std::vector<std::string> LoadEqSkin(TEqualizer& form, const std::filesystem::path& skinFolder);
