#pragma once
// The four kinds of tracker module the music calls play, told by the signature in the file's
// head: "Extended Module: " (XM), "IMPM" (IT), "SCRM" at 44 (S3M), and a ProTracker-style tag at
// 1080 (MOD: "M.K.", "M!K!", "M&K!", "FLT4", "FLT8", "CD81", "OKTA", "OCTA", "nCHN", "nnCH", "nnCN").
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/audio/ModuleDecoder.h"

// The bytes at the start of a file (at least 1084 to tell a MOD).
std::optional<audio::ModuleType> ModuleTypeBySignature(std::string_view head);
std::optional<audio::ModuleType> ModuleFileType(const std::filesystem::path& file);
