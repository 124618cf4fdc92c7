/*
 * Implements the BASS calls as thin wrappers over the audio core. Each channel call turns its
 * handle into a shared pointer first and answers the call's error value when there is none.
 * Effects have a handle table of their own, read and changed under the audio core's lock, which
 * ties each equalizer to its channel without keeping that channel alive. Data requests split into
 * spectrum magnitudes, which any channel can give, and decoded samples, which only decoding
 * channels give.
 */
#include "platform/bass/Bass.h"

#include "platform/audio/FileDecoder.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/Output.h"
#include "platform/audio/ParamEq.h"
#include "platform/audio/Spectrum.h"
#include "platform/bass/BassStreams.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr DWORD kError = 0xFFFFFFFF;
constexpr QWORD kPositionError = ~QWORD(0);
constexpr size_t kFftFrames = 1024;

std::atomic<DWORD> maxVolume{100};

// The channel is held weakly, so an effect handle cannot keep a freed channel alive. The effect is
// the same object the channel processes with, so a change of parameters through the handle reaches
// the sound.
struct FxEntry {
    std::weak_ptr<audio::Channel> channel;
    std::shared_ptr<audio::ParamEq> effect;
};

// Guarded by the audio core's lock. An entry lives as long as its channel.
audio::HandleTable<FxEntry>& Effects() {
    static audio::HandleTable<FxEntry> table;
    return table;
}

void ForgetEffectsOfFreedChannels() {
    std::vector<uint32_t> stale;
    Effects().ForEach([&](uint32_t handle, const std::shared_ptr<FxEntry>& entry) {
        if (entry->channel.expired()) stale.push_back(handle);
    });
    // Handles are collected first and removed afterwards, so the table does not change while
    // ForEach walks it.
    for (uint32_t handle : stale) Effects().Remove(handle);
}

// The caller's shared pointer keeps the channel object alive until its call returns, even if the
// handle is freed meanwhile.
std::shared_ptr<audio::Channel> ChannelOf(DWORD handle) { return audio::FindChannel(handle); }

std::shared_ptr<audio::ParamEq> EffectOf(HFX handle) {
    auto entry = Effects().Find(handle);
    // Entries of freed channels stay in the table until the next BASS_ChannelSetFX sweeps them
    // out, so expiry has to be tested here as well.
    if (!entry || entry->channel.expired()) return nullptr;
    return entry->effect;
}

bool FreeOfKind(DWORD handle, bool music) {
    auto channel = ChannelOf(handle);
    // A handle of the other kind is refused and its channel left alone.
    if (!channel || (channel->Kind() == audio::SourceKind::Module) != music) return false;
    return audio::FreeChannel(handle);
}

DWORD ChannelType(const audio::Channel& channel) {
    switch (channel.Kind()) {
    case audio::SourceKind::Mpeg: return BASS_CTYPE_STREAM_MP3;
    case audio::SourceKind::OggVorbis: return BASS_CTYPE_STREAM_OGG;
    case audio::SourceKind::Wave: return BASS_CTYPE_STREAM_WAV;
    case audio::SourceKind::WindowsMedia: return BASS_CTYPE_STREAM_WMA;
    case audio::SourceKind::CdTrack: return BASS_CTYPE_STREAM_CD;
    case audio::SourceKind::Pull: return BASS_CTYPE_STREAM;
    case audio::SourceKind::Module: break;
    }
    // Only modules may get this far, since Module() is dereferenced. A source kind without a case
    // above would land here too.
    switch (channel.Module()->Type()) {
    case audio::ModuleType::Mod: return BASS_CTYPE_MUSIC_MOD;
    case audio::ModuleType::S3m: return BASS_CTYPE_MUSIC_S3M;
    case audio::ModuleType::Xm: return BASS_CTYPE_MUSIC_XM;
    case audio::ModuleType::It: break;
    }
    return BASS_CTYPE_MUSIC_IT;
}

// Samples of a decoding channel, or the last heard ones of a playing channel, as mono.
void FftInput(audio::Channel& channel, float* mono) {
    if (!channel.Options().decodeOnly) {
        channel.RecentMono(mono, kFftFrames);
        return;
    }
    const uint32_t channels = channel.Format().channels;
    // Decode may fill fewer frames than asked for; the zeros make the rest of the window silent.
    // Decoding also moves the channel on, so each spectrum request uses up 1024 frames of it.
    std::vector<float> decoded(kFftFrames * channels, 0.0f);
    channel.Decode(decoded.data(), kFftFrames);
    for (size_t i = 0; i < kFftFrames; ++i) {
        float sum = 0;
        for (uint32_t ch = 0; ch < channels; ++ch) sum += decoded[i * channels + ch];
        // The mean keeps the mix within the range of its inputs: 0.5 on the left and 0.1 on the
        // right give 0.3.
        mono[i] = sum / float(channels);
    }
}

DWORD FftData(audio::Channel& channel, float* magnitudes) {
    static std::mutex mutex;
    static audio::SpectrumAnalyzer analyzer(kFftFrames);
    float mono[kFftFrames];
    FftInput(channel, mono);
    // One analyzer serves all channels, so its use is serialised. The input is gathered before the
    // lock, so a slow decode does not hold up other callers.
    std::lock_guard lock(mutex);
    analyzer.Magnitudes(mono, magnitudes);
    return DWORD(kFftFrames * channel.Format().BytesPerFrame());
}

DWORD SampleData(audio::Channel& channel, void* buffer, DWORD length) {
    const audio::StreamFormat format = channel.Format();
    // Rounds down to whole frames: with 4 bytes a frame, a length of 4098 asks for 1024 frames and
    // fills at most 4096 bytes.
    size_t frames = length / format.BytesPerFrame();
    if (format.bits != 8) {
        size_t got = channel.DecodePcm16(static_cast<int16_t*>(buffer), frames);
        return got ? DWORD(got * format.BytesPerFrame()) : kError;
    }
    // Each thread keeps its own scratch buffer, which grows to the largest request and is then
    // reused.
    thread_local std::vector<float> decoded;
    if (decoded.size() < frames * format.channels) decoded.resize(frames * format.channels);
    size_t got = channel.Decode(decoded.data(), frames);
    if (got == 0) return kError;
    auto* out = static_cast<uint8_t*>(buffer);
    // 8-bit samples are unsigned with silence at 128: 0.0 gives 128, -1.0 gives 0, and 1.0 would
    // give 256 and is clamped to 255.
    for (size_t i = 0; i < got * format.channels; ++i)
        out[i] = uint8_t(std::clamp(std::lrintf(decoded[i] * 128.0f) + 128, 0L, 255L));
    return DWORD(got * format.BytesPerFrame());
}

}  // namespace

DWORD BASS_GetVersion() { return BASS_VERSION_2_2; }

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid) {
    if (freq == 0 || device < -1 || device > 1) return 0;
    // The silent device has to be opened before EnsureOutput, which is otherwise left to provide
    // the output. One that is already open is kept, even for device 0.
    if (device == 0 && !audio::OutputIsOpen()) audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""});
    audio::EnsureOutput();
    return 1;
}

BOOL BASS_SetConfig(DWORD option, DWORD value) {
    switch (option) {
    case BASS_CONFIG_BUFFER:
        // The mixer renders 10 ms at a time, just before they are heard: there is no buffer to size.
        return 1;
    case BASS_CONFIG_MAXVOL:
        // BASS_SetVolume divides by this value, so zero is refused. A new maximum does not rescale
        // the volume already set.
        if (value == 0) return 0;
        maxVolume = value;
        return 1;
    }
    return 0;
}

BOOL BASS_SetVolume(DWORD volume) {
    // Read once, so that the check and the division use the same maximum even if BASS_SetConfig
    // changes it in between. With a maximum of 100, a volume of 50 becomes 0.5.
    DWORD most = maxVolume;
    if (volume > most) return 0;
    audio::SetMasterVolume(float(volume) / float(most));
    return 1;
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
    if (!BassFileArguments(mem, file, offset, length)) return 0;
    constexpr unsigned formats = audio::kMpegAudioFile | audio::kOggVorbisFile | audio::kWaveFile;
    return BassAddChannel(audio::OpenFileDecoder(static_cast<const char*>(file), formats), flags);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq) {
    if (!BassFileArguments(mem, file, offset, length)) return 0;
    auto module = audio::OpenModuleDecoder(static_cast<const char*>(file), freq ? freq : audio::kOutputRate);
    if (!module) return 0;
    module->SetRamping((flags & BASS_MUSIC_RAMP) != 0);
    return BassAddChannel(std::move(module), flags);
}

BOOL BASS_StreamFree(HSTREAM handle) { return FreeOfKind(handle, false); }
BOOL BASS_MusicFree(HMUSIC handle) { return FreeOfKind(handle, true); }

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user) {
    auto channel = ChannelOf(handle);
    if (!channel || type != BASS_SYNC_END || !proc) return 0;
    std::lock_guard lock(audio::AudioMutex());
    // The callback has to pass its own sync handle, which is known only once AddEndSync returns,
    // so both share this cell. The lock spans the registration and the store, so a callback run
    // under the same lock cannot see the initial 0.
    auto id = std::make_shared<HSYNC>(0);
    *id = HSYNC(channel->AddEndSync([=] { proc(*id, handle, 0, user); }));
    return *id;
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info) {
    auto channel = ChannelOf(handle);
    if (!channel || !info) return 0;
    const audio::StreamFormat format = channel->Format();
    info->freq = format.rate;
    info->chans = format.channels;
    // The 8-bit flag follows the channel's real format, so it can be set even if the creation
    // flags lacked it.
    info->flags = channel->Options().apiFlags | (format.bits == 8 ? BASS_SAMPLE_8BITS : 0);
    info->ctype = ChannelType(*channel);
    return 1;
}

HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority) {
    auto channel = ChannelOf(handle);
    if (!channel || type != BASS_FX_PARAMEQ || !(channel->Options().apiFlags & BASS_SAMPLE_FX)) return 0;
    std::lock_guard lock(audio::AudioMutex());
    ForgetEffectsOfFreedChannels();
    auto effect = std::make_shared<audio::ParamEq>();
    // The handle comes first: if the table gives none, the effect is not attached, as nothing
    // could control it later. A new equalizer has 0 dB of gain and changes nothing until its
    // parameters are set.
    HFX fx = Effects().Add(std::make_shared<FxEntry>(FxEntry{channel, effect}));
    if (fx) channel->AddEffect(effect, priority);
    return fx;
}

BOOL BASS_FXGetParameters(HFX handle, void* params) {
    std::lock_guard lock(audio::AudioMutex());
    auto effect = EffectOf(handle);
    if (!effect || !params) return 0;
    audio::ParamEqSettings settings = effect->Settings();
    BASS_DX8_PARAMEQ record{settings.centre, settings.bandwidth, settings.gain};
    // Copied as bytes because params may not be aligned for the record.
    std::memcpy(params, &record, sizeof record);
    return 1;
}

BOOL BASS_FXSetParameters(HFX handle, const void* params) {
    std::lock_guard lock(audio::AudioMutex());
    auto effect = EffectOf(handle);
    if (!effect || !params) return 0;
    BASS_DX8_PARAMEQ record;
    std::memcpy(&record, params, sizeof record);
    // An out-of-range value makes the call fail and leaves the earlier settings in force.
    return effect->SetSettings(audio::ParamEqSettings{record.fCenter, record.fBandwidth, record.fGain});
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
    auto channel = ChannelOf(handle);
    return channel && channel->Play(restart != 0);
}

BOOL BASS_ChannelPause(DWORD handle) {
    auto channel = ChannelOf(handle);
    return channel && channel->Pause();
}

BOOL BASS_ChannelStop(DWORD handle) {
    auto channel = ChannelOf(handle);
    return channel && channel->Stop();
}

QWORD BASS_ChannelGetPosition(DWORD handle) {
    auto channel = ChannelOf(handle);
    return channel ? channel->Position() : kPositionError;
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos) {
    auto channel = ChannelOf(handle);
    return channel && channel->SetPosition(pos);
}

float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos) {
    auto channel = ChannelOf(handle);
    // The error value of BASS_ChannelGetPosition can be passed straight in and comes out as a
    // negative time.
    if (!channel || pos == kPositionError) return -1.0f;
    return float(channel->BytesToSeconds(pos));
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos) {
    auto channel = ChannelOf(handle);
    return channel ? channel->SecondsToBytes(pos) : kPositionError;
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length) {
    auto channel = ChannelOf(handle);
    if (!channel || !buffer) return kError;
    // BASS_DATA_FFT1024 has the top bit set itself, so it must be matched before the next line
    // refuses every other length with that bit.
    if (length == BASS_DATA_FFT1024) return FftData(*channel, static_cast<float*>(buffer));
    if (length & 0x80000000u || !channel->Options().decodeOnly) return kError;
    return SampleData(*channel, buffer, length);
}
