#pragma once
// A new library replaces the old one as a whole. The writer fills a staging folder beside the
// library folder (".LB1.staging" beside "LB1"); once every file in it is on disk it is renamed
// ".LB1.new", and the commit exchanges that folder and the library folder in one step. Where the
// file system cannot exchange two folders, the library folder is moved away first, and a missing
// library folder with its ".new" folder beside it is finished by whoever opens the library next.
// The old library, and whatever a killed build left, go in the background.
#include <deque>
#include <filesystem>

class TLibraryStaging {
public:
    // An empty staging folder for the library folder, which exists, after finishing what a killed
    // build left. Throws std::system_error.
    explicit TLibraryStaging(const std::filesystem::path& folder);
    // A staging that was not committed goes.
    ~TLibraryStaging();
    TLibraryStaging(const TLibraryStaging&) = delete;
    TLibraryStaging& operator=(const TLibraryStaging&) = delete;

    const std::filesystem::path& Folder() const { return staging_; }
    // Takes a file of the staging folder when it has been written: its data goes to disk from now
    // on, and the commit waits for it. Throws std::system_error.
    void Written(int fd, const std::filesystem::path& file);
    // Makes the staged files the library; the library folder's sub-folders stay in it, its files
    // go. Throws std::system_error.
    void Commit();

private:
    struct TPending {
        int fd;
        std::filesystem::path file;
    };
    void WaitForDisk(TPending& pending);
    void CloseAll();

    std::filesystem::path folder_;   // the library folder, links followed
    std::filesystem::path staging_;
    std::deque<TPending> pending_;   // written files whose data may still be on its way
    bool committed_ = false;
};

// Finishes a commit that a killed process began and clears what a killed build left; nothing to
// do without either. Throws std::system_error.
void FinishLibraryCommit(const std::filesystem::path& folder);
// The same for the library folders below a start folder, answering false when one failed.
bool FinishLibraryCommits(const std::filesystem::path& startFolder) noexcept;
// Test hooks: waits until the old libraries and leftovers given up so far are removed; commits as
// on a file system that cannot exchange two folders.
void WaitForLibraryTrash();
void SetFolderExchangeAvailable(bool available);
