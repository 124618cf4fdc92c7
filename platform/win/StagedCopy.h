#pragma once
// Copies files so that no cut copy ever lies under a target name: each copy is written into a
// hidden temporary file beside its target, and a batch of them is synced to disk once and then
// renamed into place, in the order they were staged (so a later copy to the same target wins).
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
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

    // Copies source into a temporary file beside target. On failure nothing is left behind and
    // ec tells why.
    bool Stage(const std::filesystem::path& source, const std::filesystem::path& target, std::error_code& ec);
    size_t Count() const { return staged_.size(); }
    uint64_t Bytes() const { return bytes_; }

    // Syncs the staged copies and renames each onto its target; done(i, ok) is called for the
    // i-th staged copy in order. Afterwards nothing is staged.
    void Commit(const std::function<void(size_t index, bool ok)>& done);

private:
    struct TStaged {
        std::filesystem::path temp, target;
    };
    std::vector<TStaged> staged_;
    uint64_t bytes_ = 0;
};
