/*
 * Pulls float frames from a decoder, runs them through the effects and, for a mixed channel, keeps
 * a mono history, resamples when the rates differ and adds the result to the mix with the gains.
 * Decode-only channels are read through the Decode calls instead. frame_ and sourceDone_ follow
 * the source, while state_ and ended_ are what callers see. At the end Finish sets the latter two,
 * then RunEndSyncs calls the syncs and may free the channel; after MixInto that second step is
 * left to its caller.
 */
#include "platform/audio/Channel.h"

#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/Pcm.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace audio {
namespace {

constexpr size_t kHistoryFrames = 4096;

// Filters ringing out into denormal numbers would slow the mixer down badly.
class FlushDenormals {
public:
    // The control register belongs to the thread, so the new bits are added to the saved value and
    // the destructor puts the caller's own setting back.
    FlushDenormals() {
#if defined(__SSE__)
        saved_ = _mm_getcsr();
        _mm_setcsr(saved_ | 0x8040);
#endif
    }
    ~FlushDenormals() {
#if defined(__SSE__)
        _mm_setcsr(saved_);
#endif
    }

private:
    unsigned saved_ = 0;
};

}  // namespace

// Built on the first call, so it is ready whatever the order of static initialisation. It has to
// be recursive: Play calls SetPosition with the lock already held.
std::recursive_mutex& AudioMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

// The format and kind are read through decoder_, since the parameter has been moved from by then.
// This relies on decoder_ being declared before them, and on a decoder that is not null.
Channel::Channel(std::unique_ptr<Decoder> decoder, ChannelOptions options)
    : decoder_(std::move(decoder)), options_(options), format_(decoder_->Format()), kind_(decoder_->Kind()),
      history_(kHistoryFrames, 0.0f) {}

Channel::~Channel() { swr_free(&resampler_); }

// The cast is unchecked: a decoder may report Module as its kind only if it is a ModuleDecoder.
ModuleDecoder* Channel::Module() const {
    return kind_ == SourceKind::Module ? static_cast<ModuleDecoder*>(decoder_.get()) : nullptr;
}

ChannelState Channel::State() const {
    std::lock_guard lock(AudioMutex());
    return state_;
}

bool Channel::Ended() const {
    std::lock_guard lock(AudioMutex());
    return ended_;
}

bool Channel::Play(bool restart) {
    std::lock_guard lock(AudioMutex());
    if (options_.decodeOnly) return false;
    // A source that cannot seek can still start from where it is when that is the start.
    if (restart && frame_ != 0 && !SetPosition(0)) return false;
    state_ = ChannelState::Playing;
    ended_ = false;
    return true;
}

bool Channel::Pause() {
    std::lock_guard lock(AudioMutex());
    if (state_ != ChannelState::Playing) return false;
    state_ = ChannelState::Paused;
    return true;
}

// The position stays where it is, so Play without restart goes on from there.
bool Channel::Stop() {
    std::lock_guard lock(AudioMutex());
    state_ = ChannelState::Stopped;
    FreeIfAuto();
    return true;
}

// Counts frames taken from the source, which includes those the resampler still holds. Frame 44100
// of 16-bit stereo gives 44100 * 4 = 176400.
uint64_t Channel::Position() const {
    std::lock_guard lock(AudioMutex());
    return frame_ * format_.BytesPerFrame();
}

bool Channel::SetPosition(uint64_t bytes) {
    std::lock_guard lock(AudioMutex());
    // Rounds down to a whole frame: byte 10 of 16-bit stereo is frame 2, and Position then answers
    // 8.
    uint64_t frame = bytes / format_.BytesPerFrame();
    // The seek comes first, so a refused one leaves the channel's own state untouched.
    if (!decoder_->Seek(frame)) return false;
    frame_ = frame;
    sourceDone_ = false;
    ended_ = false;
    // The resampler and the effects hold samples from before the jump, which would otherwise sound
    // at the new place.
    ResetResampler();
    for (EffectSlot& slot : effects_) slot.effect->Reset();
    return true;
}

double Channel::BytesToSeconds(uint64_t bytes) const { return double(bytes) / double(format_.BytesPerSecond()); }

uint64_t Channel::SecondsToBytes(double seconds) const {
    // Written as a negation so that NaN also gives 0.
    if (!(seconds > 0)) return 0;
    return uint64_t(seconds * format_.rate) * format_.BytesPerFrame();
}

int Channel::AddEffect(std::shared_ptr<Effect> effect, int priority) {
    std::lock_guard lock(AudioMutex());
    // Stops at the first slot of lower priority, so a new 3 among 5, 3, 1 goes in before the 1 and
    // behind the older 3.
    auto at = std::find_if(effects_.begin(), effects_.end(), [&](const EffectSlot& slot) { return slot.priority < priority; });
    int id = nextId_++;
    effects_.insert(at, EffectSlot{id, priority, std::move(effect)});
    return id;
}

bool Channel::RemoveEffect(int id) {
    std::lock_guard lock(AudioMutex());
    return std::erase_if(effects_, [&](const EffectSlot& slot) { return slot.id == id; }) > 0;
}

int Channel::AddEndSync(std::function<void()> proc) {
    std::lock_guard lock(AudioMutex());
    // Effects and syncs draw from one counter, so an id never stands for both.
    int id = nextId_++;
    syncs_.push_back(SyncSlot{id, std::move(proc)});
    return id;
}

bool Channel::RemoveSync(int id) {
    std::lock_guard lock(AudioMutex());
    return std::erase_if(syncs_, [&](const SyncSlot& slot) { return slot.id == id; }) > 0;
}

void Channel::SetGains(float left, float right) {
    std::lock_guard lock(AudioMutex());
    gainLeft_ = left;
    gainRight_ = right;
}

size_t Channel::Decode(float* out, size_t frames) { return DecodeInto(out, frames); }
size_t Channel::DecodePcm16(int16_t* out, size_t frames) { return DecodeInto(out, frames); }

// The sample type picks the Pull overload. The end shows only when a call gets nothing, so the
// last frames are returned first and the syncs run on the call after them. Once ended_ is set,
// further calls answer 0 without running the syncs again, until SetPosition or a new end.
template <typename Sample>
size_t Channel::DecodeInto(Sample* out, size_t frames) {
    std::lock_guard lock(AudioMutex());
    if (!options_.decodeOnly || ended_) return 0;
    FlushDenormals flush;
    size_t got = Pull(out, frames);
    if (got == 0) {
        Finish();
        RunEndSyncs();
    }
    return got;
}

void Channel::RecentMono(float* out, size_t frames) const {
    std::lock_guard lock(AudioMutex());
    frames = std::min(frames, kHistoryFrames);
    // kHistoryFrames is added before subtracting so the unsigned value cannot wrap: with
    // historyAt_ 10 and 100 frames the copy starts at 4006 and runs oldest first.
    size_t start = (historyAt_ + kHistoryFrames - frames) % kHistoryFrames;
    for (size_t i = 0; i < frames; ++i) out[i] = history_[(start + i) % kHistoryFrames];
}

size_t Channel::Pull(float* out, size_t frames) {
    size_t got = 0;
    // A short read is followed by another, and only a read of 0 marks the end. A source that runs
    // out exactly at the last requested frame is therefore noticed on the next call.
    while (got < frames && !sourceDone_) {
        size_t read = decoder_->Read(out + got * format_.channels, frames - got);
        if (read == 0) sourceDone_ = true;
        got += read;
    }
    for (EffectSlot& slot : effects_) slot.effect->Process(out, got, format_.channels, format_.rate);
    Remember(out, got);
    frame_ += got;
    return got;
}

size_t Channel::Pull(int16_t* out, size_t frames) {
    const size_t channels = format_.channels;
    // The lambda's float buffer selects the float Pull, which runs the effects and advances frame_
    // itself. scratch_ is free for this, as MixInto turns decode-only channels away before using
    // it.
    if (EffectsChangeSamples())
        return ReadAsPcm16([this](float* buffer, size_t n) { return Pull(buffer, n); }, channels, scratch_, out, frames);
    size_t got = 0;
    while (got < frames && !sourceDone_) {
        size_t read = decoder_->ReadPcm16(out + got * channels, frames - got);
        if (read == 0) sourceDone_ = true;
        got += read;
    }
    frame_ += got;
    return got;
}

bool Channel::EffectsChangeSamples() const {
    return std::any_of(effects_.begin(), effects_.end(),
                       [&](const EffectSlot& slot) { return !slot.effect->IsIdentity(format_.rate); });
}

void Channel::Remember(const float* samples, size_t frames) {
    if (options_.decodeOnly) return;  // nobody hears it
    const uint32_t channels = format_.channels;
    const float share = 1.0f / float(channels);
    // Earlier frames would be overwritten within this same call: of 5000 frames only those from
    // 904 on are stored.
    size_t first = frames > kHistoryFrames ? frames - kHistoryFrames : 0;
    for (size_t i = first; i < frames; ++i) {
        float sum = 0;
        for (uint32_t ch = 0; ch < channels; ++ch) sum += samples[i * channels + ch];
        history_[historyAt_] = sum * share;
        if (++historyAt_ == kHistoryFrames) historyAt_ = 0;
    }
}

// swr_free also nulls the pointer, which makes PullResampled build a new resampler.
void Channel::ResetResampler() { swr_free(&resampler_); }

size_t Channel::PullResampled(float* out, size_t frames, uint32_t outputRate) {
    const int channels = int(format_.channels);
    if (!resampler_ || resamplerRate_ != outputRate) {
        swr_free(&resampler_);
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, channels);
        // Layout and sample format are the same on both sides, so only the rate changes. On
        // failure the pointer is nulled again and the next call retries.
        if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLT, int(outputRate), &layout, AV_SAMPLE_FMT_FLT,
                                int(format_.rate), 0, nullptr) < 0 ||
            swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return 0;
        }
        resamplerRate_ = outputRate;
    }
    size_t produced = 0;
    while (produced < frames) {
        int room = int(frames - produced);
        uint8_t* target = reinterpret_cast<uint8_t*>(out + produced * channels);
        int got;
        if (sourceDone_) {
            // Null input drains the tail the filter still holds; without it the last moments of
            // the source would be lost.
            got = swr_convert(resampler_, &target, room, nullptr, 0);
            if (got <= 0) break;
        } else {
            int64_t held = swr_get_delay(resampler_, format_.rate);
            // Source frames needed for the room left, less those already held: 441 frames at 44100
            // from a 22050 source take 221, and with 16 held 205 are fed. The lower bound of 16
            // keeps the loop moving when the estimate is zero or negative.
            int64_t need = av_rescale_rnd(room, format_.rate, outputRate, AV_ROUND_UP) - held;
            size_t feed = size_t(std::clamp<int64_t>(need, 16, 1 << 16));
            input_.resize(feed * channels);
            size_t pulled = Pull(input_.data(), feed);
            const uint8_t* source = reinterpret_cast<const uint8_t*>(input_.data());
            got = swr_convert(resampler_, &target, room, pulled ? &source : nullptr, int(pulled));
            if (got < 0) break;
        }
        produced += size_t(got);
    }
    return produced;
}

bool Channel::MixInto(float* mix, size_t frames, uint32_t outputRate) {
    if (state_ != ChannelState::Playing || options_.decodeOnly) return false;
    FlushDenormals flush;
    scratch_.resize(frames * format_.channels);
    size_t got = format_.rate == outputRate ? Pull(scratch_.data(), frames)
                                            : PullResampled(scratch_.data(), frames, outputRate);
    // A mono source is heard at full level on both sides.
    const size_t right = format_.channels == 2 ? 1 : 0;
    for (size_t i = 0; i < got; ++i) {
        const float* frame = scratch_.data() + i * format_.channels;
        mix[2 * i] += frame[0] * gainLeft_;
        mix[2 * i + 1] += frame[right] * gainRight_;
    }
    // A short result alone is not the end, since PullResampled also returns early when the
    // resampler fails.
    if (got < frames && sourceDone_) {
        Finish();
        return true;
    }
    return false;
}

void Channel::Finish() {
    ended_ = true;
    state_ = ChannelState::Stopped;
}

void Channel::RunEndSyncs() {
    // A sync may remove syncs or free the channel: run over a copy.
    std::vector<SyncSlot> syncs = syncs_;
    // Syncs added by a callback go into syncs_, not the copy, and so wait for another end.
    for (SyncSlot& sync : syncs) sync.proc();
    FreeIfAuto();
}

void Channel::FreeIfAuto() {
    if (!options_.autoFree || !freeHook_) return;
    std::shared_ptr<Channel> self = shared_from_this();  // the table may hold the last reference
    // As a local, the hook and what it captured outlive the call, whatever happens to the member
    // meanwhile. shared_from_this requires the channel to be owned by a shared_ptr.
    std::function<void()> hook = std::move(freeHook_);
    hook();
}

}  // namespace audio
