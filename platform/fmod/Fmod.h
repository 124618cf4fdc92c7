#pragma once
// The sound-library calls the FMOD engine makes, over the audio core and its one output device
// (shared with the other sound API: starting this library opens no second device). Streams play
// on numbered channels; tracker modules and CD tracks have calls of their own; the FFT unit
// analyses what these calls play. Booleans are signed chars: 0 false, any other value true.
// Every call comes from the GUI thread.
#include "platform/win/Messages.h"

#include <cstdint>

struct FSOUND_STREAM;
struct FMUSIC_MODULE;
struct FSOUND_DSPUNIT;

// Output types.
inline constexpr int FSOUND_OUTPUT_NOSOUND = 0;  // the silent device
inline constexpr int FSOUND_OUTPUT_WINMM = 1;    // the device SORVEK_AUDIO_OUTPUT chooses

// Mixer types: all mix alike (in float); the highest is this one.
inline constexpr int FSOUND_MIXER_QUALITY_MMXP6 = 7;

// Channel numbers standing for more than one channel, and the pan of a stereo sound heard as it is.
inline constexpr int FSOUND_FREE = -1;
inline constexpr int FSOUND_ALL = -3;
inline constexpr int FSOUND_STEREOPAN = -1;

// Stream mode: 16-bit signed mono. Format bits describe raw PCM only; files carry their own.
inline constexpr unsigned FSOUND_NORMAL = 0x130;

inline constexpr signed char FSOUND_CD_PLAYONCE = 1;

inline constexpr int FMUSIC_TYPE_NONE = 0;
inline constexpr int FMUSIC_TYPE_MOD = 1;
inline constexpr int FMUSIC_TYPE_S3M = 2;
inline constexpr int FMUSIC_TYPE_XM = 3;
inline constexpr int FMUSIC_TYPE_IT = 4;

// Magnitudes of FSOUND_DSP_GetSpectrum: 0 Hz up to half the mix rate.
inline constexpr int FSOUND_SPECTRUM_SIZE = 512;

// 3.75.
float FSOUND_GetVersion();
// The set-up before FSOUND_Init; each fails on a value it does not know.
signed char FSOUND_SetOutput(int outputType);
// Driver 0, the output device, is the only one.
signed char FSOUND_SetDriver(int driver);
signed char FSOUND_SetMixer(int mixer);
signed char FSOUND_SetHWND(HWND window);
// Starts the output chosen by FSOUND_SetOutput unless one runs; channels 0..maxChannels - 1
// (at most 4095). Starting again keeps what plays; the channel count only grows.
signed char FSOUND_Init(int mixRate, int maxChannels, unsigned flags);

// Channel calls take a channel answered by FSOUND_Stream_Play; it fails once its stream stopped,
// ended or was closed. FSOUND_ALL reaches every channel in use.
// Volume 0..255 (255 when a stream starts).
signed char FSOUND_SetVolume(int channel, int volume);
// 0 left, 128 the middle (where a stream starts: half the level on each side), 255 right, or
// FSOUND_STEREOPAN: both sides at full level.
signed char FSOUND_SetPan(int channel, int pan);
signed char FSOUND_SetPaused(int channel, signed char paused);
signed char FSOUND_GetPaused(int channel);
// True while the channel plays, paused or not.
signed char FSOUND_IsPlaying(int channel);

// Files are opened by their content (MPEG audio, Ogg Vorbis, WAV, WMA); offset and length 0 for
// the whole file. Null when none of them.
FSOUND_STREAM* FSOUND_Stream_Open(const char* name, unsigned mode, int offset, int length);
// Channel FSOUND_FREE: the lowest free one. Plays from where the stream stands (from the start
// after its end); answers the channel, or -1.
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
// Stops and goes back to the start; the channel is given up.
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
// Milliseconds from the start; 0 for no stream.
int FSOUND_Stream_GetTime(FSOUND_STREAM* stream);
signed char FSOUND_Stream_SetTime(FSOUND_STREAM* stream, int ms);

// MOD, S3M, XM and IT files, known by their signatures whatever their names; null for any other.
// A module plays once.
FMUSIC_MODULE* FMUSIC_LoadSong(const char* name);
signed char FMUSIC_FreeSong(FMUSIC_MODULE* module);
// From the start.
signed char FMUSIC_PlaySong(FMUSIC_MODULE* module);
signed char FMUSIC_StopSong(FMUSIC_MODULE* module);
// FMUSIC_TYPE_MOD to FMUSIC_TYPE_IT; FMUSIC_TYPE_NONE for no module.
int FMUSIC_GetType(FMUSIC_MODULE* module);
// 0..256 (256 when loaded).
signed char FMUSIC_SetMasterVolume(FMUSIC_MODULE* module, int volume);
// 0.0 mono up to 1.0, the module's own stereo (1.0 when loaded).
signed char FMUSIC_SetPanSeperation(FMUSIC_MODULE* module, float separation);
signed char FMUSIC_SetPaused(FMUSIC_MODULE* module, signed char paused);
signed char FMUSIC_GetPaused(FMUSIC_MODULE* module);
// True from FMUSIC_PlaySong until it is stopped or has ended, paused or not.
signed char FMUSIC_IsPlaying(FMUSIC_MODULE* module);
// Milliseconds played.
int FMUSIC_GetTime(FMUSIC_MODULE* module);

// CD calls: drive 0 is the last CD drive of the drive map (the one the player's CD root names);
// a letter names that drive. Tracks count from 1 and are heard through the output like the rest.
// FSOUND_CD_PLAYONCE (a track plays once, then the drive stops) is the only mode.
signed char FSOUND_CD_SetPlayMode(char drive, signed char mode);
signed char FSOUND_CD_Play(char drive, int track);
signed char FSOUND_CD_Stop(char drive);
signed char FSOUND_CD_SetPaused(char drive, signed char paused);
// True while a track is loaded and paused.
signed char FSOUND_CD_GetPaused(char drive);
// The track loaded (playing or paused), 0 for none.
int FSOUND_CD_GetTrack(char drive);
// Milliseconds into the loaded track.
unsigned FSOUND_CD_GetTrackTime(char drive);
signed char FSOUND_CD_SetTrackTime(char drive, unsigned ms);
// 0..255 (255 at first); the drive keeps it for later tracks.
signed char FSOUND_CD_SetVolume(char drive, int volume);

FSOUND_DSPUNIT* FSOUND_DSP_GetFFTUnit();
signed char FSOUND_DSP_SetActive(FSOUND_DSPUNIT* unit, signed char active);
// FSOUND_SPECTRUM_SIZE magnitudes (about 1.0 for a full-scale sine) of the last 1024 samples
// that the streams, modules and CD tracks of these calls played, valid until the next call;
// null while the FFT unit is inactive.
float* FSOUND_DSP_GetSpectrum();
