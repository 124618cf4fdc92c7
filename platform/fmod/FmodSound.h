#pragma once
// What the stream, module and CD calls play: one channel of the audio core each, reached by its
// handle, so every operation fails cleanly once the output has been closed under it. The sounds
// alive are known, so the FFT unit can analyse what they play.
#include "platform/audio/Decoder.h"
#include "platform/audio/ModuleDecoder.h"

#include <cstdint>
#include <memory>

namespace fsound {

class Sound {
public:
    // Null when there is no decoder or no output.
    static std::unique_ptr<Sound> Make(std::unique_ptr<audio::Decoder> decoder);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // Playing or paused.
    bool Active() const;
    bool Playing() const;
    bool Paused() const;
    // From where it stands, or from the start when asked or after the end.
    bool Start(bool fromStart);
    bool Pause(bool paused);
    // Stopped and back at the start.
    bool Stop();
    uint32_t Milliseconds() const;
    bool Seek(uint32_t ms);
    // Linear gains of the two sides.
    void SetGains(float left, float right);
    // The module under the sound (null for any other kind), to be used with the audio core's lock held.
    audio::ModuleDecoder* Module() const;

    // Adds the last frames samples the sound played, its gains applied, to mix (mono).
    void AddRecent(float* mix, size_t frames) const;

private:
    explicit Sound(uint32_t handle) : handle_(handle) {}

    uint32_t handle_;
    float left_ = 1.0f, right_ = 1.0f;
};

// The mono mix of the last frames samples (at most 4096) of every sound playing now.
void RecentSoundMix(float* mix, size_t frames);

}  // namespace fsound
