#pragma once
// Discs made up for tests: every stereo sample of a frame tells the frame's LBA and its own
// place, so a reader can check that it got the right bytes. A folder drive is such a disc with
// one data track, present while its folder exists.
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/cdrom/CdDrive.h"

// Sample i (0..587) of frame lba: left = the LBA's low 16 bits, right = its next 6 bits above
// i in the low 10.
inline constexpr uint32_t kSamplesPerFrame = kRawFrameBytes / 4;
void SyntheticFrame(int32_t lba, uint8_t* out);

class SyntheticDrive : public CdDrive {
public:
    explicit SyntheticDrive(TCdToc toc);
    // "synthetic:1000,2000,d500": track lengths in frames, "d" marking a data track, the first
    // track at LBA 0. Nullopt when the text is malformed.
    static std::optional<TCdToc> ParseLayout(std::string_view description);

    bool MediaPresent() override { return true; }
    TCdStatus ReadToc(TCdToc& toc) override;
    TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) override;
    TCdInquiry Inquiry() override;

protected:
    TCdToc toc_;
};

class FolderDrive : public SyntheticDrive {
public:
    explicit FolderDrive(std::filesystem::path folder);

    bool MediaPresent() override;
    TCdStatus ReadToc(TCdToc& toc) override;
    TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) override;
    TCdInquiry Inquiry() override;
    // Derived from the folder's identity on its file system.
    TCdStatus ReadVolumeSerial(uint32_t& serial) override;

private:
    std::filesystem::path folder_;
};
