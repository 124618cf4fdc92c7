#pragma once
// Byte builders for hand-made tag and stream fixtures, files made by the encoders at test time, and
// one-line descriptions of what a reader read.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tags/ID3v1.h"
#include "tags/ID3v2.h"
#include "tags/MPEGaudio.h"
#include "tags/OggVorbis.h"
#include "tags/WMAfile.h"

namespace tagfixtures {

std::string Le16(uint32_t value);
std::string Le32(uint32_t value);
std::string Le64(uint64_t value);
std::string Be24(uint32_t value);
std::string Be32(uint32_t value);
std::string Syncsafe(uint32_t value);
std::string Utf16Le(std::u16string_view text);
std::string Utf16Be(std::u16string_view text);

// ID3v1: texts are cut or zero-filled to their slots; comment is the 30 comment bytes.
std::string Id3v1Block(std::string_view title, std::string_view artist, std::string_view album,
                       std::string_view year, std::string_view comment, uint8_t genre);

// ID3v2: a frame of the given version (2, 3 or 4) and a tag around frames, with zero padding.
std::string Id3v2Frame(int version, std::string_view id, std::string_view data, uint8_t formatFlags = 0);
std::string Id3v2Tag(int version, uint8_t flags, std::string_view body, size_t padding = 0);

// MPEG audio: a frame header and frames of a stated length (header and zero bytes).
struct TMpegShape {
    int version = 3;  // 0 MPEG 2.5, 2 MPEG-2, 3 MPEG-1
    int layer = 1;    // 1 layer III, 2 layer II, 3 layer I
    int bitRateIndex = 9;
    int sampleRateIndex = 0;
    int padding = 0;
    int mode = 1;
};
std::string MpegHeader(const TMpegShape& shape);
std::string MpegFrames(const TMpegShape& shape, int count, size_t frameLength);

// Ogg Vorbis: pages, the two first header packets and a whole small file.
std::string OggPage(uint8_t headerType, int64_t granule, uint32_t sequence, std::string_view data,
                    const std::vector<uint8_t>& lacing);
std::vector<uint8_t> Lacing(size_t packetLength);  // of one whole packet
std::string VorbisIdentification(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate);
std::string VorbisComments(std::string_view vendor, const std::vector<std::string>& comments);
// Identification page, comment page, an audio page of audioBytes and a last page at finalGranule.
std::string OggVorbisFile(const std::string& identification, const std::string& comments, size_t audioBytes,
                          int64_t finalGranule);

// ASF: GUIDs from their text form, objects, the header object and its common children.
std::string Guid(std::string_view text);
std::string AsfObject(std::string_view guid, std::string_view body);
std::string AsfHeader(const std::vector<std::string>& objects);
std::string AsfFileProperties(uint32_t maxBitRate);
std::string AsfStreamProperties(uint16_t channels, uint32_t sampleRate, uint32_t averageBytesPerSecond);
std::string AsfContentDescription(std::u16string_view title, std::u16string_view author);
struct TAsfDescriptor {
    std::string name;  // UTF-16LE bytes
    uint16_t type = 0;
    std::string value;  // bytes as stored
};
TAsfDescriptor AsfText(std::u16string_view name, std::u16string_view value);  // zero-terminated strings
std::string AsfExtendedContentDescription(const std::vector<TAsfDescriptor>& descriptors);
// A plausible header (44100 Hz, stereo, 128 kbit/s) with the given tag objects after it.
std::string AsfFile(const std::vector<std::string>& tagObjects, size_t dataBytes = 0);

// Writes bytes into a fresh file of this test process and answers its path.
std::filesystem::path WriteFixtureFile(std::string_view bytes);

// A file made by an encoder: command is a shell line in which {out} stands for the output file; it
// runs once per build tree, and the path of the made file is answered.
std::filesystem::path ToolFixture(const std::string& name, const std::string& command);
// A sine tone made by sox, as a WAV file.
std::filesystem::path SineWav(int sampleRate, int channels, double seconds);

// Every value a reader read, on one line, to compare two reads of the same file.
std::string Describe(const TID3v1& r);
std::string Describe(const TID3v2& r);
std::string Describe(const TMPEGaudio& r);
std::string Describe(const TOggVorbis& r);
std::string Describe(const TWMAfile& r);

}  // namespace tagfixtures
