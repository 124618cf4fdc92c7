#pragma once
// The one object through which the player reaches sound: it owns the three engines and routes
// the playback requests to the one whose name is selected ("BASS", "FMOD" or "APOLLO", compared
// exactly). The equalizer, the audio-CD queries and the output volume go to the BASS engine.
// Called from the GUI thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engines/ApolloEngine.h"
#include "engines/BassEngine.h"
#include "engines/FmodEngine.h"

class TCanvas;
class TPanel;

class TMasterEngine {
public:
    // Creates the BASS, FMOD and external-player engines in that order; a failed FMOD set-up throws.
    explicit TMasterEngine(HWND Wnd);
    // Closes the external player when this front started it and hid it.
    ~TMasterEngine();
    TMasterEngine(const TMasterEngine&) = delete;
    TMasterEngine& operator=(const TMasterEngine&) = delete;

    // Records the file and whether it is an audio-CD track whatever engine is selected.
    void Play(const std::string& FileName, int32_t StartPosition, bool Paused);
    void Pause();
    void Resume();
    void Stop();
    // The selected engine's answer, kept in LastState; LastState itself with no engine.
    uint8_t GetState();
    // In ms; 0 with no engine.
    int32_t GetPosition();
    void SetPosition(int32_t Position);
    // Kept; the output-device volume through the BASS engine once an engine is selected (and
    // the FMOD CD volume while FMOD plays a CD track).
    void SetVolume(int32_t Value);

    // With BASS selected only.
    void SetEQBand(int32_t Band, int32_t Gain);
    // The BASS engine's equalizer, whatever engine is selected.
    void EnableEQ();
    void DisableEQ();
    bool EQEnabled() const;
    void SetBassEQBand(int32_t Band, int32_t Gain);
    void ResetEQ() {}

    std::string GetCDID();
    int32_t GetCDTrackCount();
    int32_t GetCDTrackLength(int32_t Track);

    // The analyser: the BASS engine's renderer or the FMOD engine's control; nothing for the
    // external player.
    void SpectrumOn(int Width, int Height);
    void SpectrumOff();
    // The BASS engine takes its canvas with every draw; the FMOD engine's control goes on Panel.
    void SetSpectrumOutput(TCanvas* DC, TPanel* Panel);
    void DrawSpectrum(TCanvas* DC);

    // Stops the engine selected so far and continues its track on the new one, at the same
    // position, paused when it was paused. Selecting "APOLLO" first starts the external player
    // when none runs.
    void SetEngine(const std::string& Name);
    const std::string& GetEngineName() const { return EngineName; }
    void SetApolloPath(const std::string& Path) { ApolloPath = Path; }
    // The external player running now was started hidden for this front (by the plug-in install).
    void AdoptExternalPlayer() { startedPlayer_ = true; }

    uint8_t LastState = 0;
    std::string EngineName;
    std::string ApolloPath;
    std::string FileName;
    int32_t Volume = 0;
    std::string FileKind;  // "CD" for an audio-CD track

private:
    bool IsBass() const { return EngineName == "BASS"; }
    bool IsFmod() const { return EngineName == "FMOD"; }
    bool IsApollo() const { return EngineName == "APOLLO"; }
    void StartExternalPlayer();

    TBass Bass;
    TFmod Fmod;
    TApollo Apollo;
    bool startedPlayer_ = false;  // the external player is ours to close
};
