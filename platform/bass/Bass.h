#pragma once
// The sound-library calls the BASS engine makes, over the audio core: one output device shared
// with the other sound API, byte positions in each channel's own format, end syncs called on the
// mixer thread, and handles that fail cleanly once their channel is gone.
#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <cstdint>

using QWORD = uint64_t;
using HSTREAM = DWORD;
using HMUSIC = DWORD;
using HSYNC = DWORD;
using HFX = DWORD;

inline constexpr DWORD BASS_VERSION_2_2 = 0x00020002;

// Creation flags.
inline constexpr DWORD BASS_SAMPLE_8BITS = 0x1;
inline constexpr DWORD BASS_SAMPLE_FX = 0x80;
inline constexpr DWORD BASS_MUSIC_RAMP = 0x200;
inline constexpr DWORD BASS_STREAM_AUTOFREE = 0x40000;
inline constexpr DWORD BASS_STREAM_DECODE = 0x200000;
inline constexpr DWORD BASS_MUSIC_DECODE = BASS_STREAM_DECODE;

// BASS_SetConfig options.
inline constexpr DWORD BASS_CONFIG_BUFFER = 0;
inline constexpr DWORD BASS_CONFIG_MAXVOL = 3;

inline constexpr DWORD BASS_SYNC_END = 2;
inline constexpr DWORD BASS_FX_PARAMEQ = 7;
inline constexpr DWORD BASS_DATA_FFT1024 = 0x80000002;

// Channel types of BASS_CHANNELINFO.
inline constexpr DWORD BASS_CTYPE_STREAM = 0x10000;
inline constexpr DWORD BASS_CTYPE_STREAM_OGG = 0x10002;
inline constexpr DWORD BASS_CTYPE_STREAM_MP3 = 0x10005;
inline constexpr DWORD BASS_CTYPE_STREAM_CD = 0x10200;
inline constexpr DWORD BASS_CTYPE_STREAM_WMA = 0x10300;
inline constexpr DWORD BASS_CTYPE_STREAM_WAV = 0x40000;
inline constexpr DWORD BASS_CTYPE_MUSIC_MOD = 0x20000;
inline constexpr DWORD BASS_CTYPE_MUSIC_S3M = 0x20002;
inline constexpr DWORD BASS_CTYPE_MUSIC_XM = 0x20003;
inline constexpr DWORD BASS_CTYPE_MUSIC_IT = 0x20004;

struct BASS_CHANNELINFO {
    DWORD freq;
    DWORD chans;
    DWORD flags;  // the creation flags, with BASS_SAMPLE_8BITS for 8-bit samples
    DWORD ctype;
};

struct BASS_DX8_PARAMEQ {
    float fCenter;     // Hz, 80..16000
    float fBandwidth;  // semitones, 1..36
    float fGain;       // dB, -15..15
};

using SYNCPROC = void(HSYNC handle, DWORD channel, DWORD data, void* user);

DWORD BASS_GetVersion();
// Device -1 or 1: the output SORVEK_AUDIO_OUTPUT chooses; 0: the silent device. Starting again
// while the output runs succeeds and keeps it.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* dsguid);
BOOL BASS_SetConfig(DWORD option, DWORD value);
// The output volume, 0..BASS_CONFIG_MAXVOL (100 unless set).
BOOL BASS_SetVolume(DWORD volume);

// Files are opened by their content (mem must be 0; offset and length 0 for the whole file).
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
// freq 0: the output rate.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq);
// Each frees only its own kind.
BOOL BASS_StreamFree(HSTREAM handle);
BOOL BASS_MusicFree(HMUSIC handle);

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC* proc, void* user);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
// Needs a channel made with BASS_SAMPLE_FX.
HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority);
BOOL BASS_FXGetParameters(HFX handle, void* params);
BOOL BASS_FXSetParameters(HFX handle, const void* params);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
// (QWORD)-1 for an unknown handle.
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
// A negative value for an unknown handle.
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float pos);
// BASS_DATA_FFT1024: 512 magnitudes of the last 1024 samples heard (decoded, for a decoding
// channel). Otherwise, for a decoding channel only, length bytes of samples in its format.
// Answers the bytes taken from the channel, (DWORD)-1 on error or at the end.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
