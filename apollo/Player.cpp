/*
 * Plays a file by wrapping a decoder in an audio channel with eight equalizer bands attached. Play
 * chooses between a plug-in's decoder, read through the feeder, and the audio core's own, then
 * Start attaches the bands and starts the channel. An end or a decoder failure may be noticed on
 * another thread, so it is queued to the GUI thread with its track's generation, and Ended drops
 * it if that track is gone.
 */
#include "apollo/Player.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>

#include "platform/audio/Channel.h"
#include "platform/audio/FileDecoder.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/Output.h"
#include "platform/audio/ParamEq.h"
#include "platform/audio/PullDecoder.h"
#include "platform/win/FileSystem.h"

namespace {

constexpr unsigned kAllFileFormats = audio::kMpegAudioFile | audio::kOggVorbisFile | audio::kWaveFile |
                                     audio::kWindowsMediaFile;

// Queued even when the caller is on the GUI thread already, so work runs in a later turn of the
// event loop and what it captures must still be alive then.
void OnGuiThread(std::function<void()> work) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

std::unique_ptr<audio::Decoder> OpenSoundFile(const std::string& file) {
    const std::filesystem::path path = ResolvePath(file);
    if (auto decoder = audio::OpenFileDecoder(path, kAllFileFormats)) return decoder;
    return audio::OpenModuleDecoder(path);
}

int32_t PluginLength(TInputPlugin* plugin, const std::string& file, std::string& title) {
    TInputFileInfo info{};
    if (plugin->Entries()->GetFileInfo(plugin, file.c_str(), 0, &info) != kPluginTrue) return 0;
    // Title is a fixed array filled by the plug-in; ending it here bounds the read below. An empty
    // title leaves the caller's file name in place.
    info.Title[sizeof info.Title - 1] = '\0';
    if (info.Title[0]) title = info.Title;
    return info.Length;
}

}  // namespace

TPlayer::TPlayer(TPluginHost& plugins, std::function<void()> changed)
    : plugins_(plugins), changed_(std::move(changed)) {
    // A decoder that fails stops its track at once, without playing what was read ahead.
    feeder_ = std::make_unique<TDecoderFeeder>(
        [](TInputDecoder* decoder) { OnGuiThread([decoder] { decoder->Entries()->Release(decoder); }); },
        [this] {
            // Read on the playback thread, hence the atomic playing_ and not generation_, which
            // the GUI thread changes without a lock.
            const uint64_t generation = playing_.load();
            OnGuiThread([this, generation] { Ended(generation); });
        });
    for (size_t band = 0; band < bands_.size(); ++band) {
        bands_[band] = std::make_shared<audio::ParamEq>();
        bands_[band]->SetSettings({kEqualizerCentres[band], 12.0f, 0.0f});
    }
    audio::EnsureOutput();
    audio::SetMasterVolume(1.0f);
}

TPlayer::~TPlayer() {
    // The channel goes first, because its pull decoder holds a plain pointer to the feeder.
    FreeChannel();
    feeder_->Stop();
    // A decoder call may be showing a message box on this thread; let it finish.
    while (feeder_->InCall()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    feeder_.reset();
    QCoreApplication::sendPostedEvents();  // the queued releases
}

bool TPlayer::Play(const std::string& file) {
    Stop();
    // The track's generation is set before its decoder is fed: a decoder that fails at once
    // must stop this track, not the one before.
    const uint64_t generation = ++generation_;
    playing_ = generation;
    TTrack track;
    track.file = file;
    track.title = ExtractFileName(file);
    track.plugin = plugins_.Claimant(file);
    std::unique_ptr<audio::Decoder> decoder;
    if (track.plugin) {
        TInputDecoder* input = track.plugin->Entries()->OpenFile(track.plugin, file.c_str());
        // The previous track is already stopped here, so a failed open leaves the player empty.
        if (!input) return false;
        track.lengthMs = PluginLength(track.plugin, file, track.title);
        feeder_->Start(input);
        TDecoderFeeder* feeder = feeder_.get();
        decoder = audio::MakePullDecoder({[feeder] { return feeder->Pull(); },
                                          [feeder](uint64_t frame) {
                                              // Frames to the nearest millisecond at 44100 Hz:
                                              // frame 22 gives 44050 / 44100 = 0, frame 23 gives
                                              // 45050 / 44100 = 1.
                                              feeder->Seek(static_cast<uint32_t>((frame * 1000 + 22050) / 44100));
                                              return true;
                                          }});
    } else {
        decoder = OpenSoundFile(file);
        if (!decoder) return false;
    }
    // Set before Start, so that the Stop after a failed start also stops the feeder.
    fromPlugin_ = track.plugin != nullptr;
    track_ = std::move(track);
    if (Start(std::move(decoder), generation)) return true;
    Stop();
    return false;
}

bool TPlayer::Start(std::unique_ptr<audio::Decoder> decoder, uint64_t generation) {
    audio::EnsureOutput();
    auto channel = std::make_shared<audio::Channel>(std::move(decoder), audio::ChannelOptions{});
    // The bands outlive each channel, so the gains carry over from track to track.
    for (const auto& band : bands_) channel->AddEffect(band, 0);
    channel->AddEndSync([this, generation] { OnGuiThread([this, generation] { Ended(generation); }); });
    for (const auto& band : bands_) band->Reset();
    channelHandle_ = audio::AddChannel(channel);
    if (!channelHandle_) return false;
    channel_ = channel;
    return channel_->Play(true);
}

void TPlayer::FreeChannel() {
    // Makes queued ends of the old track stale. The first track has generation 2; stopping it
    // makes 3 and the next Play 4, so a late Ended(2) returns at once.
    ++generation_;
    if (channelHandle_) audio::FreeChannel(channelHandle_);
    channelHandle_ = 0;
    channel_.reset();
}

void TPlayer::Stop() {
    FreeChannel();
    if (fromPlugin_) feeder_->Stop();
    fromPlugin_ = false;
    track_ = TTrack{};
}

// A track that reached its end, or whose decoder failed, stops.
void TPlayer::Ended(uint64_t generation) {
    if (generation != generation_) return;
    Stop();
    // Only this path reports a change; callers of Stop get no call.
    if (changed_) changed_();
}

void TPlayer::TogglePause() {
    if (!channel_) return;
    if (channel_->State() == audio::ChannelState::Playing) channel_->Pause();
    else if (channel_->State() == audio::ChannelState::Paused) channel_->Play(false);
}

void TPlayer::Seek(uint32_t ms) {
    if (!channel_) return;
    channel_->SetPosition(channel_->SecondsToBytes(ms / 1000.0));
}

uint8_t TPlayer::State() const {
    if (!channel_) return kStopped;
    switch (channel_->State()) {
    case audio::ChannelState::Playing: return kPlaying;
    case audio::ChannelState::Paused: return kPaused;
    case audio::ChannelState::Stopped: return kStopped;
    }
    return kStopped;
}

uint32_t TPlayer::PositionMs() const {
    if (!channel_) return 0;
    // The feeder counts the bytes taken from the plug-in's decoder, from the last seek on.
    if (fromPlugin_) return feeder_->PositionMs();
    return static_cast<uint32_t>(channel_->BytesToSeconds(channel_->Position()) * 1000.0);
}

void TPlayer::SetVolume(int64_t volume) {
    // Out-of-range volumes are clamped, not refused: 33000 gives gain 0.5, 70000 gives 1.0.
    volume_ = std::clamp<int64_t>(volume, 0, kMaxVolume);
    audio::SetMasterVolume(static_cast<float>(volume_) / static_cast<float>(kMaxVolume));
}

void TPlayer::SetEqualizer(const std::array<int, kEqualizerBands>& gains) {
    for (size_t band = 0; band < gains.size(); ++band) {
        // The clamped gain is what Equalizer returns later: 20 is kept as 15.
        gains_[band] = std::clamp(gains[band], -15, 15);
        bands_[band]->SetSettings({kEqualizerCentres[band], 12.0f, static_cast<float>(gains_[band])});
    }
}
