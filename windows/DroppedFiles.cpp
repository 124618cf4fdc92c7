/*
 * Sorts dropped names into files and folders, asking the disk first, so an existing folder named
 * "a.b" stays a folder; the name "a." counts as one too.
 */
#include "windows/DroppedFiles.h"

#include "platform/win/FileSystem.h"

TDroppedNames SplitDroppedNames(const std::vector<std::string>& names) {
    TDroppedNames dropped;
    for (const std::string& name : names) {
        const bool file = !DirectoryExists(name) && ExtractFileExt(name).size() > 1;  // more than the dot
        (file ? dropped.Files : dropped.Folders).push_back(name);
    }
    return dropped;
}
