#pragma once
// The first stage of a library build job: the paths of the music files. In add mode the
// library's own paths come first; then the files handed to the job, then every file below the
// job's folders whose name matches one of its masks. A path with a line break (CR or LF) in any
// of its names is passed over.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "library/TegAndLib.h"
#include "platform/win/FileSystem.h"

class TFileFinder : public TTagStage {
public:
    explicit TFileFinder(CTagAndLib& job) : TTagStage(job, nullptr, TTagJobStage::Finder) {}

    // The file name alone against each mask in order, without regard to case.
    static bool MatchesAnyMask(std::string_view name, const std::vector<std::string>& masks);

protected:
    void Work() override { FindFiles(); }

private:
    void FindFiles();
    void ReadLibraryPaths();
    // Depth first, entries in name order; a folder (also behind a link) is entered once a job. A
    // drive root's walk stays on that drive's file system (ownDevice).
    void SearchFolder(const std::string& folder, bool driveRoot);
    void WalkFolder(int folderFd, std::string folder, std::optional<uint64_t> ownDevice);
    bool EnterOnce(uint64_t device, uint64_t inode);
    void AddFound(std::string path);
    // In add mode: paths past the old ones that the list already holds are left out.
    void DropRepeatedPaths();

    struct TFolderIdHash {
        size_t operator()(const std::pair<uint64_t, uint64_t>& id) const { return id.first * 0x9E3779B97F4A7C15ull ^ id.second; }
    };

    std::optional<TFileMasks> masks_;
    std::vector<std::string> paths_;
    size_t prevFileCount_ = 0;
    std::unordered_set<std::pair<uint64_t, uint64_t>, TFolderIdHash> entered_;
};
