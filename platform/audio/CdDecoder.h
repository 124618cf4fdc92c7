#pragma once
// An audio-CD track read from a drive of the drive map: 44.1 kHz 16-bit stereo, 588 frames of
// samples in every 2352-byte CD frame.
#include "platform/audio/Decoder.h"

#include <memory>

class CdDrive;

namespace audio {

// Null when the drive has no disc or the track (counted from 1) is no audio track of it.
std::unique_ptr<Decoder> OpenCdTrack(std::shared_ptr<CdDrive> drive, int track);

}  // namespace audio
