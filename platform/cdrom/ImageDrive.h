#pragma once
// A disc image: a cue sheet with its raw .bin files. The sheet is read on first use and again
// when it changes, so replacing it changes the disc; a missing or broken sheet is an empty drive.
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/cdrom/CdDrive.h"
#include "platform/cdrom/CueSheet.h"

class ImageDrive : public CdDrive {
public:
    explicit ImageDrive(std::filesystem::path cueSheet);
    ~ImageDrive() override;

    bool MediaPresent() override;
    TCdStatus ReadToc(TCdToc& toc) override;
    TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) override;
    TCdInquiry Inquiry() override;

    // Why the sheet could not be read (empty when it could).
    std::string LoadError();
    std::string MediumError() override { return LoadError(); }

private:
    struct TLoaded;
    // The disc as it is now; null when there is none.
    std::shared_ptr<const TLoaded> Current();

    std::filesystem::path cueSheet_;
    std::mutex mutex_;
    std::shared_ptr<const TLoaded> loaded_;
    struct timespec loadedTime_ {};
    off_t loadedSize_ = -1;
    std::string loadError_;
};
