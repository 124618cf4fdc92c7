#pragma once
// Copies files so that no cut copy ever lies under a target name: each copy is written into a
// hidden temporary file beside its target, and a batch of them is synced to disk once and then
// renamed into place, in the order they were staged. A run of copies never writes over a file it
// was told to keep (its sources) nor twice onto one target. The first copy into a folder removes
// the temporary files a killed copier left there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

class TStagedCopies {
public:
    TStagedCopies() = default;
    // Removes the copies that were staged and not committed.
    ~TStagedCopies();
    TStagedCopies(const TStagedCopies&) = delete;
    TStagedCopies& operator=(const TStagedCopies&) = delete;

    // Whether target names the source file itself (the same file, also through a link).
    static bool SameFile(const std::filesystem::path& source, const std::filesystem::path& target);

    // The longest file name the folder takes, in bytes.
    static size_t NameLimit(const std::filesystem::path& folder);

    // From now on no copy is written onto this file (also through another name).
    void Protect(const std::filesystem::path& file);

    // Copies source into a temporary file beside target. A target that is protected or that an
    // earlier copy went to is refused. On failure nothing is left behind and ec tells why.
    bool Stage(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);
    size_t Count() const { return staged_.size(); }
    uint64_t Bytes() const { return bytes_; }

    // Syncs the staged copies and renames each onto its target; done(i, ok) is called for the
    // i-th staged copy in order. Afterwards nothing is staged.
    void Commit(const std::function<void(size_t index, bool ok)>& done);

private:
    using TFileId = std::pair<uint64_t, uint64_t>;  // device and inode
    struct TStaged {
        std::filesystem::path temp, target;
        TFileId id;
    };
    bool Refused(const std::filesystem::path& target, std::error_code& ec) const;

    std::vector<TStaged> staged_;
    std::set<TFileId> protected_;              // the kept files and the copies made
    std::set<std::filesystem::path> targets_;  // staged or written
    std::set<std::filesystem::path> cleanedFolders_;
    uint64_t bytes_ = 0;
};
