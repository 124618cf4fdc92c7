#pragma once
// A channel: one source with its effect chain, a play state and a byte position in the source's
// own format. Every channel operation and the mixer's work on channels hold one recursive lock
// (AudioMutex), so an end sync may call channel operations from inside the mixer.
#include "platform/audio/Decoder.h"
#include "platform/audio/Effect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
struct SwrContext;
}

namespace audio {

class ModuleDecoder;

std::recursive_mutex& AudioMutex();

enum class ChannelState { Stopped, Playing, Paused };

struct ChannelOptions {
    bool decodeOnly = false;  // never mixed: read with Decode
    bool autoFree = false;    // freed once it ends or is stopped
    uint32_t apiFlags = 0;    // kept for the sound-library API that made the channel
};

class Channel : public std::enable_shared_from_this<Channel> {
public:
    Channel(std::unique_ptr<Decoder> decoder, ChannelOptions options);
    ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    StreamFormat Format() const { return format_; }
    SourceKind Kind() const { return kind_; }
    const ChannelOptions& Options() const { return options_; }
    // The module source, or null for every other kind.
    ModuleDecoder* Module() const;

    ChannelState State() const;
    bool Ended() const;
    // Starts or continues; with restart from the beginning. False for a decode-only channel.
    bool Play(bool restart);
    // False when the channel is not playing.
    bool Pause();
    bool Stop();

    uint64_t Position() const;
    bool SetPosition(uint64_t bytes);
    double BytesToSeconds(uint64_t bytes) const;
    uint64_t SecondsToBytes(double seconds) const;

    // Effects run in priority order, higher first; equal priorities in the order added.
    int AddEffect(std::shared_ptr<Effect> effect, int priority);
    bool RemoveEffect(int id);

    // Runs when the channel reaches its end: on the mixer thread, or for a decode-only channel on
    // the thread that decoded the end. Never after the channel has been freed.
    int AddEndSync(std::function<void()> proc);
    bool RemoveSync(int id);

    void SetGains(float left, float right);

    // Decode-only channels: decodes up to frames frames in the channel's format, effects applied.
    size_t Decode(float* out, size_t frames);
    // The same as 16-bit samples. While no effect changes them the source converts straight
    // from its own buffers.
    size_t DecodePcm16(int16_t* out, size_t frames);
    // The last frames frames that were mixed, as mono (silence before the first); frames <= 4096.
    void RecentMono(float* out, size_t frames) const;

    // Mixer side, with AudioMutex held: adds frames frames of 44.1 kHz stereo to mix. Answers
    // true when the channel reached its end during this period.
    bool MixInto(float* mix, size_t frames, uint32_t outputRate);
    // Runs the end syncs of a channel that MixInto saw end, then frees it when it is autoFree.
    void RunEndSyncs();
    // Set by the channel table: how an autoFree channel frees itself.
    void SetFreeHook(std::function<void()> hook) { freeHook_ = std::move(hook); }

private:
    struct EffectSlot {
        int id;
        int priority;
        std::shared_ptr<Effect> effect;
    };
    struct SyncSlot {
        int id;
        std::function<void()> proc;
    };

    template <typename Sample>
    size_t DecodeInto(Sample* out, size_t frames);
    size_t Pull(float* out, size_t frames);
    size_t Pull(int16_t* out, size_t frames);
    bool EffectsChangeSamples() const;
    // Frames at the output rate, in the channel's own channels.
    size_t PullResampled(float* out, size_t frames, uint32_t outputRate);
    void Remember(const float* samples, size_t frames);
    void ResetResampler();
    void Finish();
    void FreeIfAuto();

    std::unique_ptr<Decoder> decoder_;
    ChannelOptions options_;
    StreamFormat format_;
    SourceKind kind_;
    ChannelState state_ = ChannelState::Stopped;
    bool ended_ = false;
    uint64_t frame_ = 0;  // frames taken from the source
    bool sourceDone_ = false;
    std::vector<EffectSlot> effects_;
    std::vector<SyncSlot> syncs_;
    int nextId_ = 1;
    float gainLeft_ = 1.0f, gainRight_ = 1.0f;
    std::vector<float> scratch_;
    std::vector<float> input_;
    std::vector<float> history_;
    size_t historyAt_ = 0;
    SwrContext* resampler_ = nullptr;
    uint32_t resamplerRate_ = 0;
    std::function<void()> freeHook_;
};

}  // namespace audio
