// Files made by the encoders: what the readers find in them, that one shared source gives the same
// values as each reader's own reads, and how they compare with mutagen where both agree.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "tags/TagText.h"
#include "tests/support/TestSupport.h"
#include "tags/TagSource.h"
#include "tests/tags/TagFixtures.h"

using namespace tagfixtures;
using testsupport::ShellQuote;

namespace {

// Already quoted, since the result is pasted into command lines. The duration checks below count
// on its 3 seconds.
std::string Wav(int rate = 44100, int channels = 2) { return ShellQuote(SineWav(rate, channels, 3).string()); }

// options and wav go into the command as they are, so they must already be quoted for the shell
// where needed. The default wav is made anew at each call that leaves it out.
std::string Lame(const std::string& name, const std::string& options, const std::string& wav = Wav()) {
    return ToolFixture(name, "lame --quiet " + options + " " + wav + " {out}").string();
}

std::string Oggenc(const std::string& name, const std::string& options, const std::string& wav = Wav()) {
    return ToolFixture(name, "oggenc -Q --utf8 " + options + " " + wav + " -o {out}").string();
}

std::string Wma(const std::string& name, const std::string& metadata) {
    // -nostdin keeps ffmpeg from reading the test's input, and -y from asking before it
    // overwrites. The metadata stands after the input and before the output, so it applies to the
    // output.
    return ToolFixture(name, "ffmpeg -nostdin -v error -y -i " + Wav() + " -c:a wmav2 -b:a 128k " + metadata +
                                 " -f asf {out}")
        .string();
}

// lame writes an ID3v1 tag and, through --add-id3v2, an ID3v2 tag as well, so one file serves the
// tests of both readers. The track "3/12" must come out as 3.
const std::string kLameTags = "--add-id3v2 --tt Title --ta Artist --tl Album --ty 2004 --tn 3/12 --tg Rock";

// options and wav go to lame; the remaining fields are what the reader must report. xing says
// whether a variable-rate header is to be found, and also selects the tolerance for the duration.
struct TMp3Case { std::string name; std::string options; std::string wav; uint16_t sampleRate; const char* mode; bool xing; };

// The sample rates cover the three MPEG versions: 44.1 kHz is MPEG-1, 22.05 and 16 kHz are MPEG-2,
// and 8 kHz is MPEG-2.5. The -V rows ask for a variable rate and expect the header, the -b rows
// for a constant one and do not. The first row alone carries tags, so the others show how the
// readers deal with their absence.
std::vector<TMp3Case> Mp3Cases() {
    return {
        {"cbr.mp3", "-b 128 " + kLameTags, Wav(), 44100, "Joint Stereo", false},
        {"vbr.mp3", "-V 2", Wav(), 44100, "Joint Stereo", true},
        {"mono.mp3", "-m m -b 64", Wav(44100, 1), 44100, "Mono", false},
        {"mono-vbr.mp3", "-m m -V 5", Wav(44100, 1), 44100, "Mono", true},
        {"stereo-22k.mp3", "-m s --resample 22.05 -b 64", Wav(), 22050, "Stereo", false},
        {"16k.mp3", "--resample 16 -b 32", Wav(), 16000, "Joint Stereo", false},
        {"8k.mp3", "--resample 8 -b 16", Wav(), 8000, "Joint Stereo", false},
    };
}

std::vector<std::string> Mp3Files() {
    std::vector<std::string> files;
    for (const auto& c : Mp3Cases()) files.push_back(Lame(c.name, c.options, c.wav));
    return files;
}

// TITLE is given twice to show which one the reader keeps, and the track has a total after the
// slash. The Cyrillic date checks UTF-8, which --utf8 tells oggenc to take as it is; its single
// quotes hold the blank together in the shell.
std::string OggTags() {
    return Oggenc("tags.ogg", "-c TITLE=First -c TITLE=Second -c TRACKNUMBER=7/12 -c 'DATE=Май 2004' "
                              "-c ARTIST=Artist -c ALBUM=Album -c GENRE=Rock");
}

// Also holds the 96 kHz file and track 300, which do not match mutagen's values; the comparison
// with mutagen therefore puts together a shorter list of its own.
std::vector<std::string> OggFiles() {
    return {OggTags(), Oggenc("track300.ogg", "-c TRACKNUMBER=300"), Oggenc("mono.ogg", "", Wav(44100, 1)),
            Oggenc("96k.ogg", "", Wav(96000, 2))};
}

std::string WmaTags() {
    // Uses the attribute names WM/Track and WM/Year directly, because ffmpeg's own track key ends
    // up under another name.
    return Wma("tags.wma", "-metadata title=Title -metadata artist=Artist -metadata album=Album -metadata genre=Rock "
                           "-metadata WM/Track=5 -metadata WM/Year=2004");
}

// Has a track number that the reader must not pick up, unlike the one in tags.wma.
std::string WmaTrackKey() { return Wma("track-key.wma", "-metadata title=Numbered -metadata track=4"); }

}  // namespace

TEST(GeneratedFiles, LameFiles) {
    for (const auto& c : Mp3Cases()) {
        TMPEGaudio mpeg;
        ASSERT_TRUE(mpeg.ReadFromFile(Lame(c.name, c.options, c.wav))) << c.name;
        EXPECT_TRUE(mpeg.GetValid()) << c.name;
        // Expected to be 0 for cbr.mp3 too, which has an ID3v2 tag ahead of its sound, so this
        // position does not count from the start of the file.
        EXPECT_EQ(mpeg.Frame().Position, 0) << c.name;
        EXPECT_EQ(mpeg.GetSampleRate(), c.sampleRate) << c.name;
        EXPECT_EQ(mpeg.GetChannelMode(), c.mode) << c.name;
        EXPECT_EQ(mpeg.VBR().Found, c.xing) << c.name;
        // Constant rates are measured by the file's size, which holds the encoder's padding.
        EXPECT_NEAR(mpeg.GetDuration(), 3.0, c.xing ? 0.06 : 0.2) << c.name;
    }
    // Same name and options as the first row of Mp3Cases, so both places speak of the same file;
    // change them together.
    const std::string cbr = Lame("cbr.mp3", "-b 128 " + kLameTags);
    TID3v1 v1;
    TID3v2 v2;
    ASSERT_TRUE(v1.ReadFromFile(cbr));
    ASSERT_TRUE(v2.ReadFromFile(cbr));
    // The tag reader on its own and the one inside TMPEGaudio must find the same. The lambda
    // returns a copy of the tag, so it outlives the local m.
    EXPECT_EQ(Describe(v1), Describe([&] {
                  TMPEGaudio m;
                  m.ReadFromFile(cbr);
                  return m.ID3v1();
              }()));
    EXPECT_TRUE(v1.Exists());
    // Joined into one string, so that a failure shows all five fields at once.
    EXPECT_EQ(v1.Title() + "|" + v1.Artist() + "|" + v1.Album() + "|" + v1.Year() + "|" + v1.Genre(),
              "Title|Artist|Album|2004|Rock");
    EXPECT_EQ(v1.Track(), 3);
    EXPECT_TRUE(v2.Exists());
    EXPECT_EQ(v2.Title() + "|" + v2.Artist() + "|" + v2.Album() + "|" + v2.Year() + "|" + v2.Genre(),
              "Title|Artist|Album|2004|Rock");
    EXPECT_EQ(v2.Track(), 3);
    TMPEGaudio mpeg;
    ASSERT_TRUE(mpeg.ReadFromFile(cbr));
    // lame was told -b 128 for this file.
    EXPECT_EQ(mpeg.GetBitRate(), 128);
}

TEST(GeneratedFiles, OggencFiles) {
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadFromFile(OggTags()));
    EXPECT_TRUE(ogg.Valid());
    // The later of the two TITLE comments wins.
    EXPECT_EQ(ogg.Title(), "Second");
    EXPECT_EQ(ogg.Artist(), "Artist");
    EXPECT_EQ(ogg.Album(), "Album");
    EXPECT_EQ(ogg.Genre(), "Rock");
    EXPECT_EQ(ogg.Date(), "Май 2004");
    EXPECT_EQ(ogg.Track(), 7);
    EXPECT_EQ(ogg.SampleRate(), 44100);
    EXPECT_EQ(ogg.GetChannelMode(), "Stereo");
    // Compared without a tolerance: the stream states its exact length, and 132300 samples at
    // 44100 Hz make 3 s.
    EXPECT_DOUBLE_EQ(ogg.GetDuration(), 3.0);
    // Just a lower bound, since the encoder works by quality and the real rate depends on the
    // sound.
    EXPECT_GT(ogg.GetBitRate(), 16);
    ASSERT_TRUE(ogg.ReadFromFile(Oggenc("track300.ogg", "-c TRACKNUMBER=300")));
    // The reader keeps the low eight bits of the track: 300 is 0x12C, which leaves 0x2C = 44.
    EXPECT_EQ(ogg.Track(), 44);
    ASSERT_TRUE(ogg.ReadFromFile(Oggenc("mono.ogg", "", Wav(44100, 1))));
    // The same object has just read stereo files, so this also shows that a new read replaces the
    // old channel mode.
    EXPECT_EQ(ogg.GetChannelMode(), "Mono");
    EXPECT_DOUBLE_EQ(ogg.GetDuration(), 3.0);
    ASSERT_TRUE(ogg.ReadFromFile(Oggenc("96k.ogg", "", Wav(96000, 2))));
    EXPECT_TRUE(ogg.Valid());
    // The file counts as valid, but a rate of 96 kHz is reported as 0. The sample count is still
    // read, and the duration must then be 0 rather than the result of a division by zero.
    EXPECT_EQ(ogg.SampleRate(), 0);
    EXPECT_GT(ogg.Samples(), 0);
    EXPECT_EQ(ogg.GetDuration(), 0);
}

TEST(GeneratedFiles, FfmpegWmaFiles) {
    TWMAfile wma;
    ASSERT_TRUE(wma.ReadFromFile(WmaTags()));
    EXPECT_TRUE(wma.Valid());
    EXPECT_EQ(wma.Title(), "Title");
    EXPECT_EQ(wma.Artist(), "Artist");
    EXPECT_EQ(wma.Album(), "Album");
    EXPECT_EQ(wma.Genre(), "Rock");
    EXPECT_EQ(wma.Year(), "2004");
    EXPECT_EQ(wma.Track(), 5);
    EXPECT_EQ(wma.SampleRate(), 44100);
    EXPECT_EQ(wma.GetChannelMode(), "Stereo");
    EXPECT_EQ(wma.BitRate(), 128);
    EXPECT_NEAR(wma.Duration(), 3.0, 0.5);
    // ffmpeg's own track key is stored as WM/TrackNumber, which is not read.
    ASSERT_TRUE(wma.ReadFromFile(WmaTrackKey()));
    EXPECT_EQ(wma.Title(), "Numbered");
    // The object held track 5 from the file before, so 0 also shows that a new read clears the old
    // value.
    EXPECT_EQ(wma.Track(), 0);
}

// Each file is read twice: by readers that open it themselves and by readers that share one open
// TTagSource. Describe turns a reader's values into something comparable, so a difference in what
// it covers fails the test along with the file's name.
TEST(GeneratedFiles, OneSharedSourceGivesEachReadersOwnValues) {
    for (const std::string& file : Mp3Files()) {
        TID3v1 v1, sharedV1;
        TID3v2 v2, sharedV2;
        TMPEGaudio mpeg, sharedMpeg;
        ASSERT_TRUE(v1.ReadFromFile(file) && v2.ReadFromFile(file) && mpeg.ReadFromFile(file));
        TTagSource source;
        ASSERT_TRUE(source.Open(file));
        // && runs the three readers in this order on the same source, so the later ones also show
        // that they do not depend on the state in which an earlier one left it.
        ASSERT_TRUE(sharedV1.ReadFromSource(source) && sharedV2.ReadFromSource(source) && sharedMpeg.ReadFromSource(source));
        EXPECT_EQ(Describe(sharedV1), Describe(v1)) << file;
        EXPECT_EQ(Describe(sharedV2), Describe(v2)) << file;
        EXPECT_EQ(Describe(sharedMpeg), Describe(mpeg)) << file;
    }
    for (const std::string& file : OggFiles()) {
        TOggVorbis own, shared;
        TTagSource source;
        // The chain keeps the order: the source is opened before the shared reader uses it, and a
        // failed step stops the test.
        ASSERT_TRUE(own.ReadFromFile(file) && source.Open(file) && shared.ReadFromSource(source));
        EXPECT_EQ(Describe(shared), Describe(own)) << file;
    }
    for (const std::string& file : {WmaTags(), WmaTrackKey()}) {
        TWMAfile own, shared;
        TTagSource source;
        ASSERT_TRUE(own.ReadFromFile(file) && source.Open(file) && shared.ReadFromSource(source));
        EXPECT_EQ(Describe(shared), Describe(own)) << file;
    }
}

namespace {

// Prints, for each file, "field<TAB>value" lines after a "file<TAB>path" line.
const char* const kMutagenScript = R"(
import sys
try:
    import mutagen
    from mutagen.mp3 import MP3
    from mutagen.oggvorbis import OggVorbis
    from mutagen.asf import ASF
except ImportError:
    sys.exit(3)
def first(tags, key, last=False):
    value = tags.get(key) if tags is not None else None
    if not value:
        return ''
    value = value[-1] if last else value[0]
    return str(value.text[0]) if hasattr(value, 'text') else str(value)
for path in sys.argv[1:]:
    print('file\t' + path)
    if path.endswith('.mp3'):
        f = MP3(path)
        modes = ['Stereo', 'Joint Stereo', 'Dual Channel', 'Mono']
        fields = dict(title=first(f.tags, 'TIT2'), artist=first(f.tags, 'TPE1'), album=first(f.tags, 'TALB'),
                      track=first(f.tags, 'TRCK'), rate=f.info.sample_rate, mode=modes[f.info.mode],
                      bitrate=round(f.info.bitrate / 1000), length=f.info.length)
    elif path.endswith('.ogg'):
        f = OggVorbis(path)
        fields = dict(title=first(f.tags, 'title', True), artist=first(f.tags, 'artist', True),
                      album=first(f.tags, 'album', True), date=first(f.tags, 'date', True),
                      track=first(f.tags, 'tracknumber', True), rate=f.info.sample_rate,
                      channels=f.info.channels, length=f.info.length)
    else:
        f = ASF(path)
        fields = dict(title=first(f.tags, 'Title'), artist=first(f.tags, 'Author'),
                      album=first(f.tags, 'WM/AlbumTitle'), year=first(f.tags, 'WM/Year'),
                      genre=first(f.tags, 'WM/Genre'), track=first(f.tags, 'WM/Track'),
                      rate=f.info.sample_rate, channels=f.info.channels, bitrate=round(f.info.bitrate / 1000))
    for key, value in fields.items():
        print(key + '\t' + str(value))
)";

using TMutagenValues = std::map<std::string, std::map<std::string, std::string>>;

// Runs the script; false (with the reason) when mutagen cannot be run.
bool RunMutagen(const std::vector<std::string>& files, TMutagenValues& values, std::string& reason) {
    // Holds the script and its output, and is removed on each return path.
    testsupport::TempDir dir;
    testsupport::WriteFileBytes(dir / "read.py", kMutagenScript);
    std::string command = "/usr/bin/python3 " + ShellQuote((dir / "read.py").string());
    // All files go to one run of Python, which saves starting it once per file.
    for (const auto& f : files) command += " " + ShellQuote(f);
    // RunCommand answers just the exit status, so the output goes through a file. Error messages
    // are dropped; the status alone selects the reason below.
    const int status = testsupport::RunCommand(command + " > " + ShellQuote((dir / "out.txt").string()) + " 2>/dev/null");
    if (status != 0) {
        // 3 is the script's own exit code for a failed import of mutagen. Other codes, such as the
        // shell's 127 for a command not found or Python's 1 for an exception, get the second
        // reason.
        reason = status == 3 ? "python3-mutagen is not installed" : "/usr/bin/python3 could not run the comparison";
        return false;
    }
    std::istringstream lines(testsupport::ReadFileBytes(dir / "out.txt"));
    std::string line, file;
    // A "file" line sets the path to which the lines after it belong. After "file<TAB>/x/cbr.mp3",
    // the line "track<TAB>3/12" sets values["/x/cbr.mp3"]["track"] to "3/12".
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        // Splits at the first tab, so further tabs stay in the value. A tag that is not there
        // comes as an empty value, and its key still exists.
        const std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "file") file = value;
        else values[file][key] = value;
    }
    return true;
}

// Brings mutagen's raw text to the form of the readers' numbers: "3/12" becomes "3". The text goes
// through TrackNumber, so this comparison checks how the tag was found rather than how its number
// is parsed.
std::string Track(const std::string& text) { return std::to_string(TrackNumber(text)); }

}  // namespace

TEST(GeneratedFiles, AgreeWithMutagen) {
    // Left out where the readers differ on purpose: the 96 kHz Ogg file, whose rate is refused here,
    // and track 300, of which the Ogg reader keeps the low eight bits.
    std::vector<std::string> files = Mp3Files();
    const std::vector<std::string> oggs = {OggTags(), Oggenc("mono.ogg", "", Wav(44100, 1))};
    files.insert(files.end(), oggs.begin(), oggs.end());
    files.push_back(WmaTags());
    TMutagenValues expected;
    std::string reason;
    // Without a usable mutagen the test is skipped, not failed, as it is no part of what is
    // tested.
    if (!RunMutagen(files, expected, reason)) GTEST_SKIP() << reason;
    for (const std::string& file : files) {
        // A reference, so the changes below alter the expected values themselves. For a path the
        // script did not report, [] adds an empty entry, which the next line catches.
        auto& m = expected[file];
        ASSERT_FALSE(m.empty()) << file;
        // Compared with m as a whole at the end, so both must have the same keys: a field added to
        // the script needs a counterpart here, and the other way round.
        std::map<std::string, std::string> ours;
        double length = 0, tolerance = 0;
        if (file.ends_with(".mp3")) {
            TID3v2 v2;
            TMPEGaudio mpeg;
            ASSERT_TRUE(v2.ReadFromFile(file) && mpeg.ReadFromFile(file));
            // The texts come from the ID3v2 tag. Most of these files have none: both sides then
            // have empty texts, and the track is "0".
            ours = {{"title", v2.Title()}, {"artist", v2.Artist()}, {"album", v2.Album()},
                    {"track", v2.Exists() ? std::to_string(v2.Track()) : "0"}, {"rate", std::to_string(mpeg.GetSampleRate())},
                    {"mode", mpeg.GetChannelMode()}};
            m["track"] = Track(m["track"]);
            // Rates from a Xing header are averaged differently; constant rates agree.
            if (!mpeg.VBR().Found) ours["bitrate"] = std::to_string(mpeg.GetBitRate());
            else m.erase("bitrate");
            length = mpeg.GetDuration();
            // mutagen leaves out the encoder's delay and padding that a LAME header states.
            tolerance = mpeg.VBR().Found ? 0.05 : 0.1;
        } else if (file.ends_with(".ogg")) {
            TOggVorbis ogg;
            ASSERT_TRUE(ogg.ReadFromFile(file));
            // The channel mode's number is compared with mutagen's channel count, so it has to be
            // 1 for mono and 2 for stereo.
            ours = {{"title", ogg.Title()}, {"artist", ogg.Artist()}, {"album", ogg.Album()}, {"date", ogg.Date()},
                    {"track", std::to_string(ogg.Track())}, {"rate", std::to_string(ogg.SampleRate())},
                    {"channels", std::to_string(ogg.ChannelModeID())}};
            m["track"] = Track(m["track"]);
            length = ogg.GetDuration();
            // Both sides work from the exact sample count, so a millisecond covers the rounding in
            // the printed text.
            tolerance = 0.001;
        } else {
            TWMAfile wma;
            ASSERT_TRUE(wma.ReadFromFile(file));
            ours = {{"title", wma.Title()}, {"artist", wma.Artist()}, {"album", wma.Album()}, {"year", wma.Year()},
                    {"genre", wma.Genre()}, {"track", std::to_string(wma.Track())},
                    {"rate", std::to_string(wma.SampleRate())}, {"channels", std::to_string(wma.ChannelModeID())},
                    {"bitrate", std::to_string(wma.BitRate())}};
            m["track"] = Track(m["track"]);
        }
        // Stays 0 for WMA files, for which the script prints no length; stod would throw on the
        // empty text.
        if (tolerance > 0) {
            EXPECT_NEAR(length, std::stod(m["length"]), tolerance) << file;
        }
        // The length was compared with a tolerance above and has no counterpart in ours, so it
        // must go before the maps are compared. For WMA files this removes nothing.
        m.erase("length");
        EXPECT_EQ(ours, m) << file;
    }
}
