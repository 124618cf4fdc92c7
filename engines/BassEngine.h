#pragma once
// The engine on the BASS library: files by their name's extension, audio-CD tracks of CD drive
// 0, sixteen equalizer bands on every channel it opens, the output-device volume for every
// engine, the audio-CD queries, and FFT data for its spectrum renderer.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bass/Bass.h"

class TCanvas;
class TSpectrum;

// The sixteen band centres in Hz, band 1 first; each band is 10 semitones wide.
inline constexpr std::array<float, 16> kEqBandCentres = {80,   140,  230,  390,  560,   720,   880,   1200,
                                                         2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000};
inline constexpr float kEqBandwidth = 10.0f;

class TBass {
public:
    // Starts the library; a wrong version or a failed start ends the process with exit code 0.
    explicit TBass(HWND Wnd);
    ~TBass();
    TBass(const TBass&) = delete;
    TBass& operator=(const TBass&) = delete;

    void Play(const std::string& FileName, int32_t StartPosition, bool Paused);
    void Pause();
    void Resume();
    void Stop();
    // 0 stopped or finished, 1 playing, 2 paused.
    uint8_t GetState();
    // Whole seconds, in ms.
    int32_t GetPosition();
    void SetPosition(int32_t Position);
    // The output-device volume, 0..1000.
    void SetVolume(int32_t Value);

    // Band 1..16, gain in dB; heard only while the equalizer is on.
    void SetEQBand(int32_t Band, int32_t Gain);
    void EnableEQ();
    void DisableEQ();
    bool EQEnabled() const { return EQOn; }

    std::string GetCDID();
    int32_t GetCDTrackCount();
    // Track counted from 1; whole seconds in ms; -1 past the kept track count.
    int32_t GetCDTrackLength(int32_t Track);

    // A renderer of the size in bars, replacing any earlier one.
    void SpectrumOn(int Width, int Height);
    void SpectrumOff();
    // While a track plays: the FFT of what is heard, drawn onto DC.
    void DrawSpectrum(TCanvas* DC);
    const TSpectrum* SpectrumRenderer() const { return Spectrum.get(); }

private:
    HSTREAM OpenChannel(const std::string& FileName);
    void AddEqualizer();
    void FreeChannel();

    std::unique_ptr<TSpectrum> Spectrum;
    std::array<HFX, 17> FX{};          // bands 1..16
    std::array<int32_t, 17> Gains{};   // bands 1..16
    bool EQOn = false;
    BASS_DX8_PARAMEQ Param{};
    DWORD Channel = 0;
    HWND Wnd;
    int32_t CDTrackCount = 0;
};
