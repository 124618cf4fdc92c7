#pragma once
// The data folders of the start folder.
#include <array>
#include <filesystem>
#include <string_view>

inline constexpr std::array<std::string_view, 10> kDataFolders = {
    "SvSysFile", "PlayLists", "Library/LB1", "Library/LB2", "Library/LBCD",
    "Lang/russian", "Lang/english", "Pictures", "help", "ForApollo"};

// Creates the data folders that are missing, so that every exit path can save. Answers false
// when one of them could not be made.
bool CreateDataFolders(const std::filesystem::path& startFolder);
