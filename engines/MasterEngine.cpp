/*
 * Forwards each playback request to the engine whose name equals EngineName; under a name that
 * matches none, requests fall through without effect. Play and SetVolume also record the file, its
 * kind and the volume here, because SetEngine needs them to carry a running track over to the next
 * engine. The APOLLO engine stands for a separate program, found by its window class, which this
 * code starts, hides and closes itself.
 */
#include "engines/MasterEngine.h"

#include <chrono>
#include <thread>

#include "engines/CdTrackName.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/Shell.h"
#include "platform/win/WindowBus.h"

namespace {

// The external player's volume scale against the engine front's 0..1000.
constexpr int32_t kApolloVolumeFactor = 66;
constexpr auto kPlayerStartWait = std::chrono::seconds(5);

HWND ExternalPlayerWindow() { return FindWindow(kApolloMainWindowClass, nullptr); }

}  // namespace

// Members are built in declaration order, so when Fmod throws, Bass is destroyed again and the
// destructor below does not run.
TMasterEngine::TMasterEngine(HWND Wnd) : Bass(Wnd), Fmod(Wnd) {}

// A hidden player would outlive us unseen; one the user started is left alone.
TMasterEngine::~TMasterEngine() {
    if (!startedPlayer_) return;
    if (HWND window = ExternalPlayerWindow(); window != kNoWindow) PostMessage(window, WM_CLOSE, 0, 0);
}

void TMasterEngine::Play(const std::string& Name, int32_t StartPosition, bool Paused) {
    FileName = Name;
    FileKind = IsCdTrackName(Name) ? "CD" : "";
    if (IsBass()) Bass.Play(Name, StartPosition, Paused);
    else if (IsFmod()) Fmod.Play(Name, StartPosition, Paused);
    else if (IsApollo()) Apollo.Play(Name, StartPosition, Paused);
}

void TMasterEngine::Pause() {
    if (IsBass()) Bass.Pause();
    else if (IsFmod()) Fmod.Pause();
    else if (IsApollo()) Apollo.Pause();
}

void TMasterEngine::Resume() {
    if (IsBass()) Bass.Resume();
    else if (IsFmod()) Fmod.Resume();
    else if (IsApollo()) Apollo.Resume();
}

void TMasterEngine::Stop() {
    if (IsBass()) Bass.Stop();
    else if (IsFmod()) Fmod.Stop();
    else if (IsApollo()) Apollo.Stop();
}

uint8_t TMasterEngine::GetState() {
    if (IsBass()) LastState = Bass.GetState();
    else if (IsFmod()) LastState = Fmod.GetState();
    else if (IsApollo()) LastState = uint8_t(Apollo.GetState() & 0xFF);
    return LastState;
}

int32_t TMasterEngine::GetPosition() {
    if (IsBass()) return Bass.GetPosition();
    if (IsFmod()) return Fmod.GetPosition();
    if (IsApollo()) return Apollo.GetPosition();
    return 0;
}

void TMasterEngine::SetPosition(int32_t Position) {
    if (IsBass()) Bass.SetPosition(Position);
    else if (IsFmod()) Fmod.SetPosition(Position);
    else if (IsApollo()) Apollo.SetPosition(Position);
}

// The device volume already covers FMOD's streams and modules; setting their channels too would
// lower them twice.
void TMasterEngine::SetVolume(int32_t Value) {
    Volume = Value;
    if (IsBass()) {
        Bass.SetVolume(Value);
    } else if (IsFmod()) {
        if (FileKind == "CD") Fmod.SetVolume(Value);
        Bass.SetVolume(Value);
    } else if (IsApollo()) {
        // The device volume cannot reach another program's sound: the player gets it too.
        Bass.SetVolume(Value);
        // For example, 500 becomes 500 x 66 = 33000.
        Apollo.SetVolume(Value * kApolloVolumeFactor);
    }
}

// With FMOD or APOLLO selected the gain is dropped, not stored; SetBassEQBand reaches BASS
// regardless.
void TMasterEngine::SetEQBand(int32_t Band, int32_t Gain) {
    if (IsBass()) Bass.SetEQBand(Band, Gain);
}

// The user's equalizer choice is kept by the BASS engine whatever engine plays, so it is
// saved and comes back with BASS.
void TMasterEngine::EnableEQ() { Bass.EnableEQ(); }
void TMasterEngine::DisableEQ() { Bass.DisableEQ(); }
bool TMasterEngine::EQEnabled() const { return Bass.EQEnabled(); }

void TMasterEngine::SetBassEQBand(int32_t Band, int32_t Gain) { Bass.SetEQBand(Band, Gain); }

std::string TMasterEngine::GetCDID() { return Bass.GetCDID(); }
int32_t TMasterEngine::GetCDTrackCount() { return Bass.GetCDTrackCount(); }
int32_t TMasterEngine::GetCDTrackLength(int32_t Track) { return Bass.GetCDTrackLength(Track); }

void TMasterEngine::SpectrumOn(int Width, int Height) {
    if (IsBass()) Bass.SpectrumOn(Width, Height);
    else if (IsFmod()) Fmod.SpectrumOn();
}

void TMasterEngine::SpectrumOff() {
    if (IsBass()) Bass.SpectrumOff();
    else if (IsFmod()) Fmod.SpectrumOff();
}

void TMasterEngine::SetSpectrumOutput(TCanvas* DC, TPanel* Panel) {
    if (IsFmod()) Fmod.SetSpectrumParent(Panel);
}

void TMasterEngine::DrawSpectrum(TCanvas* DC) {
    if (IsBass()) Bass.DrawSpectrum(DC);
    else if (IsFmod()) Fmod.DrawSpectrum();
}

void TMasterEngine::StartExternalPlayer() {
    if (ExternalPlayerWindow() == kNoWindow && !ApolloPath.empty() &&
        StartProgramFile(ApolloPath, {}, SW_SHOWMINIMIZED)) {
        // Set before the wait, so a player whose window appears only after the five seconds is
        // still closed at the end.
        startedPlayer_ = true;
        const auto until = std::chrono::steady_clock::now() + kPlayerStartWait;
        while (ExternalPlayerWindow() == kNoWindow && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Looked up again, as the wait may have timed out; a player the user started is hidden here
    // too, but not marked as ours.
    HWND window = ExternalPlayerWindow();
    if (window != kNoWindow) ShowWindow(window, SW_HIDE);
}

// The player starts first because that can block for seconds while the old engine plays on; the
// position is read afterwards and so is current. Position and state must be read before Stop, and
// EngineName changes only after it, or Stop would reach the new engine.
void TMasterEngine::SetEngine(const std::string& Name) {
    if (Name == EngineName) return;
    if (Name == "APOLLO") StartExternalPlayer();
    const int32_t position = GetPosition();
    const uint8_t state = GetState();
    Stop();
    EngineName = Name;
    // Volume changes made under another engine never reached the player, so it gets the kept value
    // before it plays.
    if (IsApollo()) Apollo.SetVolume(Volume * kApolloVolumeFactor);
    if (state != 0) Play(FileName, position, state == 2);
}
