#pragma once
// A new library replaces the old one as a whole. The writer fills the staging folder, lists the
// new files in it and renames it to the commit folder: from that one step on the new library
// is the library, and whoever opens the library folder next finishes moving its files in.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Inside the library folder.
inline constexpr std::string_view kLibraryStagingFolder = ".staging";
inline constexpr std::string_view kLibraryCommitFolder = ".commit";
// Inside the commit folder: the new library's file names, one a line.
inline constexpr std::string_view kLibraryFileList = ".files";

// An empty staging folder (a killed build's is removed), after finishing a commit a killed
// process began. Throws std::system_error.
std::filesystem::path PrepareLibraryStaging(const std::filesystem::path& folder);
// Makes the staged files the library; files of the old library not among them are deleted,
// sub-folders stay. Throws std::system_error.
void CommitLibrary(const std::filesystem::path& folder, const std::vector<std::string>& names);
// Finishes a commit that a killed process began; nothing to do without one. Throws
// std::system_error.
void FinishLibraryCommit(const std::filesystem::path& folder);
// The same for the library folders below a start folder, answering false when one failed.
bool FinishLibraryCommits(const std::filesystem::path& startFolder) noexcept;
