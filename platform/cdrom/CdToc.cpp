/*
 * Computes everything derived from an audio CD's track list: frame and MSF conversion, the READ
 * TOC bytes, the volume serial and the CDDB identity. Addresses are kept as LBAs; the MSF form,
 * the serial and the CDDB values add the 150 lead-in frames first. IsConsistentToc is the check
 * that keeps those addresses inside what FrameToMsf can express. The other functions do not call
 * it, so a caller that builds a list runs it beforehand.
 */
#include "platform/cdrom/CdToc.h"

#include <cstdio>

namespace {

// 255:59:74, or 1151999, the last frame whose minute still fits in a byte.
constexpr int32_t kMaxFrame = 256 * kFramesPerMinute - 1;

int DigitSum(int32_t n) {
    int sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

void PutAddress(std::vector<uint8_t>& out, int32_t lba, bool msf) {
    if (msf) {
        TMsf m = LbaToMsf(lba);
        out.insert(out.end(), {0, m.minute, m.second, m.frame});
    } else {
        const auto value = static_cast<uint32_t>(lba);
        out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                               static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }
}

// The second byte packs adr in its high half and control in its low half: an audio track with adr
// 1 gives 0x10, a data track 0x14.
void PutDescriptor(std::vector<uint8_t>& out, uint8_t number, uint8_t control, uint8_t adr, int32_t lba, bool msf) {
    out.insert(out.end(), {0, static_cast<uint8_t>((adr << 4) | (control & 0x0F)), number, 0});
    PutAddress(out, lba, msf);
}

}  // namespace

int32_t MsfToFrame(const TMsf& msf) { return msf.minute * kFramesPerMinute + msf.second * kFramesPerSecond + msf.frame; }

// Clamps instead of wrapping, so a frame past the limit reads 255:59:74 and a negative one 0:0:0.
TMsf FrameToMsf(int32_t frame) {
    if (frame < 0) frame = 0;
    if (frame > kMaxFrame) frame = kMaxFrame;
    return {static_cast<uint8_t>(frame / kFramesPerMinute), static_cast<uint8_t>(frame / kFramesPerSecond % 60),
            static_cast<uint8_t>(frame % kFramesPerSecond)};
}

const TCdTrack* TCdToc::Track(int number) const {
    for (const auto& track : tracks)
        if (track.number == number) return &track;
    return nullptr;
}

int32_t TCdToc::TrackLength(int number) const {
    for (size_t i = 0; i < tracks.size(); ++i)
        if (tracks[i].number == number)
            return (i + 1 < tracks.size() ? tracks[i + 1].lba : leadOutLba) - tracks[i].lba;
    return 0;
}

bool IsConsistentToc(const TCdToc& toc) {
    if (toc.tracks.empty() || toc.tracks.size() > kMaxTracks) return false;
    // Starting at -1 lets the first track lie at LBA 0.
    int32_t previous = -1;
    for (size_t i = 0; i < toc.tracks.size(); ++i) {
        const auto& track = toc.tracks[i];
        if (track.number != i + 1 || track.lba <= previous) return false;
        previous = track.lba;
    }
    return toc.tracks.front().lba >= 0 && toc.leadOutLba > previous && toc.leadOutLba + kLeadInFrames <= kMaxFrame;
}

std::vector<uint8_t> TocAnswer(const TCdToc& toc, bool msf, uint8_t startTrack) {
    if (startTrack == 0) startTrack = 1;
    std::vector<uint8_t> out = {0, 0, toc.FirstTrack(), toc.LastTrack()};
    if (startTrack != kLeadOutTrack) {
        // An empty table has last track 0, so it gives an empty answer here unless the lead-out
        // alone is asked for.
        if (startTrack > toc.LastTrack()) return {};
        for (const auto& track : toc.tracks)
            if (track.number >= startTrack) PutDescriptor(out, track.number, track.control, track.adr, track.lba, msf);
    }
    const uint8_t leadOutControl = toc.tracks.empty() ? 0 : toc.tracks.back().control;
    PutDescriptor(out, kLeadOutTrack, leadOutControl, 1, toc.leadOutLba, msf);
    // The length leaves out its own two bytes: one track makes 4 + 8 + 8 = 20 bytes and a length
    // of 18.
    const size_t length = out.size() - 2;
    out[0] = static_cast<uint8_t>(length >> 8);
    out[1] = static_cast<uint8_t>(length);
    return out;
}

uint32_t CdVolumeSerial(const TCdToc& toc) {
    uint32_t serial = 0;
    for (const auto& track : toc.tracks) {
        TMsf m = LbaToMsf(track.lba);
        serial += (static_cast<uint32_t>(m.minute) << 16) + (static_cast<uint32_t>(m.second) << 8) + m.frame;
    }
    // One track at LBA 0 with the lead-out at 1000 gives 2 << 8 = 512 from its start 0:2:0, then 0
    // + 1000, so 1512.
    if (toc.tracks.size() < 3 && !toc.tracks.empty()) {
        const int32_t first = toc.tracks.front().lba;
        serial += LbaToMsf(first).frame + static_cast<uint32_t>(toc.leadOutLba - first);
    }
    return serial;
}

uint32_t CddbDiscId(const TCdToc& toc) {
    if (toc.tracks.empty()) return 0;
    int sum = 0;
    for (const auto& track : toc.tracks) sum += DigitSum((track.lba + kLeadInFrames) / kFramesPerSecond);
    // Both ends are cut to whole seconds before subtracting, as the CDDB identity requires;
    // subtracting frames first could differ by one. One track at LBA 0 with the lead-out at 7500
    // gives digit sum 2, 102 - 2 = 100 seconds and the id 02006401.
    const int32_t seconds = (toc.leadOutLba + kLeadInFrames) / kFramesPerSecond -
                            (toc.tracks.front().lba + kLeadInFrames) / kFramesPerSecond;
    return (static_cast<uint32_t>(sum % 0xFF) << 24) | (static_cast<uint32_t>(seconds) << 8) |
           static_cast<uint32_t>(toc.tracks.size());
}

std::string CddbQueryText(const TCdToc& toc) {
    if (toc.tracks.empty()) return "";
    char number[16];
    std::snprintf(number, sizeof number, "%08x", CddbDiscId(toc));
    std::string text = number;
    text += " " + std::to_string(toc.tracks.size());
    for (const auto& track : toc.tracks) text += " " + std::to_string(track.lba + kLeadInFrames);
    text += " " + std::to_string((toc.leadOutLba + kLeadInFrames) / kFramesPerSecond);
    return text;
}
