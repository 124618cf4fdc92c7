// Reading the tags and stream values of a generated library of 2,000 files (MP3 with ID3v2.3 and
// ID3v1 tags, a quarter of them with a 60 KB picture; Ogg Vorbis; WMA), warm cache, one thread:
//   Own     each reader opening and reading the file by itself (ReadFromFile);
//   Shared  the readers as the library scanner calls them: one source kept for the whole scan
//           opens each file (relative to its folder, as the files of a folder come together) and
//           reads its head and tail once for all of them;
//   TagLib  FileRef with tags and average audio properties.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <fileref.h>
#include <tag.h>

#include "tags/TagSource.h"
#include "tests/support/TestSupport.h"
#include "tests/tags/TagFixtures.h"

namespace fs = std::filesystem;
using namespace tagfixtures;

namespace {

// One run of song numbers covers the whole library: MP3 files take 0 to 999, Ogg files 1000 to
// 1499 and WMA files 1500 to 1999.
constexpr int kMp3Files = 1000, kOggFiles = 500, kWmaFiles = 500;
// File n is built from variant n % 10, so one encoder run serves 100 MP3 files or 50 files of the
// other formats.
constexpr int kVariants = 10;  // distinct encoder runs per format, copied to fill the library

// The values index kFormatNames and TCorpus::files, and main loops from kAll to kWma, so a new
// format must be added in all these places in the same order.
enum TFormat { kAll, kMp3, kOgg, kWma };
const char* const kFormatNames[] = {"all", "mp3", "ogg", "wma"};

std::string Quote(const fs::path& p) { return testsupport::ShellQuote(p.string()); }

std::string Id3v23Text(std::string_view id, const std::string& text) {
    // The leading zero byte is the frame's text encoding (ISO-8859-1). Adding a char to a
    // std::string keeps it, where a C string would end there.
    return Id3v2Frame(3, id, '\0' + text);
}

// An ID3v2.3 tag as taggers write it: texts, the play time, and for some a cover picture.
std::string Id3v23Tag(int n, bool picture, std::mt19937& random) {
    // The moduli spread the values over the library: song 100 gets "Artist 3", "Album 100", year
    // 1970 and track "3/14". TLEN counts milliseconds.
    std::string frames = Id3v23Text("TIT2", "Song number " + std::to_string(n)) +
                         Id3v23Text("TPE1", "Artist " + std::to_string(n % 97)) +
                         Id3v23Text("TALB", "Album " + std::to_string(n % 211)) +
                         Id3v23Text("TYER", std::to_string(1970 + n % 50)) +
                         Id3v23Text("TRCK", std::to_string(1 + n % 14) + "/14") + Id3v23Text("TCON", "(17)Rock") +
                         Id3v23Text("TLEN", "2000");
    if (picture) {
        // Noise stands in for the image data, 61,440 bytes of it. Each byte takes one draw from
        // the caller's generator, so the order in which tags are made decides their pictures.
        std::string image(60 * 1024, '\0');
        for (char& c : image) c = static_cast<char>(random());
        // The explicit length keeps the embedded zeros: 1 encoding byte, 10 of "image/jpeg", its
        // terminator, the picture type 3 (front cover) and the terminator of an empty description
        // make 14.
        frames += Id3v2Frame(3, "APIC", std::string("\0image/jpeg\0\x03\0", 14) + image);
    }
    return Id3v2Tag(3, 0, frames, 1024);
}

std::vector<std::string> Variants(const std::string& kind, const std::string& extension, const std::string& wav) {
    std::vector<std::string> made;
    for (int v = 0; v < kVariants; ++v) {
        const std::string n = std::to_string(v);
        std::string command;
        // Odd variants are encoded with a variable bit rate and even ones with a constant 128
        // kbit/s, so the MPEG reader meets both kinds of stream.
        if (kind == "mp3") command = "lame --quiet " + std::string(v % 2 ? "-V 4 " : "-b 128 ") + wav + " {out}";
        if (kind == "ogg")
            command = "oggenc -Q -q 3 -c TITLE=Title" + n + " -c ARTIST=Artist" + n + " -c ALBUM=Album -c DATE=2004" +
                      " -c TRACKNUMBER=" + n + " -c GENRE=Rock " + wav + " -o {out}";
        if (kind == "wma")
            command = "ffmpeg -nostdin -v error -y -i " + wav + " -c:a wmav2 -b:a 128k -metadata title=Title" + n +
                      " -metadata artist=Artist" + n + " -metadata album=Album -metadata WM/Track=" + n +
                      " -metadata WM/Year=2004 -f asf {out}";
        made.push_back(ToolFixture("bench-" + kind + "-" + n + extension, command).string());
    }
    return made;
}

struct TCorpus {
    // Indexed by TFormat. The kAll list repeats the paths of the three others, in the order MP3,
    // Ogg, WMA.
    std::vector<std::string> files[4];
};

const TCorpus& Corpus() {
    // Built on the first call and then kept for the process. Scan makes that call before its timed
    // loop, so generating files is never measured.
    static const TCorpus corpus = [] {
        TCorpus c;
        const fs::path folder = testsupport::BinaryDir() / "tag-corpus";
        // The marker is written last, so a generation that was interrupted is done again in full.
        // A folder that has it is used as it stands: after changing how files are made, delete the
        // folder.
        const bool made = fs::exists(folder / "complete");
        fs::create_directories(folder);
        const std::string wav = Quote(SineWav(44100, 2, 2));
        const auto mp3 = Variants("mp3", ".mp3", wav), ogg = Variants("ogg", ".ogg", wav), wma = Variants("wma", ".wma", wav);
        // The fixed seed gives the same pictures in every full generation.
        std::mt19937 random(7);
        // Lists the path in either case, but returns it only when the file still has to be
        // written; an empty result makes the loops below skip the writing.
        auto add = [&](TFormat format, int n, const std::string& extension) {
            const fs::path file = folder / ("song" + std::to_string(n) + extension);
            c.files[format].push_back(file.string());
            c.files[kAll].push_back(file.string());
            return made ? std::optional<fs::path>() : std::optional<fs::path>(file);
        };
        for (int n = 0; n < kMp3Files; ++n) {
            if (auto file = add(kMp3, n, ".mp3")) {
                const std::string audio = testsupport::ReadFileBytes(mp3[static_cast<size_t>(n % kVariants)]);
                // 29 zero bytes and the track number fill the 30-byte comment field, the ID3v1.1
                // way of storing a track. Genre 17 and the track agree with the ID3v2 tag of the
                // same song.
                const std::string v1 = Id3v1Block("Song number " + std::to_string(n), "Artist", "Album", "2004",
                                                  std::string(29, '\0') + static_cast<char>(1 + n % 14), 17);
                // ID3v2 belongs at the front and ID3v1 in the last 128 bytes of the file. Every
                // fourth song has a picture, 250 in all.
                testsupport::WriteFileBytes(*file, Id3v23Tag(n, n % 4 == 0, random) + audio + v1);
            }
        }
        for (int n = 0; n < kOggFiles; ++n)
            if (auto file = add(kOgg, kMp3Files + n, ".ogg")) fs::copy_file(ogg[static_cast<size_t>(n % kVariants)], *file, fs::copy_options::overwrite_existing);
        for (int n = 0; n < kWmaFiles; ++n)
            if (auto file = add(kWma, kMp3Files + kOggFiles + n, ".wma")) fs::copy_file(wma[static_cast<size_t>(n % kVariants)], *file, fs::copy_options::overwrite_existing);
        testsupport::WriteFileBytes(folder / "complete", "");
        return c;
    }();
    return corpus;
}

TFormat FormatOf(const std::string& file) {
    // The extension alone decides, and whatever is neither .mp3 nor .ogg counts as WMA. That is
    // enough for the corpus, which has just these three.
    if (file.ends_with(".mp3")) return kMp3;
    return file.ends_with(".ogg") ? kOgg : kWma;
}

// One reader of each kind, kept for the whole scan as the scanner keeps them, and the source
// that the shared reading opens for each file.
struct TReaders {
    TID3v1 id3v1;
    TID3v2 id3v2;
    TMPEGaudio mpeg;
    TOggVorbis ogg;
    TWMAfile wma;
    TTagSource source;
};

// The values the scanner takes, folded into a number so that nothing is left out.
size_t Taken(const TReaders& r, TFormat format) {
    switch (format) {
        case kMp3:
            // The tag values are summed whether or not the stream is valid; the stream values join
            // only when it is. Durations are multiplied by 1000 before the cast so that fractions
            // count: 2.5 gives 2500.
            return r.id3v1.Title().size() + r.id3v1.Track() + r.id3v2.Title().size() + r.id3v2.Artist().size() +
                   r.id3v2.Album().size() + r.id3v2.Year().size() + r.id3v2.Genre().size() + r.id3v2.Track() +
                   (r.mpeg.GetValid() ? r.mpeg.GetBitRate() + static_cast<size_t>(r.mpeg.GetDuration() * 1000) +
                                            r.mpeg.GetSampleRate() + r.mpeg.GetChannelMode().size()
                                      : 0);
        case kOgg:
            return r.ogg.Valid() ? r.ogg.Title().size() + r.ogg.Artist().size() + r.ogg.Album().size() +
                                       r.ogg.Date().size() + r.ogg.Genre().size() + r.ogg.Track() + r.ogg.GetBitRate() +
                                       static_cast<size_t>(r.ogg.GetDuration() * 1000) + r.ogg.SampleRate() +
                                       r.ogg.GetChannelMode().size()
                                 : 0;
        // Stands for kWma; FormatOf never returns kAll.
        default:
            return r.wma.Valid() ? r.wma.Title().size() + r.wma.Artist().size() + r.wma.Album().size() +
                                       r.wma.Year().size() + r.wma.Genre().size() + static_cast<size_t>(r.wma.Track()) +
                                       static_cast<size_t>(r.wma.BitRate()) + static_cast<size_t>(r.wma.Duration() * 1000) +
                                       static_cast<size_t>(r.wma.SampleRate()) + r.wma.GetChannelMode().size()
                                 : 0;
    }
}

size_t ScanOwn(TReaders& r, const std::string& file) {
    const TFormat format = FormatOf(file);
    // An MP3 file is read three times here, once by each reader, and this repeated work is what
    // ScanShared saves.
    if (format == kMp3) {
        r.id3v1.ReadFromFile(file);
        r.id3v2.ReadFromFile(file);
        r.mpeg.ReadFromFile(file);
    } else if (format == kOgg) {
        r.ogg.ReadFromFile(file);
    } else {
        r.wma.ReadFromFile(file);
    }
    return Taken(r, format);
}

size_t ScanShared(TReaders& r, const std::string& file) {
    const TFormat format = FormatOf(file);
    TTagSource& source = r.source;
    if (format == kMp3) {
        // One Open, with the sizes the MPEG reader asks for, serves the two tag readers as well.
        if (source.Open(file, TMPEGaudio::kHeadBytes, TMPEGaudio::kTailBytes)) {
            const bool id3v1Read = r.id3v1.ReadFromSource(source);
            const bool id3v2Read = r.id3v2.ReadFromSource(source);
            // The MPEG reader is handed both tag readers, so they must have read this same file
            // first. If either reading fails, it is not run.
            if (id3v1Read && id3v2Read) r.mpeg.ReadFromSource(source, r.id3v1, r.id3v2);
        }
    } else if (format == kOgg) {
        if (source.Open(file, TOggVorbis::kHeadBytes, TOggVorbis::kTailBytes)) r.ogg.ReadFromSource(source);
    } else {
        if (source.Open(file, TWMAfile::kHeadBytes, TWMAfile::kTailBytes)) r.wma.ReadFromSource(source);
    }
    return Taken(r, format);
}

size_t ScanTagLib(TReaders&, const std::string& file) {
    // The readers parameter is there only to fit TScan. A file that TagLib cannot open, or that
    // lacks a tag or audio properties, adds 0.
    TagLib::FileRef ref(file.c_str(), true, TagLib::AudioProperties::Average);
    if (ref.isNull() || !ref.tag() || !ref.audioProperties()) return 0;
    const TagLib::Tag* tag = ref.tag();
    const TagLib::AudioProperties* p = ref.audioProperties();
    // Converting each text to UTF-8 makes TagLib deliver usable strings, as the own readers do.
    return tag->title().to8Bit(true).size() + tag->artist().to8Bit(true).size() + tag->album().to8Bit(true).size() +
           tag->genre().to8Bit(true).size() + tag->year() + tag->track() + static_cast<size_t>(p->bitrate()) +
           static_cast<size_t>(p->lengthInMilliseconds()) + static_cast<size_t>(p->sampleRate()) +
           static_cast<size_t>(p->channels());
}

using TScan = size_t (*)(TReaders&, const std::string&);

void Scan(benchmark::State& state, TScan scan, TFormat format) {
    // An iteration is one pass over the whole list, so ten iterations of kAll count as 20,000
    // items. The item count yields items_per_second, which TRatioReporter looks up by that name.
    const std::vector<std::string>& files = Corpus().files[format];
    TReaders readers;
    for (const auto& file : files) benchmark::DoNotOptimize(scan(readers, file));  // warm the cache
    for (auto _ : state)
        for (const auto& file : files) benchmark::DoNotOptimize(scan(readers, file));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
}

// Parallel to kScans. The names become part of the benchmark names, and Finalize relies on TagLib
// being the third.
const char* const kMethods[] = {"Own", "Shared", "TagLib"};
const TScan kScans[] = {ScanOwn, ScanShared, ScanTagLib};

// The console table, then files per second side by side with the ratios against TagLib (the
// median when runs are repeated).
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, as the default reporter does.
    TRatioReporter() : ConsoleReporter(::isatty(1) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            // Runs that carry no rate are left out of the ratio table.
            auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end()) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // The run name has no aggregate suffix, so the median, reported after the single
            // repetitions, replaces their value under the same key.
            if (run.run_type == Run::RT_Iteration || median) rates_[run.run_name.str()] = rate->second.value;
        }
    }

    void Finalize() override {
        std::printf("\n%-8s %14s %14s %14s %12s %12s\n", "files/s", "Own", "Shared", "TagLib", "Own/TagLib",
                    "Shared/TagLib");
        for (const char* format : kFormatNames) {
            double rate[3] = {};
            // Looking up a name that was not run, for example because of a filter, inserts 0.
            // Without a TagLib rate the row is skipped, which also avoids dividing by zero.
            for (int m = 0; m < 3; ++m) rate[m] = rates_[std::string("TagScan/") + kMethods[m] + "/" + format];
            if (rate[2] <= 0) continue;
            // The scanner's goal: six times TagLib over the whole library, four times in each format.
            const bool all = std::string_view(format) == "all";
            // The goal is only printed beside the ratios; missing it does not change the exit
            // code. Rates of 30,000 against 5,000 show as 6.00.
            std::printf("%-8s %14.0f %14.0f %14.0f %12.2f %12.2f  (goal at least %d)\n", format, rate[0], rate[1],
                        rate[2], rate[0] / rate[2], rate[1] / rate[2], all ? 6 : 4);
        }
    }

private:
    // Keyed by the full benchmark name, such as "TagScan/Shared/mp3".
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    // Registers 3 x 4 = 12 benchmarks. The names must keep the form that Finalize puts together
    // again, or its look-ups find nothing.
    for (int m = 0; m < 3; ++m)
        for (int f = kAll; f <= kWma; ++f)
            benchmark::RegisterBenchmark((std::string("TagScan/") + kMethods[m] + "/" + kFormatNames[f]).c_str(), Scan,
                                         kScans[m], static_cast<TFormat>(f))
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
