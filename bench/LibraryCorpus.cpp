/*
 * Encodes one short sine wave with lame, oggenc and ffmpeg, then makes each song by joining fresh
 * tag bytes to a template's unchanged audio, so no encoder runs per song. CorpusRoot starts the
 * work on first use: MakeCorpus fetches the templates, splits the Ogg and WMA ones once, and
 * derives each song's tags, format and path from its running number. Nothing is random, so the
 * same constants give the same names and tags. CorpusFolders goes through CorpusRoot and can
 * therefore trigger the whole generation.
 */
#include "bench/LibraryCorpus.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "tests/support/TestSupport.h"
#include "tests/tags/TagFixtures.h"

namespace fs = std::filesystem;
using namespace tagfixtures;

namespace librarybench {

namespace {

constexpr std::string_view kContentDescription = "75B22633-668E-11CF-A6D9-00AA0062CE6C";
constexpr std::string_view kExtendedContentDescription = "D2D0A440-E307-11D2-97F0-00A0C95EA850";

struct TSong {
    std::string artist, album, title, year, genre;
    int track = 0;
};

// Reads count bytes, at most 8, as a little-endian number, starting from the last: 34 12 gives
// 0x12, then 0x12 << 8 | 0x34 = 0x1234. The cast keeps bytes above 0x7F from sign-extending over
// the value.
uint64_t Le(std::string_view bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

// Widens char by char, which is right for ASCII only; the names, genres and numbers generated here
// keep to that.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

// The encoded templates, made once by the encoders.
struct TTemplates {
    std::vector<std::string> mp3, ogg, wma;
};

const TTemplates& Templates() {
    static const TTemplates templates = [] {
        const std::string wav = testsupport::ShellQuote(SineWav(44100, 2, 0.4).string());
        auto make = [](const std::string& name, const std::string& command) {
            return testsupport::ReadFileBytes(ToolFixture("library-bench-" + name, command));
        };
        TTemplates t;
        for (const char* options : {"-b 128", "-V 4", "-b 192"})
            t.mp3.push_back(make("mp3" + std::to_string(t.mp3.size()) + ".mp3", std::string("lame --quiet ") + options + " " + wav + " {out}"));
        for (const char* quality : {"3", "5"})
            t.ogg.push_back(make("ogg" + std::string(quality) + ".ogg", "oggenc -Q -q " + std::string(quality) + " " + wav + " -o {out}"));
        for (const char* rate : {"128k", "64k"})
            t.wma.push_back(make("wma" + std::string(rate) + ".wma",
                                 "ffmpeg -nostdin -v error -y -i " + wav + " -c:a wmav2 -b:a " + rate + " -f asf {out}"));
        return t;
    }();
    return templates;
}

// The zero byte before the text is the ID3v2 encoding mark for ISO-8859-1.
std::string Id3v23Text(std::string_view id, const std::string& text) { return Id3v2Frame(3, id, '\0' + text); }

std::string CloneMp3(const std::string& audio, const TSong& s) {
    const std::string tag = Id3v23Text("TPE1", s.artist) + Id3v23Text("TALB", s.album) + Id3v23Text("TIT2", s.title) +
                            Id3v23Text("TYER", s.year) + Id3v23Text("TCON", s.genre) +
                            Id3v23Text("TRCK", std::to_string(s.track));
    // ID3v1.1 keeps the track number in the 30-byte comment field: 28 bytes of text, a zero that
    // marks the form, then the track as one byte.
    std::string comment(28, '\0');
    comment += '\0';
    comment += static_cast<char>(s.track);
    return Id3v2Tag(3, 0, tag, 256) + audio + Id3v1Block(s.title, s.artist, s.album, s.year, comment, 17);
}

// The template's pages after its three header packets, and its identification packet.
struct TOggTemplate {
    std::string identification, setup, audioPages;
};

// Reassembles packets from the page segments until three are complete. The list starts with one
// open packet and gains another whenever one ends, so a fourth entry means the third header packet
// is done. Vorbis audio starts on a fresh page, so the rest of the file from there can be kept as
// whole pages.
TOggTemplate SplitOgg(const std::string& file) {
    TOggTemplate t;
    std::vector<std::string> packets(1);
    size_t at = 0;
    while (packets.size() <= 3 && at + 27 <= file.size()) {
        if (file.compare(at, 4, "OggS") != 0) throw std::runtime_error("not an Ogg template");
        const size_t segments = static_cast<uint8_t>(file[at + 26]);
        size_t data = at + 27 + segments;
        for (size_t i = 0; i < segments; ++i) {
            const size_t length = static_cast<uint8_t>(file[at + 27 + i]);
            packets.back().append(file, data, length);
            data += length;
            // A length of 255 means the packet goes on, also into the next page: 600 bytes are
            // laced as 255, 255, 90. A packet of exactly 255 bytes ends with a 0.
            if (length < 255) packets.emplace_back();
        }
        at = data;
    }
    if (packets.size() <= 3) throw std::runtime_error("the Ogg template has no three header packets");
    t.identification = packets[0];
    t.setup = packets[2];
    t.audioPages = file.substr(at);
    return t;
}

std::string CloneOgg(const TOggTemplate& t, const TSong& s) {
    const std::string comments =
        VorbisComments("Sorvek bench", {"ARTIST=" + s.artist, "ALBUM=" + s.album, "TITLE=" + s.title, "DATE=" + s.year,
                                        "GENRE=" + s.genre, "TRACKNUMBER=" + std::to_string(s.track)});
    // Comments and setup share one page, and their joined lacing values keep the boundary between
    // them. A page has room for 255 values, so both packets together must stay below about 64 KB.
    std::vector<uint8_t> lacing = Lacing(comments.size());
    for (uint8_t l : Lacing(t.setup.size())) lacing.push_back(l);
    return OggPage(0x02, 0, 0, t.identification, Lacing(t.identification.size())) +
           OggPage(0x00, 0, 1, comments + t.setup, lacing) + t.audioPages;
}

// The template's header objects other than its tags, and what follows the header.
struct TWmaTemplate {
    std::vector<std::string> objects;
    std::string rest;
};

TWmaTemplate SplitWma(const std::string& file) {
    TWmaTemplate t;
    // An ASF header starts with a 16-byte GUID, its own 8-byte total size and a 4-byte object
    // count; two reserved bytes follow, so the first object is at 30.
    const size_t headerSize = Le(file, 16, 8);
    const size_t count = Le(file, 24, 4);
    size_t at = 30;
    for (size_t i = 0; i < count && at + 24 <= headerSize; ++i) {
        // The size counts the object's own 24 bytes of GUID and size, so adding it to at lands on
        // the next object.
        const size_t size = Le(file, at + 16, 8);
        const std::string object = file.substr(at, size);
        const std::string_view guid(object.data(), 16);
        if (guid != Guid(kContentDescription) && guid != Guid(kExtendedContentDescription)) t.objects.push_back(object);
        at += size;
    }
    t.rest = file.substr(headerSize);
    return t;
}

std::string CloneWma(const TWmaTemplate& t, const TSong& s) {
    std::vector<std::string> objects = t.objects;
    objects.push_back(AsfContentDescription(Utf16(s.title), Utf16(s.artist)));
    objects.push_back(AsfExtendedContentDescription({AsfText(u"WM/AlbumTitle", Utf16(s.album)),
                                                     AsfText(u"WM/Year", Utf16(s.year)),
                                                     AsfText(u"WM/Genre", Utf16(s.genre)),
                                                     AsfText(u"WM/Track", Utf16(std::to_string(s.track)))}));
    return AsfHeader(objects) + t.rest;
}

constexpr std::array<const char*, 16> kSyllables = {"Ka", "ri", "Mo", "len", "Vo", "sta", "Dre", "ik",
                                                     "Lu", "na", "Pet", "ro", "Zel", "dy", "Or", "ban"};
constexpr std::array<const char*, 8> kGenres = {"Rock", "Pop", "Jazz", "Folk", "Blues", "Metal", "Soul", "Punk"};

// Uses the base-16 digits of the number as syllables: 18 gives "Mo", "ri" and "Ka", so "Mori Kas
// 18". The syllables repeat after 4096 artists; the number at the end keeps names unique.
std::string ArtistName(int artist) {
    std::string name = kSyllables[static_cast<size_t>(artist % 16)];
    name += kSyllables[static_cast<size_t>(artist / 16 % 16)];
    name += " ";
    name += kSyllables[static_cast<size_t>(artist / 256 % 16)];
    return name + "s " + std::to_string(artist);
}

// Every fourth artist is spelt in several ways across its songs.
std::string Spelling(const std::string& name, int artist, int song) {
    if (artist % 4 != 0) return name;
    std::string s = name;
    // For "VoKa Kas 4" the cases give "VOKA KAS 4", "voka kas 4", "VoKa-Kas 4" and "VoKa  Kas 4".
    // The last two need a space in the name, which ArtistName provides. An album has five songs,
    // so it shows all the spellings.
    switch (song % 5) {
    case 1: for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c))); break;
    case 2: for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); break;
    case 3: s[s.find(' ')] = '-'; break;
    case 4: s.insert(s.find(' '), " "); break;
    default: break;
    }
    return s;
}

void MakeCorpus(const fs::path& root) {
    const TTemplates& templates = Templates();
    std::vector<TOggTemplate> ogg;
    for (const std::string& file : templates.ogg) ogg.push_back(SplitOgg(file));
    std::vector<TWmaTemplate> wma;
    for (const std::string& file : templates.wma) wma.push_back(SplitWma(file));
    const int artistsPerPart = kFilesPerPart / kSongsPerArtist;
    for (int part = 0; part < kParts; ++part) {
        for (int a = 0; a < artistsPerPart; ++a) {
            const int artist = part * artistsPerPart + a;
            const std::string name = ArtistName(artist);
            const std::string genre = kGenres[static_cast<size_t>(artist % 8)];
            for (int song = 0; song < kSongsPerArtist; ++song) {
                // Artist 501, song 8 is n = 5018: year 1981, genre Metal, track 4, file
                // "part1/Metal/staban ris 501/Album 2/04 Song 5018.ogg".
                const int n = artist * kSongsPerArtist + song;
                const std::string album = "Album " + std::to_string(song / 5 + 1);
                const TSong s{Spelling(name, artist, song), album, "Song " + std::to_string(n),
                              std::to_string(1960 + artist % 60), genre, song % 5 + 1};
                // The folder takes the plain name, not the respelt one, so an artist's songs stay
                // together whatever their tags say.
                const fs::path folder = root / ("part" + std::to_string(part)) / genre / name / album;
                fs::create_directories(folder);
                const std::string stem = "0" + std::to_string(s.track) + " " + s.title;
                // Ten songs an artist make n % 5 equal song % 5, so tracks 1 to 3 are MP3, track 4
                // Ogg and track 5 WMA.
                switch (n % 5) {
                case 3: testsupport::WriteFileBytes(folder / (stem + ".ogg"), CloneOgg(ogg[static_cast<size_t>(n) % ogg.size()], s)); break;
                case 4: testsupport::WriteFileBytes(folder / (stem + ".wma"), CloneWma(wma[static_cast<size_t>(n) % wma.size()], s)); break;
                default: testsupport::WriteFileBytes(folder / (stem + ".mp3"), CloneMp3(templates.mp3[static_cast<size_t>(n) % templates.mp3.size()], s)); break;
                }
            }
        }
    }
}

}  // namespace

const fs::path& CorpusRoot() {
    static const fs::path root = [] {
        const fs::path folder = testsupport::BinaryDir() / "library-corpus";
        // The mark names the tree's shape, so a tree made for other sizes is made again.
        const fs::path complete =
            folder / ("complete-" + std::to_string(kParts) + "x" + std::to_string(kFilesPerPart));
        // The mark is written last, so a run broken off halfway leaves none and the next one
        // starts over from an empty folder. It depends on the two sizes alone: after a change to
        // tags, names or templates an existing tree stays in use until it is deleted.
        if (!fs::exists(complete)) {
            fs::remove_all(folder);
            MakeCorpus(folder);
            testsupport::WriteFileBytes(complete, "");
        }
        return folder;
    }();
    return root;
}

std::vector<std::string> CorpusFolders(int files) {
    std::vector<std::string> folders;
    // Rounds up to whole parts: 5000 files give one folder, 12000 give three. More than the tree
    // holds gives all parts, and zero gives an empty list without making the tree.
    for (int part = 0; part < kParts && part * kFilesPerPart < files; ++part)
        folders.push_back((CorpusRoot() / ("part" + std::to_string(part))).string());
    return folders;
}

}  // namespace librarybench
