/*
 * Moves a file aside under its name plus ".bad"; an absent file is skipped and a failed rename
 * stays silent.
 */
#include "windows/BadFile.h"

#include "platform/win/FileSystem.h"

void KeepBadFile(const std::filesystem::path& path) {
    const std::filesystem::path file = ResolvePath(path);
    std::error_code ec;
    if (std::filesystem::symlink_status(file, ec).type() == std::filesystem::file_type::not_found) return;
    std::filesystem::path bad = file;
    bad += ".bad";
    std::filesystem::rename(file, bad, ec);
}
