#pragma once
// The one output of the process: a mixer thread that mixes every playing channel into the one
// output device, and the table of channels, whose handles carry a generation. Both sound-library
// APIs use it; the first to start opens the device, which stays open until CloseOutput.
#include "platform/audio/Channel.h"
#include "platform/audio/OutputDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace audio {

// Frames the mixer renders at a time: 10 ms.
inline constexpr size_t kMixFrames = 441;

// Opens the device SORVEK_AUDIO_OUTPUT asks for (falling back to the silent device) unless one
// is open already.
void EnsureOutput();
// Closes any open output, then opens the device of choice paced by clock (the system clock when null).
void OpenOutput(const OutputChoice& choice, std::shared_ptr<Clock> clock = nullptr);
// Stops the mixer, closes the device and frees every channel.
void CloseOutput();
bool OutputIsOpen();
OutputKind CurrentOutputKind();

// Linear gain of the whole output, 0..1.
void SetMasterVolume(float volume);
float MasterVolume();

// The last frames frames of the mixed output as mono, frames <= 4096.
void RecentOutput(float* out, size_t frames);

uint32_t AddChannel(std::shared_ptr<Channel> channel);
std::shared_ptr<Channel> FindChannel(uint32_t handle);
// False for a stale or unknown handle. No end sync of the channel runs after this returns.
bool FreeChannel(uint32_t handle);
std::vector<uint32_t> ChannelHandles();

}  // namespace audio
