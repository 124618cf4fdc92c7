/*
 * Builds tag and stream bytes by hand, makes encoder fixtures through shell commands, and turns a
 * reader's results into one comparable line of text. The byte builders are layered: integer and
 * text encoders at the bottom, then frames, pages and objects that add lengths and counts, then
 * whole tags and files. WriteFixtureFile puts such bytes on disk under a new name each time, while
 * ToolFixture keeps one file per name in the build tree and makes it only when it is absent.
 */
#include "tests/tags/TagFixtures.h"

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "tests/support/TestSupport.h"

namespace tagfixtures {

namespace {

// Bits above the requested count are dropped. The loop takes the lowest byte first, so 0x0102 in
// two bytes gives 02 01, or 01 02 when bigEndian fills the string from its end.
std::string Bytes(uint64_t value, int count, bool bigEndian) {
    std::string out(static_cast<size_t>(count), '\0');
    for (int i = 0; i < count; ++i) {
        const auto byte = static_cast<char>((value >> (8 * i)) & 0xFF);
        out[static_cast<size_t>(bigEndian ? count - 1 - i : i)] = byte;
    }
    return out;
}

// Exactly length bytes come out: with 4, "19995" becomes "1999" and "99" gains two zero bytes. A
// text that fills its slot has no terminating zero.
std::string Slot(std::string_view text, size_t length) {
    std::string out(text.substr(0, length));
    out.resize(length, '\0');
    return out;
}

}  // namespace

std::string Le16(uint32_t value) { return Bytes(value, 2, false); }
std::string Le32(uint32_t value) { return Bytes(value, 4, false); }
std::string Le64(uint64_t value) { return Bytes(value, 8, false); }
std::string Be24(uint32_t value) { return Bytes(value, 3, true); }
std::string Be32(uint32_t value) { return Bytes(value, 4, true); }

// Seven bits go into each byte with the top bit clear, so 257 becomes 00 00 02 01. Four bytes hold
// 28 bits, so the size must stay below 2^28.
std::string Syncsafe(uint32_t value) {
    return std::string{static_cast<char>((value >> 21) & 0x7F), static_cast<char>((value >> 14) & 0x7F),
                       static_cast<char>((value >> 7) & 0x7F), static_cast<char>(value & 0x7F)};
}

std::string Utf16Le(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) out += Le16(unit);
    return out;
}

std::string Utf16Be(std::u16string_view text) {
    std::string out;
    for (char16_t unit : text) out += Bytes(unit, 2, true);
    return out;
}

std::string Id3v1Block(std::string_view title, std::string_view artist, std::string_view album,
                       std::string_view year, std::string_view comment, uint8_t genre) {
    // The slots add up to 3 + 30 + 30 + 30 + 4 + 30 + 1, so the block is 128 bytes whatever the
    // texts are.
    return "TAG" + Slot(title, 30) + Slot(artist, 30) + Slot(album, 30) + Slot(year, 4) + Slot(comment, 30) +
           static_cast<char>(genre);
}

std::string Id3v2Frame(int version, std::string_view id, std::string_view data, uint8_t formatFlags) {
    const auto size = static_cast<uint32_t>(data.size());
    // Version 2 frames have a three-byte size and no flag bytes, so formatFlags has no effect
    // here.
    if (version == 2) return std::string(id) + Be24(size) + std::string(data);
    // Only version 4 uses the syncsafe form. The two differ from 128 bytes on: 200 is 00 00 00 C8
    // in version 3 and 00 00 01 48 in version 4.
    const std::string sizeBytes = version == 4 ? Syncsafe(size) : Be32(size);
    return std::string(id) + sizeBytes + '\0' + static_cast<char>(formatFlags) + std::string(data);
}

std::string Id3v2Tag(int version, uint8_t flags, std::string_view body, size_t padding) {
    // The stored size counts frames and padding but not the ten header bytes: a body of 20 with
    // padding 10 stores 30 in a tag of 40 bytes.
    const auto size = static_cast<uint32_t>(body.size() + padding);
    return std::string("ID3") + static_cast<char>(version) + '\0' + static_cast<char>(flags) + Syncsafe(size) +
           std::string(body) + std::string(padding, '\0');
}

// The fields are shifted into place without masks, so each must fit its bit width or it spills
// into its neighbour. The default shape gives FF FB 90 40.
std::string MpegHeader(const TMpegShape& s) {
    return std::string{'\xFF', static_cast<char>(0xE0 | s.version << 3 | s.layer << 1 | 1),
                       static_cast<char>(s.bitRateIndex << 4 | s.sampleRateIndex << 2 | s.padding << 1),
                       static_cast<char>(s.mode << 6)};
}

std::string MpegFrames(const TMpegShape& shape, int count, size_t frameLength) {
    std::string frame = MpegHeader(shape);
    // The length is not derived from the shape, so the caller must pass the one the header implies
    // if a reader is to find the next frame.
    frame.resize(frameLength, '\0');
    std::string out;
    for (int i = 0; i < count; ++i) out += frame;
    return out;
}

// Lays out 27 fixed header bytes, the lacing table and the data. The lacing values should add up
// to data.size(), since a reader finds the next page from them. The serial number is the same on
// every page, which makes them one logical stream.
std::string OggPage(uint8_t headerType, int64_t granule, uint32_t sequence, std::string_view data,
                    const std::vector<uint8_t>& lacing) {
    std::string page = "OggS";
    page += '\0';
    page += static_cast<char>(headerType);
    page += Le64(static_cast<uint64_t>(granule)) + Le32(0x50524F53) + Le32(sequence) + Le32(0);
    // The count is one byte, so a page takes at most 255 lacing values, and one whole packet has
    // to stay at or below 254 * 255 + 254 = 65024 bytes.
    page += static_cast<char>(lacing.size());
    for (uint8_t l : lacing) page += static_cast<char>(l);
    return page + std::string(data);
}

// A value below 255 ends the packet, so the remainder is added even when it is zero: 600 gives
// 255, 255, 90, while 510 gives 255, 255, 0 and an empty packet a single 0.
std::vector<uint8_t> Lacing(size_t packetLength) {
    std::vector<uint8_t> lacing(packetLength / 255, 255);
    lacing.push_back(static_cast<uint8_t>(packetLength % 255));
    return lacing;
}

std::string VorbisIdentification(uint8_t channels, uint32_t sampleRate, int32_t nominalBitRate) {
    return std::string("\x01vorbis") + Le32(0) + static_cast<char>(channels) + Le32(sampleRate) + Le32(0) +
           Le32(static_cast<uint32_t>(nominalBitRate)) + Le32(0) + '\xB8' + '\x01';
}

std::string VorbisComments(std::string_view vendor, const std::vector<std::string>& comments) {
    std::string packet = "\x03vorbis" + Le32(static_cast<uint32_t>(vendor.size())) + std::string(vendor) +
                         Le32(static_cast<uint32_t>(comments.size()));
    for (const auto& c : comments) packet += Le32(static_cast<uint32_t>(c.size())) + c;
    return packet + '\x01';
}

std::string OggVorbisFile(const std::string& identification, const std::string& comments, size_t audioBytes,
                          int64_t finalGranule) {
    const std::string setup = "\x05vorbis-setup";
    // The comment and setup packets share the second page, so their lacing tables are joined. With
    // 300 comment bytes and the 13 of setup it reads 255, 45, 13, and the 45 marks where the
    // comments end.
    std::vector<uint8_t> lacing = Lacing(comments.size());
    for (uint8_t l : Lacing(setup.size())) lacing.push_back(l);
    std::string audio(audioBytes, 'a');
    // The audio page carries half the final granule, so a reader that took its position instead of
    // the last page's would report half the samples.
    return OggPage(0x02, 0, 0, identification, Lacing(identification.size())) +
           OggPage(0x00, 0, 1, comments + setup, lacing) + OggPage(0x00, finalGranule / 2, 2, audio, Lacing(audio.size())) +
           OggPage(0x04, finalGranule, 3, std::string(100, 'z'), Lacing(100));
}

std::string Guid(std::string_view text) {
    auto byte = [&](size_t at) { return static_cast<char>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)); };
    std::string out;
    // The first three groups are stored little-endian and the last two in text order, so the
    // offsets run backwards within each of the first three and skip the dashes. A text starting
    // 75B22630-668E gives 30 26 B2 75 8E 66.
    for (size_t at : {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34}) out += byte(at);
    return out;
}

std::string AsfObject(std::string_view guid, std::string_view body) {
    // The size field covers the object's own header, 16 bytes of GUID and 8 of size, so an empty
    // body stores 24.
    return Guid(guid) + Le64(24 + body.size()) + std::string(body);
}

std::string AsfHeader(const std::vector<std::string>& objects) {
    std::string body = Le32(static_cast<uint32_t>(objects.size())) + "\x01\x02";
    for (const auto& o : objects) body += o;
    return AsfObject("75B22630-668E-11CF-A6D9-00AA0062CE6C", body);
}

std::string AsfFileProperties(uint32_t maxBitRate) {
    return AsfObject("8CABDCA1-A947-11CF-8EE4-00C00C205365", std::string(76, '\0') + Le32(maxBitRate));
}

std::string AsfStreamProperties(uint16_t channels, uint32_t sampleRate, uint32_t averageBytesPerSecond) {
    // The audio format block starts after 54 bytes, which puts the channels at body offset 56, the
    // sample rate at 58 and the average byte rate at 62.
    return AsfObject("B7DC0791-A9B7-11CF-8EE6-00C00C205365", std::string(54, '\0') + Le16(0x161) + Le16(channels) +
                                                                 Le32(sampleRate) + Le32(averageBytesPerSecond) +
                                                                 Le16(4096) + Le16(16) + Le16(0));
}

std::string AsfContentDescription(std::u16string_view title, std::u16string_view author) {
    // Each length counts bytes and includes the terminating zero, so "Title" counts 12 and the
    // empty third text still counts 2.
    const std::string t = Utf16Le(title) + Le16(0), a = Utf16Le(author) + Le16(0), c = Le16(0);
    return AsfObject("75B22633-668E-11CF-A6D9-00AA0062CE6C",
                     Le16(t.size()) + Le16(a.size()) + Le16(c.size()) + Le16(0) + Le16(0) + t + a + c);
}

TAsfDescriptor AsfText(std::u16string_view name, std::u16string_view value) {
    return {Utf16Le(name) + Le16(0), 0, Utf16Le(value) + Le16(0)};
}

std::string AsfExtendedContentDescription(const std::vector<TAsfDescriptor>& descriptors) {
    std::string body = Le16(static_cast<uint32_t>(descriptors.size()));
    for (const auto& d : descriptors)
        body += Le16(d.name.size()) + d.name + Le16(d.type) + Le16(d.value.size()) + d.value;
    return AsfObject("D2D0A440-E307-11D2-97F0-00A0C95EA850", body);
}

std::string AsfFile(const std::vector<std::string>& tagObjects, size_t dataBytes) {
    std::vector<std::string> objects = {AsfFileProperties(128000), AsfStreamProperties(2, 44100, 16000)};
    objects.insert(objects.end(), tagObjects.begin(), tagObjects.end());
    return AsfHeader(objects) + std::string(dataBytes, 'd');
}

std::filesystem::path WriteFixtureFile(std::string_view bytes) {
    static testsupport::TempDir folder;
    static int count = 0;
    const std::filesystem::path file = folder / ("fixture-" + std::to_string(++count));
    testsupport::WriteFileBytes(file, bytes);
    return file;
}

std::filesystem::path ToolFixture(const std::string& name, const std::string& command) {
    const std::filesystem::path folder = testsupport::BinaryDir() / "tag-fixtures";
    const std::filesystem::path target = folder / name;
    // An existing file is used without looking at the command, so a changed command needs a new
    // name.
    if (std::filesystem::exists(target)) return target;
    std::filesystem::create_directories(folder);
    // Test processes run side by side: each makes its own copy and the rename publishes it whole.
    const std::filesystem::path temporary =
        folder / (".tmp-" + std::to_string(::getpid()) + "-" + name + target.extension().string());
    std::string line = command;
    for (size_t at; (at = line.find("{out}")) != std::string::npos;)
        line.replace(at, 5, testsupport::ShellQuote(temporary.string()));
    // A command may succeed without writing its output, so the file is checked as well. A failure
    // leaves no target behind, and the next call tries again.
    if (testsupport::RunCommand(line + " >/dev/null 2>&1") != 0 || !std::filesystem::exists(temporary))
        throw std::runtime_error("could not make fixture " + name + ": " + line);
    std::filesystem::rename(temporary, target);
    return target;
}

std::filesystem::path SineWav(int sampleRate, int channels, double seconds) {
    // The name holds all three parameters because ToolFixture goes by the name alone: 44100, 2 and
    // 1.5 give sine-44100-2-1.5.wav.
    char name[64];
    std::snprintf(name, sizeof name, "sine-%d-%d-%g.wav", sampleRate, channels, seconds);
    char command[160];
    std::snprintf(command, sizeof command, "sox -n -r %d -c %d -b 16 {out} synth %g sine 440", sampleRate, channels,
                  seconds);
    return ToolFixture(name, command);
}

namespace {

std::string Field(std::string_view name, const std::string& value) { return std::string(name) + "=" + value + "; "; }
// Booleans and integers convert to double here, so true prints as 1. Seventeen significant digits
// tell any two different finite doubles apart, so a slight difference between two reads still
// shows.
std::string Field(std::string_view name, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return Field(name, std::string(text));
}

}  // namespace

// ReadFixture compares these lines, so a value left out here is a value it does not compare.
std::string Describe(const TID3v1& r) {
    return Field("exists", r.Exists()) + Field("title", r.Title()) + Field("artist", r.Artist()) +
           Field("album", r.Album()) + Field("year", r.Year()) + Field("track", r.Track()) +
           Field("genreID", r.GenreID()) + Field("genre", r.Genre());
}

std::string Describe(const TID3v2& r) {
    return Field("exists", r.Exists()) + Field("size", static_cast<double>(r.TagSize())) + Field("title", r.Title()) +
           Field("artist", r.Artist()) + Field("album", r.Album()) + Field("year", r.Year()) +
           Field("genre", r.Genre()) + Field("track", r.Track());
}

std::string Describe(const TMPEGaudio& r) {
    const MpegFrame& f = r.Frame();
    return "[" + Describe(r.ID3v1()) + "] [" + Describe(r.ID3v2()) + "] " +
           Field("length", static_cast<double>(r.FileLength())) + Field("found", f.Found) +
           Field("position", f.Position) + Field("version", f.Version) + Field("layer", f.Layer) +
           Field("mode", f.Mode) + Field("vbr", r.VBR().Found) + Field("frames", r.VBR().Frames) +
           Field("bytes", r.VBR().Bytes) + Field("bitRate", r.GetBitRate()) +
           Field("sampleRate", r.GetSampleRate()) + Field("duration", r.GetDuration()) +
           Field("channels", r.GetChannelMode()) + Field("valid", r.GetValid());
}

std::string Describe(const TOggVorbis& r) {
    return "[" + Describe(r.ID3v2()) + "] " + Field("valid", r.Valid()) +
           Field("size", static_cast<double>(r.FileSize())) + Field("channelID", r.ChannelModeID()) +
           Field("sampleRate", r.SampleRate()) + Field("nominal", r.BitRateNominal()) +
           Field("samples", r.Samples()) + Field("title", r.Title()) + Field("artist", r.Artist()) +
           Field("album", r.Album()) + Field("date", r.Date()) + Field("genre", r.Genre()) +
           Field("track", r.Track()) + Field("duration", r.GetDuration()) + Field("bitRate", r.GetBitRate()) +
           Field("channels", r.GetChannelMode());
}

std::string Describe(const TWMAfile& r) {
    return Field("valid", r.Valid()) + Field("size", static_cast<double>(r.FileSize())) +
           Field("channelID", r.ChannelModeID()) + Field("sampleRate", r.SampleRate()) +
           Field("duration", r.Duration()) + Field("bitRate", r.BitRate()) + Field("title", r.Title()) +
           Field("artist", r.Artist()) + Field("album", r.Album()) + Field("year", r.Year()) +
           Field("genre", r.Genre()) + Field("track", r.Track()) + Field("channels", r.GetChannelMode());
}

}  // namespace tagfixtures
