/*
 * Provides discs without any medium: their frames are computed from the frame address, so a reader
 * can verify what it got. SyntheticDrive takes its table of contents from a parsed description or
 * from its constructor. FolderDrive reuses it with one fixed data track and adds a presence check
 * on a directory, so its frames hold the computed pattern and not the folder's files.
 */
#include "platform/cdrom/SyntheticDrive.h"

#include <sys/stat.h>

namespace {

constexpr int32_t kFolderDiscFrames = 60 * kFramesPerSecond;

}  // namespace

// The left sample is the low 16 bits of the address; the right one holds the next 6 bits above a
// 10-bit sample index. Address 65537 gives left 1 and right 1024 + i, stored low byte first. The
// index must stay below 1024 or it would run into the address bits.
void SyntheticFrame(int32_t lba, uint8_t* out) {
    const auto value = static_cast<uint32_t>(lba);
    for (uint32_t i = 0; i < kSamplesPerFrame; ++i) {
        const uint16_t left = static_cast<uint16_t>(value);
        const uint16_t right = static_cast<uint16_t>(((value >> 16) & 0x3F) << 10 | i);
        out[4 * i] = static_cast<uint8_t>(left);
        out[4 * i + 1] = static_cast<uint8_t>(left >> 8);
        out[4 * i + 2] = static_cast<uint8_t>(right);
        out[4 * i + 3] = static_cast<uint8_t>(right >> 8);
    }
}

SyntheticDrive::SyntheticDrive(TCdToc toc) : toc_(std::move(toc)) {}

// Track lengths in frames, separated by commas, with d before a data track. For
// "synthetic:1000,d2000", track 1 starts at 0, data track 2 at 1000, and the lead-out is at 3000.
// One trailing comma is accepted, but an empty item between commas is refused.
std::optional<TCdToc> SyntheticDrive::ParseLayout(std::string_view description) {
    constexpr std::string_view prefix = "synthetic:";
    if (description.substr(0, prefix.size()) != prefix) return std::nullopt;
    description.remove_prefix(prefix.size());
    TCdToc toc;
    int64_t lba = 0;
    while (!description.empty()) {
        size_t comma = description.find(',');
        std::string_view item = description.substr(0, comma);
        description = comma == std::string_view::npos ? std::string_view() : description.substr(comma + 1);
        TCdTrack track;
        if (!item.empty() && (item[0] == 'd' || item[0] == 'D')) {
            track.control = kControlData;
            item.remove_prefix(1);
        }
        // Seven digits keep a length below ten million, so the sums here cannot overflow.
        if (item.empty() || item.size() > 7) return std::nullopt;
        int64_t frames = 0;
        for (char c : item) {
            if (c < '0' || c > '9') return std::nullopt;
            frames = frames * 10 + (c - '0');
        }
        if (frames == 0) return std::nullopt;
        track.number = static_cast<uint8_t>(toc.tracks.size() + 1);
        track.lba = static_cast<int32_t>(lba);
        toc.tracks.push_back(track);
        lba += frames;
        // Checked for each track, which bounds both the track number and the address before the
        // next narrowing casts.
        if (toc.tracks.size() > kMaxTracks || lba > 255 * kFramesPerMinute) return std::nullopt;
    }
    toc.leadOutLba = static_cast<int32_t>(lba);
    if (!IsConsistentToc(toc)) return std::nullopt;
    return toc;
}

TCdStatus SyntheticDrive::ReadToc(TCdToc& toc) {
    toc = toc_;
    return TCdStatus::Ok;
}

TCdStatus SyntheticDrive::ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) {
    if (TCdStatus range = CheckFrameRange(toc_, lba, count, audioOnly); range != TCdStatus::Ok) return range;
    for (uint32_t i = 0; i < count; ++i) SyntheticFrame(lba + static_cast<int32_t>(i), out + i * kRawFrameBytes);
    return TCdStatus::Ok;
}

TCdInquiry SyntheticDrive::Inquiry() { return {"SORVEK", "SYNTHETIC DISC", "1.0"}; }

FolderDrive::FolderDrive(std::filesystem::path folder)
    : SyntheticDrive(TCdToc{{TCdTrack{1, kControlData, 1, 0}}, kFolderDiscFrames}), folder_(std::move(folder)) {}

// Looks at the folder on every call, so deleting it acts like taking the disc out, and restoring
// it like putting one in.
bool FolderDrive::MediaPresent() {
    struct stat st {};
    return ::stat(folder_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

TCdStatus FolderDrive::ReadToc(TCdToc& toc) {
    return MediaPresent() ? SyntheticDrive::ReadToc(toc) : TCdStatus::NoMedium;
}

TCdStatus FolderDrive::ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) {
    return MediaPresent() ? SyntheticDrive::ReadFrames(lba, count, out, audioOnly) : TCdStatus::NoMedium;
}

TCdInquiry FolderDrive::Inquiry() { return {"SORVEK", "DATA FOLDER", "1.0"}; }

TCdStatus FolderDrive::ReadVolumeSerial(uint32_t& serial) {
    struct stat st {};
    // Uses its own stat rather than MediaPresent(), because the hash needs the device and inode
    // numbers from it.
    if (::stat(folder_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return TCdStatus::NoMedium;
    // FNV-1a over the device and inode numbers.
    uint32_t hash = 2166136261u;
    // Takes the device first and each number from its low byte up; another order would change the
    // serial. Renaming the folder within its file system keeps it.
    for (uint64_t part : {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)})
        for (int i = 0; i < 8; ++i) hash = (hash ^ static_cast<uint8_t>(part >> (8 * i))) * 16777619u;
    serial = hash;
    return TCdStatus::Ok;
}
