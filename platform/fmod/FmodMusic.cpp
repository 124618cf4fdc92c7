// Tracker modules.
#include "platform/audio/Channel.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/fmod/FmodSound.h"
#include "platform/fmod/ModuleSignature.h"

#include <algorithm>
#include <cmath>
#include <mutex>

using fsound::NoteCall;

// The type is noted at loading, so FMUSIC_GetType needs no live channel.
struct FMUSIC_MODULE {
    std::unique_ptr<fsound::Sound> sound;
    int type = FMUSIC_TYPE_NONE;
};

namespace {

constexpr int kFullMasterVolume = 256;

}  // namespace

FMUSIC_MODULE* FMUSIC_LoadSong(const char* name) {
    NoteCall(__func__, name);
    // The signature is checked before the decoder is opened, so a file ModuleFileType doesn't know
    // is refused whatever the decoder could make of it.
    if (!name || !ModuleFileType(name)) return nullptr;
    auto decoder = audio::OpenModuleDecoder(name);
    if (!decoder) return nullptr;
    // Read now because the next step moves the decoder into the sound and leaves this pointer
    // null.
    const int type = int(decoder->Type());
    auto sound = fsound::Sound::Make(std::move(decoder));
    if (!sound) return nullptr;
    return new FMUSIC_MODULE{std::move(sound), type};
}

signed char FMUSIC_FreeSong(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    delete module;
    return module != nullptr;
}

signed char FMUSIC_PlaySong(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    // Start(true) rewinds even a module that is playing or paused, unlike a stream, which goes on
    // from where it stands.
    return module && module->sound->Start(true);
}

signed char FMUSIC_StopSong(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    return module && module->sound->Stop();
}

int FMUSIC_GetType(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    return module ? module->type : FMUSIC_TYPE_NONE;
}

signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume) {
    NoteCall(__func__, module, volume);
    if (!module || volume < 0 || volume > kFullMasterVolume) return 0;
    // Volume 128 gives 128 / 256 = 0.5 on both sides.
    const float gain = float(volume) / kFullMasterVolume;
    module->sound->SetGains(gain, gain);
    return 1;
}

signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* module, float separation) {
    NoteCall(__func__, module, separation);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!module || !(separation >= 0.0f && separation <= 1.0f)) return 0;
    // Held from the lookup to the last use of the decoder, as Module requires; the decoder is
    // shared with the audio core.
    std::lock_guard lock(audio::AudioMutex());
    audio::ModuleDecoder* decoder = module->sound->Module();
    if (!decoder) return 0;
    // The decoder takes whole percent. Rounding makes 76 of 0.756, where a plain cast would give
    // 75.
    decoder->SetStereoSeparation(int(std::lround(separation * 100.0f)));
    return 1;
}

signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused) {
    NoteCall(__func__, module, paused);
    return module && module->sound->Pause(paused != 0);
}

signed char FMUSIC_GetPaused(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    return module && module->sound->Paused();
}

signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    return module && module->sound->Active();
}

int FMUSIC_GetTime(FMUSIC_MODULE* module) {
    NoteCall(__func__, module);
    // Capped at INT32_MAX before the cast, so a very long time can't come out negative.
    return module ? int(std::min<uint32_t>(module->sound->Milliseconds(), INT32_MAX)) : 0;
}
