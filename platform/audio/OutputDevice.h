#pragma once
// Where the mixer's 44.1 kHz stereo goes: the sound card through ALSA, nowhere (the silent
// device, paced by a clock), or a WAV file (paced by a clock as well).
#include "platform/audio/Clock.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace audio {

inline constexpr uint32_t kOutputRate = 44100;

enum class OutputKind { Alsa, Silent, Wave };

// What SORVEK_AUDIO_OUTPUT asks for: "alsa[:DEVICE]", "null" or "wav:FILE"; ALSA's default
// device when unset or not understood.
struct OutputChoice {
    OutputKind kind = OutputKind::Alsa;
    std::string target;  // the ALSA device or the WAV file
};
OutputChoice OutputChoiceFromEnvironment();

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual OutputKind Kind() const = 0;
    // Waits until the device wants frames more frames; false when interrupted.
    virtual bool WaitReady(size_t frames) = 0;
    // Writes interleaved stereo; false when the device has failed.
    virtual bool Write(const float* samples, size_t frames) = 0;
    // Ends a wait at once (the device is closing).
    virtual void Interrupt() = 0;
};

std::unique_ptr<OutputDevice> MakeSilentDevice(std::shared_ptr<Clock> clock);
// Null when the file cannot be created.
std::unique_ptr<OutputDevice> MakeWaveDevice(const std::filesystem::path& file, std::shared_ptr<Clock> clock);
// Null when no sound card answers.
std::unique_ptr<OutputDevice> MakeAlsaDevice(const std::string& name);

// The device of the choice, or the silent device when it cannot be opened.
std::unique_ptr<OutputDevice> OpenDevice(const OutputChoice& choice, std::shared_ptr<Clock> clock);

}  // namespace audio
