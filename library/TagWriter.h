#pragma once
// The last stage of a library build job: the library files. They are written into a staging
// folder beside the library folder and replace the old library as a whole when all are written
// (library/LibraryCommit); a stop or an error before that leaves the old library as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "library/TegAndLib.h"

class TLibraryStaging;

class TTagWriter : public TTagStage {
public:
    TTagWriter(CTagAndLib& job, TTagStage* sortStage) : TTagStage(job, sortStage, TTagJobStage::Writer) {}

protected:
    void Work() override { WriteLibrary(); }

private:
    void WriteLibrary();
    void WriteStaged(TLibraryStaging& staging);
    void WriteArtistFiles(TLibraryStaging& staging);
    void WriteList(TLibraryStaging& staging, std::string_view name, const std::vector<std::string>& lines,
                   int64_t firstPosition);
};
