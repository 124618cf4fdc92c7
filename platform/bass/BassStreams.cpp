/*
 * Turns a decoder into a channel of the audio core, translating the two creation flags the core
 * acts on and keeping the whole flag word beside them.
 */
#include "platform/bass/BassStreams.h"

#include "platform/audio/Output.h"

DWORD BassAddChannel(std::unique_ptr<audio::Decoder> decoder, DWORD flags) {
    if (!decoder || !audio::OutputIsOpen()) return 0;
    audio::ChannelOptions options;
    options.decodeOnly = (flags & BASS_STREAM_DECODE) != 0;
    options.autoFree = (flags & BASS_STREAM_AUTOFREE) != 0;
    options.apiFlags = flags;
    return audio::AddChannel(std::make_shared<audio::Channel>(std::move(decoder), options));
}

bool BassFileArguments(BOOL mem, const void* file, DWORD offset, DWORD length) {
    return !mem && file && offset == 0 && length == 0;
}
