#include "platform/audio/CdDecoder.h"

#include "platform/cdrom/CdDrive.h"

#include <algorithm>
#include <vector>

namespace audio {
namespace {

constexpr uint32_t kSamplesPerCdFrame = kRawFrameBytes / 4;
// CD frames read at a time: 0.13 s.
constexpr uint32_t kReadFrames = 10;

class CdTrackDecoder final : public Decoder {
public:
    CdTrackDecoder(std::shared_ptr<CdDrive> drive, int32_t firstLba, int32_t frames)
        : drive_(std::move(drive)), firstLba_(firstLba), frames_(frames) {}

    StreamFormat Format() const override { return StreamFormat{44100, 2, 16}; }
    SourceKind Kind() const override { return SourceKind::CdTrack; }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames) {
            if (at_ >= buffered_ && !Fill()) break;
            size_t take = std::min(frames - done, buffered_ - at_);
            const uint8_t* bytes = buffer_.data() + at_ * 4;
            for (size_t i = 0; i < take * 2; ++i)
                out[done * 2 + i] = float(int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8)) / 32768.0f;
            at_ += take;
            done += take;
        }
        return done;
    }

    bool Seek(uint64_t frame) override {
        uint64_t cdFrame = frame / kSamplesPerCdFrame;
        if (cdFrame > uint64_t(frames_)) return false;
        next_ = int32_t(cdFrame);
        buffered_ = 0;
        at_ = 0;
        skip_ = size_t(frame % kSamplesPerCdFrame);
        ended_ = false;
        return true;
    }

private:
    // Reads the next CD frames. A read error gives silence for them, so one bad spot does not end
    // the track; a disc that went away does.
    bool Fill() {
        if (ended_ || next_ >= frames_) return false;
        uint32_t count = uint32_t(std::min<int32_t>(int32_t(kReadFrames), frames_ - next_));
        buffer_.resize(size_t(count) * kRawFrameBytes);
        TCdStatus status = drive_->ReadFrames(firstLba_ + next_, count, buffer_.data());
        if (status == TCdStatus::NoMedium || status == TCdStatus::OutOfRange) {
            ended_ = true;
            return false;
        }
        if (status != TCdStatus::Ok) std::fill(buffer_.begin(), buffer_.end(), 0);
        next_ += int32_t(count);
        buffered_ = size_t(count) * kSamplesPerCdFrame;
        at_ = std::min(skip_, buffered_);
        skip_ = 0;
        return at_ < buffered_ || Fill();
    }

    std::shared_ptr<CdDrive> drive_;
    int32_t firstLba_;
    int32_t frames_;
    int32_t next_ = 0;  // CD frame of the track read next
    std::vector<uint8_t> buffer_;
    size_t buffered_ = 0;  // sample frames in buffer_
    size_t at_ = 0;
    size_t skip_ = 0;  // sample frames to drop at the start of the next read (after a seek)
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> OpenCdTrack(std::shared_ptr<CdDrive> drive, int track) {
    TCdToc toc;
    if (!drive || drive->ReadToc(toc) != TCdStatus::Ok) return nullptr;
    const TCdTrack* entry = toc.Track(track);
    if (!entry || entry->IsData()) return nullptr;
    return std::make_unique<CdTrackDecoder>(std::move(drive), entry->lba, toc.TrackLength(track));
}

}  // namespace audio
