/*
 * Wraps one audio core channel per sound and mixes what the sounds played lately. A Sound keeps
 * only a handle and looks its channel up anew in each operation, so a vanished channel shows as
 * false, 0 or null. Make registers each sound in a shared set and the destructor takes it out;
 * RecentSoundMix walks that set under its lock and has each playing sound add its samples.
 */
#include "platform/fmod/FmodSound.h"

#include "platform/audio/Channel.h"
#include "platform/audio/Output.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

namespace fsound {
namespace {

// Size of the stack buffer in AddRecent, and so the cap RecentSoundMix puts on a request.
constexpr size_t kMostRecentFrames = 4096;

// Holds plain pointers without owning them, so a sound must leave the set before it dies.
struct LiveSounds {
    std::mutex mutex;
    std::set<const Sound*> sounds;
};

// Never destroyed: sounds kept in other statics may go after it at exit.
LiveSounds& Live() {
    static LiveSounds* live = new LiveSounds;
    return *live;
}

// Handle 0 stands for no channel.
std::shared_ptr<audio::Channel> ChannelOf(uint32_t handle) { return handle ? audio::FindChannel(handle) : nullptr; }

}  // namespace

std::unique_ptr<Sound> Sound::Make(std::unique_ptr<audio::Decoder> decoder) {
    if (!decoder || !audio::OutputIsOpen()) return nullptr;
    uint32_t handle = audio::AddChannel(std::make_shared<audio::Channel>(std::move(decoder), audio::ChannelOptions{}));
    if (!handle) return nullptr;
    std::unique_ptr<Sound> sound(new Sound(handle));
    std::lock_guard lock(Live().mutex);
    Live().sounds.insert(sound.get());
    return sound;
}

Sound::~Sound() {
    {
        // Leaving the set comes first: a mix under way finishes before the sound goes, and no
        // later one finds it. The lock is released before the core is called.
        std::lock_guard lock(Live().mutex);
        Live().sounds.erase(this);
    }
    audio::FreeChannel(handle_);
}

bool Sound::Active() const {
    auto channel = ChannelOf(handle_);
    return channel && channel->State() != audio::ChannelState::Stopped;
}

bool Sound::Playing() const {
    auto channel = ChannelOf(handle_);
    return channel && channel->State() == audio::ChannelState::Playing;
}

bool Sound::Paused() const {
    auto channel = ChannelOf(handle_);
    return channel && channel->State() == audio::ChannelState::Paused;
}

bool Sound::Start(bool fromStart) {
    auto channel = ChannelOf(handle_);
    // Without the Ended test a sound that had run out would be resumed at its end.
    return channel && channel->Play(fromStart || channel->Ended());
}

bool Sound::Pause(bool paused) {
    auto channel = ChannelOf(handle_);
    // A stopped sound is refused, since unpausing would otherwise start it through Play.
    if (!channel || !Active()) return false;
    // Pausing a sound that is already paused counts as success, even if the channel's own Pause
    // answers false.
    return paused ? channel->Pause() || Paused() : channel->Play(false);
}

bool Sound::Stop() {
    auto channel = ChannelOf(handle_);
    return channel && channel->Stop() && channel->SetPosition(0);
}

uint32_t Sound::Milliseconds() const {
    auto channel = ChannelOf(handle_);
    // The fraction is cut off: 1.2345 s gives 1234.
    return channel ? uint32_t(channel->BytesToSeconds(channel->Position()) * 1000.0) : 0;
}

bool Sound::Seek(uint32_t ms) {
    auto channel = ChannelOf(handle_);
    return channel && channel->SetPosition(channel->SecondsToBytes(ms / 1000.0));
}

void Sound::SetGains(float left, float right) {
    // Remembered here as well because AddRecent applies the gains itself.
    left_ = left;
    right_ = right;
    if (auto channel = ChannelOf(handle_)) channel->SetGains(left, right);
}

audio::ModuleDecoder* Sound::Module() const {
    auto channel = ChannelOf(handle_);
    return channel ? channel->Module() : nullptr;
}

void Sound::AddRecent(float* mix, size_t frames) const {
    auto channel = ChannelOf(handle_);
    if (!channel || channel->State() != audio::ChannelState::Playing) return;
    float recent[kMostRecentFrames];
    // frames must not exceed kMostRecentFrames, or the buffer overflows; RecentSoundMix sees to
    // that.
    channel->RecentMono(recent, frames);
    // The mono gain is the mean of both sides: 0.498 and 0.502 give 0.5, two full sides give 1.
    const float gain = 0.5f * (left_ + right_);
    for (size_t i = 0; i < frames; ++i) mix[i] += recent[i] * gain;
}

void RecentSoundMix(float* mix, size_t frames) {
    // Beyond 4096 frames the rest of the caller's buffer is left untouched, not zeroed.
    frames = std::min(frames, kMostRecentFrames);
    std::fill_n(mix, frames, 0.0f);
    std::lock_guard lock(Live().mutex);
    for (const Sound* sound : Live().sounds) sound->AddRecent(mix, frames);
}

}  // namespace fsound
