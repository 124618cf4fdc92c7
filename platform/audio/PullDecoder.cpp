/*
 * Turns a callback's byte blocks into float frames on demand. Read draws on the current block
 * until it is used up, then pulls the next; whole frames are converted straight from the block,
 * and a frame cut by a block's end is put together in partial_.
 */
#include "platform/audio/PullDecoder.h"

#include <algorithm>
#include <vector>

namespace audio {
namespace {

constexpr size_t kBytesPerFrame = 4;

class PullDecoder final : public Decoder {
public:
    explicit PullDecoder(PullCallbacks callbacks) : callbacks_(std::move(callbacks)) {}

    StreamFormat Format() const override { return StreamFormat{44100, 2, 16}; }
    SourceKind Kind() const override { return SourceKind::Pull; }

    size_t Read(float* out, size_t frames) override {
        size_t done = 0;
        while (done < frames && !ended_) {
            if (block_.empty()) {
                block_ = callbacks_.pull ? callbacks_.pull() : std::span<const uint8_t>();
                if (block_.empty()) {
                    // Stays set until a successful Seek, so an exhausted source is not pulled
                    // again. Bytes of a frame left unfinished at the end are not output.
                    ended_ = true;
                    break;
                }
            }
            // A frame may be split between two blocks: gather its bytes first.
            size_t need = kBytesPerFrame - partialSize_;
            size_t take = std::min(need, block_.size());
            // Take blocks of 6 and 2 bytes: the first gives one whole frame and leaves 2 bytes in
            // partial_, the second completes the next frame.
            if (partialSize_ > 0 || block_.size() < kBytesPerFrame) {
                std::copy_n(block_.data(), take, partial_ + partialSize_);
                partialSize_ += take;
                block_ = block_.subspan(take);
                if (partialSize_ == kBytesPerFrame) {
                    Convert(partial_, 1, out + done * 2);
                    partialSize_ = 0;
                    ++done;
                }
                continue;
            }
            size_t whole = std::min(frames - done, block_.size() / kBytesPerFrame);
            Convert(block_.data(), whole, out + done * 2);
            block_ = block_.subspan(whole * kBytesPerFrame);
            done += whole;
        }
        return done;
    }

    bool Seek(uint64_t frame) override {
        if (!callbacks_.seek || !callbacks_.seek(frame)) return false;
        // The old bytes are dropped only once the callback has moved the source; a refused seek
        // leaves the buffered data as it was.
        block_ = {};
        partialSize_ = 0;
        ended_ = false;
        return true;
    }

private:
    static void Convert(const uint8_t* bytes, size_t frames, float* out) {
        for (size_t i = 0; i < frames * 2; ++i) {
            // Joined low byte first on any host: 00 80 is 0x8000, which is -32768 and becomes
            // -1.0.
            int16_t sample = int16_t(uint16_t(bytes[2 * i]) | uint16_t(bytes[2 * i + 1]) << 8);
            out[i] = float(sample) / 32768.0f;
        }
    }

    PullCallbacks callbacks_;
    std::span<const uint8_t> block_;
    uint8_t partial_[kBytesPerFrame] = {};
    size_t partialSize_ = 0;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<Decoder> MakePullDecoder(PullCallbacks callbacks) {
    return std::make_unique<PullDecoder>(std::move(callbacks));
}

}  // namespace audio
