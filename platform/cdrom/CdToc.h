#pragma once
// The table of contents of an audio CD and what is computed from it: frame arithmetic, the READ
// TOC answer (also the layout of the Win32 CDROM_TOC record), the cdplayer.ini volume serial and
// the standard CDDB disc identity.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr int32_t kFramesPerMinute = 60 * kFramesPerSecond;
inline constexpr int32_t kLeadInFrames = 150;  // the frame number of LBA 0
inline constexpr uint32_t kRawFrameBytes = 2352;
inline constexpr uint32_t kDataFrameBytes = 2048;
inline constexpr uint8_t kLeadOutTrack = 0xAA;
inline constexpr uint8_t kMaxTracks = 99;

// Control bits of a track.
inline constexpr uint8_t kControlPreEmphasis = 0x1;
inline constexpr uint8_t kControlCopyPermitted = 0x2;
inline constexpr uint8_t kControlData = 0x4;
inline constexpr uint8_t kControlFourChannel = 0x8;

struct TMsf {
    uint8_t minute = 0, second = 0, frame = 0;
    bool operator==(const TMsf&) const = default;
};

// Frame number = M x 4500 + S x 75 + F; LBA = frame number - 150.
int32_t MsfToFrame(const TMsf& msf);
TMsf FrameToMsf(int32_t frame);
inline TMsf LbaToMsf(int32_t lba) { return FrameToMsf(lba + kLeadInFrames); }

struct TCdTrack {
    uint8_t number = 0;
    uint8_t control = 0;
    uint8_t adr = 1;
    int32_t lba = 0;  // of index 1
    bool IsData() const { return control & kControlData; }
};

struct TCdToc {
    std::vector<TCdTrack> tracks;  // numbered from 1 on, in order
    int32_t leadOutLba = 0;

    uint8_t FirstTrack() const { return tracks.empty() ? 0 : tracks.front().number; }
    uint8_t LastTrack() const { return tracks.empty() ? 0 : tracks.back().number; }
    // The track of a number, or null.
    const TCdTrack* Track(int number) const;
    // The frames from a track's start to the next track's (or the lead-out); 0 for no such track.
    int32_t TrackLength(int number) const;
    bool operator==(const TCdToc&) const = default;
};

// The track numbers run 1, 2, ... up to 99 with rising addresses below the lead-out, which lies
// within the 255 minutes the MSF form can hold.
bool IsConsistentToc(const TCdToc& toc);

// The READ TOC (format 0) answer from track startTrack on (0 counts as 1; the lead-out alone
// for 0xAA), addresses in MSF or as LBA: two length bytes (most significant first, the length
// after them), first and last track, then 8-byte descriptors ending with the lead-out. Empty when
// startTrack lies past the last track.
std::vector<uint8_t> TocAnswer(const TCdToc& toc, bool msf, uint8_t startTrack = 1);

// The cdplayer.ini identity: the sum of (M << 16) + (S << 8) + F over the tracks' starts; with
// fewer than three tracks plus track 1's F and the disc's length in frames.
uint32_t CdVolumeSerial(const TCdToc& toc);

// The standard CDDB disc identity and its query text "<id> <count> <frame offsets> <seconds>".
uint32_t CddbDiscId(const TCdToc& toc);
std::string CddbQueryText(const TCdToc& toc);
