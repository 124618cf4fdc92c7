/*
 * Plays one sound at a time through FMOD, by one of three routes: CD track, module or stream. Play
 * picks the CD route by the file name and otherwise takes whichever loader accepts the file; the
 * later calls find the route again from Kind, Module and Stream. State holds the last known play
 * state, which Pause and Resume consult and GetState refreshes from the library. The spectrum
 * control lives apart from the sound and is drawn only on request.
 */
#include "engines/FmodEngine.h"

#include <algorithm>
#include <stdexcept>

#include "engines/CdTrackName.h"
#include "engines/LibraryFailure.h"

namespace {

constexpr float kOldestVersion = 3.71f;
constexpr char kCdDrive = 0;
constexpr int kFullVolume = 255;
constexpr float kModuleSeparation = 0.15f;
constexpr signed char kTrue = 1;

void Require(signed char succeeded, const char* failure) {
    if (!succeeded) throw std::runtime_error(failure);
}

// 0..1000 as the library's 0..255: Value x 25 / 98, halves to the even neighbour.
int LibraryVolume(int32_t Value) {
    // Clamping first keeps the result within 0..255: 1000 gives 25000 / 98 = 255, rest 10. 500
    // gives 12500 / 98 = 127, rest 54, which is more than half, so it becomes 128.
    const int scaled = std::clamp(Value, 0, 1000) * 25;
    int level = scaled / 98;
    const int twiceRest = 2 * (scaled % 98);
    if (twiceRest > 98 || (twiceRest == 98 && level % 2 == 1)) ++level;
    return level;
}

}  // namespace

TFmod::TFmod(HWND Wnd) : Spectrum(new TMiniSpectrum(nullptr)) {
    try {
        if (FSOUND_GetVersion() < kOldestVersion) EndProcessForLibrary("the FMOD library is older than 3.71");
        // Output, driver, mixer and window have to be chosen before FSOUND_Init, which starts the
        // library with them.
        Require(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM), "FSOUND_SetOutput failed");
        Require(FSOUND_SetDriver(0), "FSOUND_SetDriver failed");
        Require(FSOUND_SetMixer(FSOUND_MIXER_QUALITY_MMXP6), "FSOUND_SetMixer failed");
        Require(FSOUND_SetHWND(Wnd), "FSOUND_SetHWND failed");
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the spectrum is deleted
        // here.
        delete Spectrum.data();
        throw;
    }
    FSOUND_Init(44100, 128, 0);
    FSOUND_SetVolume(FSOUND_ALL, kFullVolume);
}

TFmod::~TFmod() {
    ReleaseSound();
    delete Spectrum.data();
}

void TFmod::ReleaseSound() {
    if (Module) FMUSIC_FreeSong(Module);
    if (Stream) FSOUND_Stream_Close(Stream);
    // Cleared pointers keep a second call from freeing twice and leave no old route behind for the
    // next file.
    Module = nullptr;
    Stream = nullptr;
}

void TFmod::Play(const std::string& FileName, int32_t StartPosition, bool Paused) {
    // Stop must run before the release and before Kind changes, because it finds the sound to halt
    // through the old Kind and pointers.
    Stop();
    ReleaseSound();
    Kind = IsCdTrackName(FileName) ? "CD" : "";
    if (IsCd()) PlayCdTrack(FileName, StartPosition, Paused);
    else PlayFile(FileName, StartPosition, Paused);
    // The state says at once what was started, so a pause that follows is not lost.
    State = !Started ? 0 : Paused ? 2 : 1;
}

// A start elsewhere than at the beginning, or a paused one, happens muted.
void TFmod::PlayCdTrack(const std::string& FileName, int32_t StartPosition, bool Paused) {
    FSOUND_CD_SetPlayMode(kCdDrive, FSOUND_CD_PLAYONCE);
    const int track = CdTrackNumber(FileName);
    if (StartPosition == 0 && !Paused) {
        Started = FSOUND_CD_Play(kCdDrive, track);
        return;
    }
    FSOUND_CD_SetVolume(kCdDrive, 0);
    Started = FSOUND_CD_Play(kCdDrive, track);
    if (StartPosition != 0) SetPosition(StartPosition);
    if (Paused) PauseSound(true);
    // Level is already on the library's scale, so it ends the muting without another conversion.
    FSOUND_CD_SetVolume(kCdDrive, Level);
}

void TFmod::PlayFile(const std::string& FileName, int32_t StartPosition, bool Paused) {
    // The module loader goes first and a file it refuses is opened as a stream, so at most one
    // pointer is set. With neither, Started is still false from Stop and Play records state 0.
    Module = FMUSIC_LoadSong(FileName.c_str());
    if (!Module) Stream = FSOUND_Stream_Open(FileName.c_str(), FSOUND_NORMAL, 0, 0);
    if (!Module && !Stream) return;
    if (Module) {
        FMUSIC_SetMasterVolume(Module, kFullVolume);
        const int type = FMUSIC_GetType(Module);
        if (type == FMUSIC_TYPE_MOD || type == FMUSIC_TYPE_S3M) FMUSIC_SetPanSeperation(Module, kModuleSeparation);
        Started = FMUSIC_PlaySong(Module);
    } else {
        Channel = FSOUND_Stream_Play(FSOUND_FREE, Stream);
        if (Channel >= 0) FSOUND_SetPan(Channel, FSOUND_STEREOPAN);
        // Channel 0 is a valid channel; only a negative answer means that the stream did not
        // start.
        Started = Channel >= 0;
    }
    if (StartPosition != 0) SetPosition(StartPosition);
    if (Paused) PauseSound(true);
    FSOUND_SetVolume(Channel, kFullVolume);
}

// A module has a pause of its own: the channel calls do not reach it.
void TFmod::PauseSound(bool Paused) {
    const signed char paused = Paused ? kTrue : 0;
    if (IsCd()) FSOUND_CD_SetPaused(kCdDrive, paused);
    else if (Module) FMUSIC_SetPaused(Module, paused);
    else FSOUND_SetPaused(FSOUND_ALL, paused);
}

void TFmod::Pause() {
    // Tests the recorded state without asking the library, so after Stop or a failed start the
    // call does nothing.
    if (State == 0) return;
    PauseSound(true);
    State = 2;
}

void TFmod::Resume() {
    if (State == 0) return;
    PauseSound(false);
    State = 1;
}

void TFmod::Stop() {
    if (IsCd()) FSOUND_CD_Stop(kCdDrive);
    else if (Module) FMUSIC_StopSong(Module);
    else if (Stream) FSOUND_Stream_Stop(Stream);
    // The module or stream stays loaded here; the next Play or the destructor frees it.
    Channel = -1;
    Started = false;
    State = 0;
}

uint8_t TFmod::GetState() {
    bool playing, paused;
    if (IsCd()) {
        playing = FSOUND_CD_GetTrack(kCdDrive) > 0;
        paused = FSOUND_CD_GetPaused(kCdDrive);
    } else if (Module) {
        playing = FMUSIC_IsPlaying(Module);
        paused = FMUSIC_GetPaused(Module);
    } else {
        playing = FSOUND_IsPlaying(Channel);
        paused = FSOUND_GetPaused(Channel);
    }
    // Paused wins over playing, so a sound that reports both gives 2.
    State = paused ? 2 : playing ? 1 : 0;
    return State;
}

int32_t TFmod::GetPosition() {
    // The cap comes before the cast, so a very large unsigned time cannot turn negative.
    if (IsCd()) return int32_t(std::min<unsigned>(FSOUND_CD_GetTrackTime(kCdDrive), INT32_MAX));
    if (Module) return FMUSIC_GetTime(Module);
    return FSOUND_Stream_GetTime(Stream);
}

void TFmod::SetPosition(int32_t Position) {
    // A negative position would become a huge unsigned time, hence the raise to 0.
    if (IsCd()) FSOUND_CD_SetTrackTime(kCdDrive, unsigned(std::max(Position, 0)));
    else if (Stream) FSOUND_Stream_SetTime(Stream, Position);
}

void TFmod::SetVolume(int32_t Value) {
    // Level is kept whichever route is in use, since a later muted CD start restores the volume
    // from it.
    Level = LibraryVolume(Value);
    if (IsCd()) FSOUND_CD_SetVolume(kCdDrive, Level);
    else FSOUND_SetVolume(FSOUND_ALL, Level);
}

void TFmod::SpectrumOn() {
    if (Spectrum) Spectrum->SetEnabled(true);
}

void TFmod::SpectrumOff() {
    if (Spectrum) Spectrum->SetEnabled(false);
}

void TFmod::SetSpectrumParent(TWinControl* Panel) {
    if (!Spectrum) return;
    if (!Panel) {
        // Without a panel it would become a window of its own.
        Spectrum->Hide();
        Spectrum->SetParent(nullptr);
        return;
    }
    Spectrum->SetParent(Panel);
    Spectrum->SetAlign(alClient);
    Spectrum->Show();
    // Attaching to a panel also switches drawing on, without a call to SpectrumOn.
    Spectrum->SetEnabled(true);
    Spectrum->SetStyle(ssBlock);
}

void TFmod::DrawSpectrum() {
    // The control's enabled flag is the switch that SpectrumOn and SpectrumOff set; while it is
    // off, draw requests are ignored.
    if (Spectrum && Spectrum->Enabled()) Spectrum->Draw();
}
