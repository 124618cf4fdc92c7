/*
 * Plays files and CD tracks through BASS, one channel at a time. Play frees the old channel, opens
 * the new one by file name, attaches the end callback and the sixteen equalizer bands, and only
 * then starts it. The state is 0 for stopped, 1 for playing and 2 for paused, and is shared with
 * the library's callback thread through atomics. Equalizer gains are kept in Gains, apart from the
 * channel's effects, so they outlast both a change of channel and a disabled equalizer.
 */
#include "engines/BassEngine.h"

#include <atomic>
#include <cmath>

#include "engines/CdTrackName.h"
#include "engines/LibraryFailure.h"
#include "engines/spectrum_vis.h"
#include "platform/bass/BassCd.h"
#include "platform/bass/BassWma.h"
#include "platform/win/FileSystem.h"

namespace {

// 44100 samples a second, times 2 channels, times 2 bytes.
constexpr DWORD kCdBytesPerSecond = 176400;

// The play state lives outside the engine: the end-of-channel procedure, which the library
// calls on its own thread, writes it, and only for the channel it belongs to.
std::atomic<uint8_t> BassState{0};
std::atomic<DWORD> BassStateChannel{0};

// The channel check keeps a late end of an earlier channel from marking the current one as
// stopped.
void EndOfChannel(HSYNC, DWORD channel, DWORD, void*) {
    if (channel == BassStateChannel.load()) BassState = 0;
}

}  // namespace

TBass::TBass(HWND Wnd) : Wnd(Wnd) {
    if (BASS_GetVersion() != BASS_VERSION_2_2) EndProcessForLibrary("the BASS library is not version 2.2");
    if (!BASS_Init(1, 44100, 0, Wnd, nullptr)) EndProcessForLibrary("the BASS library did not start");
    BASS_SetConfig(BASS_CONFIG_BUFFER, 50000);
    BASS_SetConfig(BASS_CONFIG_MAXVOL, 1000);
    // A new engine has nothing playing.
    BassStateChannel = 0;
    BassState = 0;
}

TBass::~TBass() = default;

// The handle may belong to a module or a stream, so both calls are made; the one that does not
// match just fails.
void TBass::FreeChannel() {
    BASS_MusicFree(Channel);
    BASS_StreamFree(Channel);
}

HSTREAM TBass::OpenChannel(const std::string& FileName) {
    const char* name = FileName.c_str();
    if (MatchesMask(FileName, "*.mp3") || MatchesMask(FileName, "*.ogg")) {
        HSTREAM stream = BASS_StreamCreateFile(FALSE, name, 0, 0, BASS_SAMPLE_FX);
        if (stream) return stream;
        return BASS_MusicLoad(FALSE, name, 0, 0, BASS_MUSIC_RAMP | BASS_SAMPLE_FX, 0);
    }
    if (MatchesMask(FileName, "*.wma")) return BASS_WMA_StreamCreateFile(FALSE, name, 0, 0, BASS_SAMPLE_FX);
    if (IsCdTrackName(FileName)) {
        int track = CdTrackNumber(FileName);
        // Track numbers start at 1 and the library's at 0, so 0 here means no usable track.
        if (track == 0) return 0;
        return BASS_CD_StreamCreate(0, DWORD(track - 1), BASS_STREAM_AUTOFREE | BASS_SAMPLE_FX);
    }
    return 0;
}

// Effects belong to a channel, so each new one needs its own set. All bands start flat; SetEQBand
// then applies the stored gains, or returns early and leaves them flat while EQOn is false.
void TBass::AddEqualizer() {
    for (int band = 1; band <= 16; ++band) FX[band] = BASS_ChannelSetFX(Channel, BASS_FX_PARAMEQ, 0);
    Param.fGain = 0;
    Param.fBandwidth = kEqBandwidth;
    for (int band = 1; band <= 16; ++band) {
        Param.fCenter = kEqBandCentres[band - 1];
        BASS_FXSetParameters(FX[band], &Param);
    }
    for (int band = 1; band <= 16; ++band) SetEQBand(band, Gains[band]);
}

void TBass::Play(const std::string& FileName, int32_t StartPosition, bool Paused) {
    FreeChannel();
    Channel = OpenChannel(FileName);
    // Set before the end callback is attached, since the callback ignores a channel that is not
    // recorded here.
    BassStateChannel = Channel;
    // Nothing plays when nothing opened: the state says so, and the playlist moves on.
    if (!Channel) {
        BassState = 0;
        return;
    }
    BASS_ChannelSetSync(Channel, BASS_SYNC_END, 0, EndOfChannel, nullptr);
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(Channel, &info);
    if (info.flags & BASS_SAMPLE_8BITS) {
        FreeChannel();
        Channel = 0;
        BassState = 0;
        return;
    }
    AddEqualizer();
    // The state is set before the channel starts, so that an end coming at once is not lost.
    BassState = Paused ? 2 : 1;
    // FALSE continues from the position just set, while TRUE below would restart from the
    // beginning and lose the seek.
    if (StartPosition != 0) {
        SetPosition(StartPosition);
        if (!Paused) BASS_ChannelPlay(Channel, FALSE);
    } else if (!Paused) {
        BASS_ChannelPlay(Channel, TRUE);
    }
}

void TBass::Pause() {
    BASS_ChannelPause(Channel);
    // A stopped channel stays at 0, so pausing after the end does not make it look paused.
    if (BassState != 0) BassState = 2;
}

void TBass::Resume() {
    BASS_ChannelPlay(Channel, FALSE);
    if (BassState != 0) BassState = 1;
}

void TBass::Stop() {
    BASS_ChannelStop(Channel);
    BassState = 0;
}

uint8_t TBass::GetState() { return BassState; }

int32_t TBass::GetPosition() {
    float seconds = BASS_ChannelBytes2Seconds(Channel, BASS_ChannelGetPosition(Channel));
    // Written as a negation so that NaN also gives 0, along with negative values.
    if (!(seconds > 0)) return 0;
    // Whole seconds only: 12.7 s is reported as 12000.
    return int32_t(std::trunc(seconds)) * 1000;
}

void TBass::SetPosition(int32_t Position) {
    BASS_ChannelSetPosition(Channel, BASS_ChannelSeconds2Bytes(Channel, float(Position) / 1000.0f));
}

void TBass::SetVolume(int32_t Value) { BASS_SetVolume(DWORD(Value)); }

void TBass::SetEQBand(int32_t Band, int32_t Gain) {
    if (Band < 1 || Band > 16) return;
    // Stored even while the equalizer is off, so EnableEQ can apply it later.
    Gains[Band] = Gain;
    if (!EQOn) return;
    // Reading first keeps the band's centre and bandwidth, as Param is shared by all bands.
    BASS_FXGetParameters(FX[Band], &Param);
    Param.fGain = float(Gain);
    BASS_FXSetParameters(FX[Band], &Param);
}

void TBass::EnableEQ() {
    // Must be set before the loop, or SetEQBand would return without touching the effects.
    EQOn = true;
    for (int band = 1; band <= 16; ++band) SetEQBand(band, Gains[band]);
}

void TBass::DisableEQ() {
    for (int band = 1; band <= 16; ++band) {
        BASS_FXGetParameters(FX[band], &Param);
        // Written straight to the effect, not through SetEQBand, which would overwrite the gains
        // that EnableEQ restores.
        Param.fGain = 0;
        BASS_FXSetParameters(FX[band], &Param);
    }
    EQOn = false;
}

std::string TBass::GetCDID() {
    const char* id = BASS_CD_GetID(0, BASS_CDID_CDDB);
    return id ? id : "";
}

int32_t TBass::GetCDTrackCount() {
    CDTrackCount = int32_t(BASS_CD_GetTracks(0));
    return CDTrackCount;
}

int32_t TBass::GetCDTrackLength(int32_t Track) {
    // Checked against the count kept by the last GetCDTrackCount, so call that first after a disc
    // change.
    if (Track < 1 || Track > CDTrackCount) return -1;
    DWORD bytes = BASS_CD_GetTrackLength(0, DWORD(Track - 1));
    if (bytes == 0xFFFFFFFF) return -1;  // the disc went away
    // Part seconds are dropped: 2000000 bytes are 11.3 s and give 11000.
    return int32_t(bytes / kCdBytesPerSecond) * 1000;
}

void TBass::SpectrumOn(int Width, int Height) {
    Spectrum = std::make_unique<TSpectrum>(Width, Height);
    Spectrum->DrawMode = 1;
    Spectrum->BarWidth = 3;
    Spectrum->MaxLevel = Height - 2;
    Spectrum->BarFall = 2;
    Spectrum->PeakFall = 1;
}

void TBass::SpectrumOff() { Spectrum.reset(); }

void TBass::DrawSpectrum(TCanvas* DC) {
    // Draws only while playing; paused or stopped, the canvas is left as it is.
    if (BassState != 1 || !Spectrum) return;
    float magnitudes[TSpectrum::kMagnitudes] = {};
    BASS_ChannelGetData(Channel, magnitudes, BASS_DATA_FFT1024);
    Spectrum->Draw(DC, magnitudes, 1, 1);
}
