#pragma once
// The last stage of a library build job: the library files. They are written into a staging
// folder inside the library folder and moved in when all are whole, the artist index last;
// files of the old library that the new one lacks are deleted then, sub-folders stay. A stop or
// an error before that leaves the old library as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/TegAndLib.h"

// The staging folder's name inside the library folder.
inline constexpr std::string_view kLibraryStagingFolder = ".staging";

class TTagWriter : public TTagStage {
public:
    TTagWriter(CTagAndLib& job, TTagStage* sortStage) : TTagStage(job, sortStage, TTagJobStage::Writer) {}

protected:
    void Work() override { WriteLibrary(); }

private:
    void WriteLibrary();
    void PrepareStaging();
    void WriteStaged();
    void WriteArtistFiles();
    void WriteList(std::string_view name, const std::vector<std::string>& lines, int64_t firstPosition);
    void Commit();
    void DeleteStaleFiles();

    std::filesystem::path folder_;
    std::filesystem::path staging_;
    std::vector<std::string> written_;  // the new files, in the order they are moved in
};
