/*
 * Makes the listed folders one after another.
 */
#include "windows/DataFolders.h"

#include "platform/win/FileSystem.h"

bool CreateDataFolders(const std::filesystem::path& startFolder) {
    bool all = true;
    // The call stands before "&& all", so a failure does not skip the later folders.
    for (std::string_view folder : kDataFolders) all = ForceDirectories(startFolder / folder) && all;
    return all;
}
