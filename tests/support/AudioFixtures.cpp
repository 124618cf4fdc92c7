/*
 * Supplies sound files for the tests and measures the sound that comes out. AudioFixture makes a
 * file on first request, by a shell recipe or one of the module builders, and keeps it in the
 * build folder for later calls and runs. The builders assemble small tracker modules byte by byte,
 * so their sizes and offsets must agree with each other. ReadWav16 and ToneLevelDb work together
 * on the result: one loads the samples, the other tells how loud a single frequency is in them.
 */
#include "tests/support/AudioFixtures.h"

#include "tests/support/TestSupport.h"

#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The format has to name the file type, as in "-t wav", because $OUT ends in ".partial" and sox
// could not tell the type from that.
std::string Sox(const std::string& synth, const std::string& format) {
    return "sox -n " + format + " \"$OUT\" synth " + synth;
}

std::string ToMp3(const std::string& synth) {
    return "sox -n -r 44100 -c 2 -b 16 -t wav - synth " + synth + " | lame --quiet - \"$OUT\"";
}

// Shell commands that write $OUT.
const std::map<std::string, std::string>& Recipes() {
    // An extension need not match the content: eightbit.mp3 is an 8-bit mono WAV, and garbage.mp3
    // is 65536 bytes of 0xA5.
    static const std::map<std::string, std::string> recipes = {
        {"tone560.wav", Sox("3 sine 560 vol 0.25", "-r 44100 -c 2 -b 16 -t wav")},
        {"tone1k.wav", Sox("3 sine 1000 vol 0.25", "-r 44100 -c 2 -b 16 -t wav")},
        {"tone16k.wav", Sox("3 sine 16000 vol 0.25", "-r 44100 -c 2 -b 16 -t wav")},
        {"second.wav", Sox("1 sine 440 vol 0.5", "-r 44100 -c 2 -b 16 -t wav")},
        {"mono22k.wav", Sox("2 sine 440 vol 0.5", "-r 22050 -c 1 -b 16 -t wav")},
        {"eightbit.mp3", Sox("1 sine 440 vol 0.5", "-r 22050 -c 1 -b 8 -e unsigned-integer -t wav")},
        {"second.mp3", ToMp3("1 sine 440 vol 0.5")},
        {"long.mp3", ToMp3("100 sine 330 vol 0.5")},
        {"pink.mp3", ToMp3("3 pinknoise vol 0.5")},
        {"chords.mp3",
         "d=$(mktemp -d) && for c in 'C2 E4 G4 C5' 'A1 C4 E4 A4' 'F1 A3 C4 F4' 'G1 B3 D4 G4'; do set -- $c; "
         "sox -r 44100 -c 5 -n -b 16 \"$d/$1.wav\" synth 0.5 sawtooth $1 pluck $2 pluck $3 pluck $4 pinknoise "
         "remix 1v0.6,2,3,4,5v0.3 1v0.6,2,3,4,5v0.3 norm -1 || exit 1; done && "
         "sox \"$d/C2.wav\" \"$d/A1.wav\" \"$d/F1.wav\" \"$d/G1.wav\" \"$d/C2.wav\" \"$d/A1.wav\" \"$d/F1.wav\" "
         "\"$d/G1.wav\" -t wav - | lame --quiet - \"$OUT\"; status=$?; rm -r \"$d\"; exit $status"},
        {"song.ogg", "sox -n -r 44100 -c 2 -b 16 -t wav - synth 2 sine 440 vol 0.5 | oggenc -Q -o \"$OUT\" -"},
        {"song.wma", "ffmpeg -v error -f lavfi -i sine=frequency=440:duration=2 -af volume=4 -ac 2 -c:a wmav2 -b:a 128k -f asf -y \"$OUT\""},
        {"garbage.mp3", "head -c 65536 /dev/zero | tr '\\000' '\\245' > \"$OUT\""},
    };
    return recipes;
}

// Holds an exclusive lock on the fixture folder while it lives.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder) {
        // Close-on-exec keeps the recipe's shell from inheriting the descriptor, which would hold
        // the lock for as long as a child had it open.
        fd_ = ::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // Blocks until another holder, in this or another process, closes its descriptor.
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }

private:
    int fd_ = -1;
};

bool Make(const std::string& name, const std::filesystem::path& target) {
    // Written under another name and renamed at the end, so a recipe that fails halfway leaves no
    // target that a later call would take for finished.
    std::filesystem::path partial = target.string() + ".partial";
    if (name == "song.mod" || name == "module.mp3") {
        WriteFileBytes(partial, MakeTrackerModule(8));
    } else if (name == "song.xm") {
        WriteFileBytes(partial, MakeXmModule(64));
    } else if (name == "song.s3m") {
        WriteFileBytes(partial, MakeS3mModule());
    } else {
        auto recipe = Recipes().find(name);
        if (recipe == Recipes().end()) return false;
        // OUT is set in the same shell that runs the recipe, so "$OUT" expands there without being
        // exported.
        std::string command = "OUT=" + ShellQuote(partial.string()) + "; " + recipe->second + " 2>&1";
        if (RunCommand(command) != 0) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    return !ec;
}

// Overwrites two existing bytes, high byte first: 428 is 0x01AC and becomes 01 AC.
void PutBe16(std::string& bytes, size_t at, unsigned value) {
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

// Appends the low byte first: 276 in 4 bytes becomes 14 01 00 00. The size may be 4 at most, the
// width of value.
void AppendLe(std::string& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += char((value >> (8 * i)) & 0xFF);
}

// Gives a field of exactly size bytes: longer text is cut, shorter text is filled with zeros.
std::string Padded(const std::string& text, size_t size) {
    std::string padded = text.substr(0, size);
    padded.resize(size, '\0');
    return padded;
}

}  // namespace

std::filesystem::path AudioFixture(const std::string& name) {
    std::filesystem::path folder = BinaryDir() / "fixtures" / "audio";
    std::filesystem::create_directories(folder);
    std::filesystem::path target = folder / name;
    // Taken before the check for the file, so a second process waits and then finds it made.
    FolderLock lock(folder);
    // An existing file is used as it is; after a change to a recipe, the old file must be deleted
    // to be made anew.
    if (!std::filesystem::exists(target) && !Make(name, target)) {
        ADD_FAILURE() << "could not make the sound fixture " << name;
        return {};
    }
    return target;
}

// Builds a four-channel MOD with one pattern. Rows must be from 2 to 64: the break goes into the
// last row wanted, and in row 0 it would overwrite the byte with the sample number.
std::string MakeTrackerModule(int rows) {
    constexpr size_t kSampleWords = 16;
    // The header is a 20-byte title, 31 sample records of 30 bytes, two single bytes, 128 orders
    // and a 4-byte mark: 1084 in all.
    std::string mod(1084, '\0');
    mod.replace(0, 11, "sorvek test");
    // Sample 1: 32 bytes of square wave, looping over all of it, full volume.
    size_t sample = 20;
    mod.replace(sample, 6, "square");
    // Lengths count 16-bit words, so 16 stands for 32 bytes.
    PutBe16(mod, sample + 22, kSampleWords);
    mod[sample + 25] = 64;
    PutBe16(mod, sample + 26, 0);
    PutBe16(mod, sample + 28, kSampleWords);
    // The 30 unused samples get a repeat length of one word, the format's way of saying "no loop".
    for (int i = 1; i < 31; ++i) PutBe16(mod, 20 + 30 * i + 28, 1);
    mod[950] = 1;    // one order
    mod[951] = 127;
    mod[952] = 0;    // pattern 0
    mod.replace(1080, 4, "M.K.");
    std::string pattern(64 * 4 * 4, '\0');
    // Row 0, channel 1: sample 1 at period 428 (note C).
    pattern[0] = char(0x01);
    pattern[1] = char(0xAC);
    // The high half of this byte is the low half of the sample number; the low half is the effect,
    // here none.
    pattern[2] = char(0x10);
    // Last row: pattern break, which ends the one-order song.
    size_t last = size_t(rows - 1) * 16;
    pattern[last + 2] = char(0x0D);
    mod += pattern;
    // As signed bytes these are 96 and -96, 16 of each, which makes one cycle of the square wave.
    for (size_t i = 0; i < kSampleWords * 2; ++i) mod += char(i < kSampleWords ? 0x60 : 0xA0);
    return mod;
}

std::string MakeXmModule(int rows) {
    std::string xm = "Extended Module: " + Padded("sorvek test", 20) + '\x1A' + Padded("sorvek", 20);
    AppendLe(xm, 0x0104, 2);  // version
    // The 276 bytes are this 4-byte field, eight 2-byte values and 256 orders.
    AppendLe(xm, 276, 4);     // header size, counted from here
    for (uint32_t value : {1u, 0u, 2u, 1u, 0u, 1u, 6u, 125u})  // orders, restart, channels, patterns,
        AppendLe(xm, value, 2);                                 // instruments, flags, speed, BPM
    xm += std::string(256, '\0');                              // the order table: pattern 0
    // The 9 bytes are this field's 4, one for packing, and two each for the row count and the data
    // size.
    AppendLe(xm, 9, 4);                                         // pattern header size
    xm += '\0';                                                 // packing
    AppendLe(xm, uint32_t(rows), 2);
    AppendLe(xm, uint32_t(rows) * 2, 2);
    // 0x80 marks a packed slot with no fields following, so one byte does for each of the two
    // channels in a row.
    xm += std::string(size_t(rows) * 2, '\x80');                // every note slot empty
    return xm;
}

std::string MakeS3mModule() {
    // Patterns are located in units of 16 bytes. The header, orders and pointer end at 100, so the
    // pattern starts at the next multiple, 112, stored as 7.
    constexpr size_t kPatternAt = 112;
    std::string s3m = Padded("sorvek test", 28) + '\x1A' + char(16) + std::string(2, '\0');
    for (uint32_t value : {2u, 0u, 1u, 0u, 0x1320u, 2u})  // orders, instruments, patterns, flags, tracker, format
        AppendLe(s3m, value, 2);
    s3m += "SCRM";
    s3m += {char(64), char(6), char(125), char(0xB0), char(0), char(0)};  // volumes, speed, tempo, stereo
    s3m += std::string(10, '\0');
    s3m += {char(0), char(8)};  // channel 1 left, channel 2 right
    s3m += std::string(30, char(0xFF));
    s3m += {char(0), char(0xFF)};  // orders: pattern 0, end
    AppendLe(s3m, kPatternAt / 16, 2);
    s3m.resize(kPatternAt, '\0');
    std::string pattern(64, '\0');  // 64 rows, each only its end mark
    // The stored length includes its own two bytes: 66 for 64 bytes of rows.
    AppendLe(s3m, uint32_t(pattern.size() + 2), 2);
    return s3m + pattern;
}

// Reads 16-bit PCM only; for other input the samples stay empty, so callers should check them. The
// format chunk has to come before the data, where reading ends.
WavSamples ReadWav16(const std::filesystem::path& file) {
    WavSamples wav;
    std::string bytes = ReadFileBytes(file);
    auto le = [&](size_t at, int size) {
        uint32_t value = 0;
        // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended into the
        // higher bits.
        for (int i = 0; i < size; ++i) value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
        return value;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        size_t size = le(at + 4, 4);
        size_t body = at + 8;
        if (id == "fmt " && body + 16 <= bytes.size()) {
            if (le(body, 2) != 1 || le(body + 14, 2) != 16) return wav;
            wav.channels = le(body + 2, 2);
            wav.rate = le(body + 4, 4);
        } else if (id == "data") {
            // The header may claim more than the file holds; the cut keeps the copy within bounds.
            size = std::min(size, bytes.size() - body);
            wav.samples.resize(size / 2);
            std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 2);
            return wav;
        }
        // Chunks are padded to an even length: one at 12 with 5 bytes of data is followed by the
        // next at 26.
        at = body + size + (size & 1);
    }
    return wav;
}

// Zero dB is a sine at full scale, so one at volume 0.25 reads about -12. First and count are in
// samples per channel.
double ToneLevelDb(const WavSamples& wav, double frequency, size_t first, size_t count, uint32_t channel) {
    // Goertzel over a Hann window: the amplitude of the one frequency.
    double w = 2.0 * M_PI * frequency / wav.rate;
    double s1 = 0, s2 = 0, windowSum = 0;
    for (size_t i = 0; i < count; ++i) {
        // Samples are interleaved: in stereo, position 103 of channel 1 is at index 207.
        size_t at = (first + i) * wav.channels + channel;
        if (at >= wav.samples.size()) break;
        double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(count));
        windowSum += window;
        double s = wav.samples[at] / 32768.0 * window + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    // A sine sums to half its amplitude times the window's sum, hence the factor 2. Rounding can
    // push power just below zero, and the window's sum is zero when no sample was read; both
    // limits keep the result finite.
    double amplitude = 2.0 * std::sqrt(std::max(power, 0.0)) / std::max(windowSum, 1.0);
    // The floor makes silence -240 dB instead of minus infinity.
    return 20.0 * std::log10(std::max(amplitude, 1e-12));
}

}  // namespace testsupport
