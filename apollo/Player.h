#pragma once
// What the player plays: one track at a time, a file claimed by an input plug-in through the
// plug-in's decoder, any other file through the audio core. All calls come from the GUI thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apollo/DecoderFeeder.h"
#include "apollo/PluginHost.h"

namespace audio {
class Channel;
class Decoder;
class ParamEq;
}  // namespace audio

inline constexpr uint8_t kStopped = 0;
inline constexpr uint8_t kPlaying = 1;
inline constexpr uint8_t kPaused = 2;

// The volume the player's command takes, mapped linearly to the output's gain.
inline constexpr int64_t kMaxVolume = 66000;

inline constexpr int kEqualizerBands = 8;
// The band centres in Hz, an octave apart; gains in dB from -15 to 15.
inline constexpr std::array<float, kEqualizerBands> kEqualizerCentres = {80, 160, 320, 640, 1280, 2560, 5120, 10240};

struct TTrack {
    std::string file;
    std::string title;
    int32_t lengthMs = 0;  // 0 when unknown
    TInputPlugin* plugin = nullptr;
};

class TPlayer {
public:
    // changed runs on the GUI thread whenever a track starts or stops by itself.
    TPlayer(TPluginHost& plugins, std::function<void()> changed);
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // Stops what plays and starts the file; false when nothing can play it.
    bool Play(const std::string& file);
    void Stop();
    void TogglePause();
    void Seek(uint32_t ms);

    uint8_t State() const;
    uint32_t PositionMs() const;
    const TTrack& Track() const { return track_; }

    void SetVolume(int64_t volume);
    int64_t Volume() const { return volume_; }
    void SetEqualizer(const std::array<int, kEqualizerBands>& gains);
    const std::array<int, kEqualizerBands>& Equalizer() const { return gains_; }

private:
    bool Start(std::unique_ptr<audio::Decoder> decoder, uint64_t generation);
    void FreeChannel();
    void Ended(uint64_t generation);

    TPluginHost& plugins_;
    std::function<void()> changed_;
    std::unique_ptr<TDecoderFeeder> feeder_;
    std::shared_ptr<audio::Channel> channel_;
    uint32_t channelHandle_ = 0;
    bool fromPlugin_ = false;
    std::array<std::shared_ptr<audio::ParamEq>, kEqualizerBands> bands_;
    std::array<int, kEqualizerBands> gains_{};
    uint64_t generation_ = 0;
    std::atomic<uint64_t> playing_{0};  // the generation of the track that plays
    TTrack track_;
    int64_t volume_ = kMaxVolume;
};
