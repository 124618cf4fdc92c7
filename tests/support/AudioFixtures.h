#pragma once
// Sound files for the tests, generated with Debian's tools (sox, lame, oggenc, ffmpeg) once per
// build tree into <build>/fixtures/audio and shared by every test program.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// One of:
//   "tone560.wav"    3 s, 560 Hz sine at a quarter of full scale, 44.1 kHz stereo 16-bit
//   "tone1k.wav"     3 s, 1 kHz sine at a quarter of full scale, 44.1 kHz stereo 16-bit
//   "tone16k.wav"    3 s, 16 kHz sine at a quarter of full scale, 44.1 kHz stereo 16-bit
//   "second.mp3"     1 s, 440 Hz, lame
//   "second.wav"     1 s, 440 Hz, 44.1 kHz stereo 16-bit
//   "long.mp3"       100 s, 330 Hz, lame
//   "pink.mp3"       3 s of pink noise, lame
//   "chords.mp3"     4 s of C Am F G twice: a sawtooth bass, plucked chords and a little noise, lame
//   "song.ogg"       2 s, oggenc
//   "song.wma"       2 s, FFmpeg's wmav2 encoder
//   "mono22k.wav"    2 s, 22.05 kHz mono 16-bit
//   "eightbit.mp3"   an 8-bit unsigned PCM WAV file, 1 s, under an .mp3 name
//   "song.mod"       a four-channel tracker module of about one second (MakeTrackerModule)
//   "song.xm"        a silent two-channel XM module of 7.68 s (MakeXmModule)
//   "song.s3m"       a silent two-channel S3M module of 7.68 s (MakeS3mModule)
//   "module.mp3"     the same module under an .mp3 name
//   "garbage.mp3"    64 KiB that are no sound at all
// Fails the calling test (and answers an empty path) when a tool is missing.
std::filesystem::path AudioFixture(const std::string& name);

// A ProTracker module: one looping square-wave sample, note C on channel 1, rows rows at
// speed 6 and 125 BPM (0.12 s a row), then the song ends.
std::string MakeTrackerModule(int rows);
// An XM module without instruments: one pattern of rows empty rows (at most 256), speed 6, 125 BPM.
std::string MakeXmModule(int rows);
// An S3M module without instruments: one empty pattern of 64 rows, speed 6, tempo 125.
std::string MakeS3mModule();

// The samples of a 16-bit PCM WAV file, interleaved; empty when it is not one.
struct WavSamples {
    uint32_t rate = 0;
    uint32_t channels = 0;
    std::vector<int16_t> samples;
};
WavSamples ReadWav16(const std::filesystem::path& file);

// The level in dB (full scale 0 dB) of the frequency in channel channel of frames first..first+count.
double ToneLevelDb(const WavSamples& wav, double frequency, size_t first, size_t count, uint32_t channel = 0);

}  // namespace testsupport
