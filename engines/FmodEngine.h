#pragma once
// The engine on the FMOD library: audio-CD tracks of CD drive 0 through its CD calls, tracker
// modules through its music calls and every other file as a stream, with its own analyser
// control. The equalizer, the CD listing and the device volume stay with the BASS engine.
#include <QPointer>
#include <cstdint>
#include <string>

#include "engines/spectrum.h"
#include "platform/fmod/Fmod.h"

class TFmod {
public:
    // Creates the analyser control and starts the library: a version older than 3.71 ends the
    // process with exit code 0; a set-up call that fails throws std::runtime_error naming it
    // ("FSOUND_SetOutput failed").
    explicit TFmod(HWND Wnd);
    ~TFmod();
    TFmod(const TFmod&) = delete;
    TFmod& operator=(const TFmod&) = delete;

    void Play(const std::string& FileName, int32_t StartPosition, bool Paused);
    void Pause();
    void Resume();
    void Stop();
    // 0 stopped or finished, 1 playing, 2 paused, as the library says now.
    uint8_t GetState();
    // In ms.
    int32_t GetPosition();
    // No effect on a module.
    void SetPosition(int32_t Position);
    // Value 0..1000 as the library's 0..255 (Value x 25 / 98, halves to even): the CD volume
    // while a CD track is current, else the volume of every channel.
    void SetVolume(int32_t Value);

    void SpectrumOn();
    void SpectrumOff();
    // Places the analyser control on Panel, filling it, enabled, in blocks.
    void SetSpectrumParent(TWinControl* Panel);
    // Draws the analyser control while it is enabled.
    void DrawSpectrum();
    TMiniSpectrum* Analyser() const { return Spectrum; }

private:
    bool IsCd() const { return Kind == "CD"; }
    void PlayCdTrack(const std::string& FileName, int32_t StartPosition, bool Paused);
    void PlayFile(const std::string& FileName, int32_t StartPosition, bool Paused);
    void ReleaseSound();
    // The library's pause or resume of the current sound.
    void PauseSound(bool Paused);

    uint8_t State = 0;
    std::string Kind;  // "CD" for an audio-CD track
    FMUSIC_MODULE* Module = nullptr;
    FSOUND_STREAM* Stream = nullptr;
    int Channel = -1;
    bool Started = false;
    // Created without an owner; the panel it is placed on may delete it first.
    QPointer<TMiniSpectrum> Spectrum;
    int Level = 255;  // the library volume of the last SetVolume, restored after a muted CD start
};
