#include "platform/audio/Decoder.h"

#include "platform/audio/Pcm.h"

#include <algorithm>
#include <vector>

namespace audio {

size_t Decoder::ReadPcm16(int16_t* out, size_t frames) {
    constexpr size_t kPieceFrames = 1024;
    const size_t channels = Format().channels;
    thread_local std::vector<float> piece;
    piece.resize(kPieceFrames * channels);
    size_t done = 0;
    while (done < frames) {
        const size_t want = std::min(kPieceFrames, frames - done);
        const size_t got = Read(piece.data(), want);
        ToPcm16(piece.data(), got * channels, out + done * channels);
        done += got;
        if (got < want) break;
    }
    return done;
}

}  // namespace audio
