#pragma once
// What the BASS calls and their add-ons share: a decoder becomes a channel of the audio core,
// remembered with its creation flags.
#include "platform/audio/Decoder.h"
#include "platform/bass/Bass.h"

#include <memory>

// 0 when the decoder is null or the output has not been started.
DWORD BassAddChannel(std::unique_ptr<audio::Decoder> decoder, DWORD flags);
// Whether a file call may go ahead: a file on disk, whole.
bool BassFileArguments(BOOL mem, const void* file, DWORD offset, DWORD length);
