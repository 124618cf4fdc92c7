#pragma once
// Names dropped on the main window, split into files and folders for the scan window.
#include <string>
#include <vector>

struct TDroppedNames {
    std::vector<std::string> Files;
    std::vector<std::string> Folders;
};

// A name is a folder when it is an existing folder; otherwise a file when its last part has an
// extension (text after its last "."), else a folder. Names are kept whole, in their order.
TDroppedNames SplitDroppedNames(const std::vector<std::string>& names);
