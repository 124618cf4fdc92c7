#pragma once
// Sound files decoded through FFmpeg: MPEG audio, Ogg Vorbis, WAV and Windows Media Audio. A file
// is recognised by its content alone: the probe ignores the name, only the listed containers
// and codecs are taken, and a weak guess counts as no match (a tracker module named ".mp3" is
// not a stream).
#include "platform/audio/Decoder.h"

#include <filesystem>
#include <memory>

namespace audio {

enum FileFormat : unsigned {
    kMpegAudioFile = 1u << 0,
    kOggVorbisFile = 1u << 1,
    kWaveFile = 1u << 2,
    kWindowsMediaFile = 1u << 3,
};

// Null when the file cannot be read or is none of the allowed formats.
std::unique_ptr<Decoder> OpenFileDecoder(const std::filesystem::path& file, unsigned allowedFormats);

}  // namespace audio
