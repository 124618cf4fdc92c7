#include <gtest/gtest.h>

#include "tests/tags/ReadFixture.h"

using namespace tagfixtures;

namespace {

const std::string kAudio(600, '\x55');

// The encoding byte counts as frame data, so the five letters of "Title" make 6 bytes of data and,
// with the 10-byte header of versions 3 and 4, a 16-byte frame.
std::string TextFrame(int version, std::string_view id, std::string_view text, uint8_t encoding = 0,
                      uint8_t formatFlags = 0) {
    return Id3v2Frame(version, id, static_cast<char>(encoding) + std::string(text), formatFlags);
}

TID3v2 ReadTag(const std::string& bytes) {
    TID3v2 tag;
    EXPECT_TRUE(ReadFixture(tag, bytes));
    return tag;
}

// Inserts a zero after every FF byte, which reading reverses.
std::string Unsynchronise(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        out += c;
        if (c == '\xFF') out += '\0';
    }
    return out;
}

}  // namespace

TEST(ID3v2, FileWithoutTag) {
    TID3v2 tag;
    EXPECT_TRUE(ReadFixture(tag, "0123456789ab"));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.TagSize(), 0);
    EXPECT_FALSE(ReadFixture(tag, std::string("ID3\x03\0\0\0\0", 8)));
    EXPECT_FALSE(tag.Exists());
    EXPECT_FALSE(tag.ReadFromFile("/nonexistent/file.mp3"));
}

TEST(ID3v2, TagSize) {
    const std::string frames = TextFrame(3, "TIT2", "Title");
    // The size is the header's number plus 10 for the header and 10 more for a footer: 0x64 is
    // 100, giving 110 or 120. Each size byte weighs 128 times the next and keeps its top bit, so
    // 01 80 is 128 + 128 = 256, giving 266. 07 00 gives 906, more than the 200-byte file, so the
    // size is 0 and no frames are read, yet Exists() stays true.
    struct Case { std::string header; size_t fileBytes; int64_t size; bool framesRead; } cases[] = {
        {std::string("ID3\x03\0\0\0\0\0\x64", 10), 200, 110, true},
        {std::string("ID3\x03\0\x10\0\0\0\x64", 10), 200, 120, true},     // footer
        {std::string("ID3\x03\0\0\0\0\x01\x80", 10), 300, 266, true},     // bytes are taken whole
        {std::string("ID3\x03\0\0\0\0\x07\x00", 10), 200, 0, false},     // larger than the file
    };
    for (const auto& c : cases) {
        std::string file = c.header + frames;
        file.resize(c.fileBytes, '\0');
        TID3v2 tag = ReadTag(file);
        EXPECT_TRUE(tag.Exists());
        EXPECT_EQ(tag.TagSize(), c.size);
        EXPECT_EQ(tag.Title(), c.framesRead ? "Title" : "");
    }
}

TEST(ID3v2, UnknownVersionsGiveSizeButNoTexts) {
    for (int version : {0, 1, 5, 255}) {
        TID3v2 tag = ReadTag(Id3v2Tag(version, 0, TextFrame(3, "TIT2", "Title")) + kAudio);
        EXPECT_TRUE(tag.Exists());
        EXPECT_EQ(tag.TagSize(), 10 + 16) << version;
        EXPECT_EQ(tag.Title(), "");
    }
}

TEST(ID3v2, FramesOfEveryVersion) {
    struct Ids { int version; const char* title2; const char* title1; const char* artist; const char* artistAlt;
                 const char* album; const char* albumAlt; const char* track; const char* year; const char* yearAlt;
                 const char* genre; } versions[] = {
        {2, "TT2", "TT1", "TP1", "TOA", "TAL", "TOT", "TRK", "TYE", "TOR", "TCO"},
        {3, "TIT2", "TIT1", "TPE1", "TOPE", "TALB", "TOAL", "TRCK", "TYER", "TDRC", "TCON"},
        {4, "TIT2", "TIT1", "TPE1", "TOPE", "TALB", "TOAL", "TRCK", "TYER", "TDRC", "TCON"},
    };
    for (const auto& v : versions) {
        const int n = v.version;
        // An empty main title falls back; of two artists the later wins; the album is taken from
        // its fallback; the year from the first four characters of the second year frame.
        const std::string frames = TextFrame(n, v.title2, "") + TextFrame(n, v.title1, "Group") +
                                   TextFrame(n, v.artist, "First") + TextFrame(n, v.artistAlt, "Original") +
                                   TextFrame(n, v.artist, "Second") + TextFrame(n, v.albumAlt, "Old Album") +
                                   TextFrame(n, v.track, "3/12") + TextFrame(n, v.yearAlt, "2004-05-01") +
                                   TextFrame(n, v.genre, "(17)Rock") + TextFrame(n, n == 2 ? "XXX" : "XXXX", "other");
        TID3v2 tag = ReadTag(Id3v2Tag(n, 0, frames, 64) + kAudio);
        EXPECT_EQ(tag.Title(), "Group") << n;
        EXPECT_EQ(tag.Artist(), "Second") << n;
        EXPECT_EQ(tag.Album(), "Old Album") << n;
        EXPECT_EQ(tag.Year(), "2004") << n;
        EXPECT_EQ(tag.Track(), 3) << n;
        EXPECT_EQ(tag.Genre(), "Rock") << n;
        // Here the main frames come first and still win, so the choice goes by frame id and not by
        // which came last.
        const std::string main = TextFrame(n, v.year, "1999") + TextFrame(n, v.yearAlt, "2004") +
                                 TextFrame(n, v.album, "Album") + TextFrame(n, v.albumAlt, "Old");
        TID3v2 second = ReadTag(Id3v2Tag(n, 0, main) + kAudio);
        EXPECT_EQ(second.Year(), "1999");
        EXPECT_EQ(second.Album(), "Album");
    }
}

TEST(ID3v2, TrackAndGenreTexts) {
    struct Track { const char* text; uint16_t track; } tracks[] = {
        {"3/12", 3}, {"12", 12}, {"x", 0}, {"", 0}, {"/5", 0}, {"70000", 70000 & 0xFFFF}, {" 7 ", 7},
    };
    for (const auto& c : tracks) EXPECT_EQ(ReadTag(Id3v2Tag(3, 0, TextFrame(3, "TRCK", c.text)) + kAudio).Track(), c.track) << c.text;
    struct Genre { const char* text; const char* genre; } genres[] = {
        {"Rock", "Rock"}, {"(17)Rock", "Rock"}, {"(17)", "Rock"}, {"(17)(18)", "Rock"}, {"(0)Blues Rock", "Blues Rock"},
        {"Rock (live)", "Rock (live)"}, {"(17)Rock (live)", "Rock (live)"}, {"((Not) a number", "(Not) a number"},
        {"(RX)", "Remix"}, {"(CR)", "Cover"}, {"(200)", ""}, {"(abc)", "(abc)"}, {"", ""},
        // A bare number names its genre as "(n)" does; anything else that looks like one stays.
        {"35", "House"}, {"0", "Blues"}, {"147", "Synthpop"}, {"035", "House"}, {" 35 ", "House"},
        {"148", "148"}, {"2004", "2004"}, {"+35", "+35"}, {"-1", "-1"}, {"35 Rock", "35 Rock"}, {"$23", "$23"},
    };
    for (int version : {3, 4})
        for (const auto& c : genres)
            EXPECT_EQ(ReadTag(Id3v2Tag(version, 0, TextFrame(version, "TCON", c.text)) + kAudio).Genre(), c.genre)
                << c.text << ", version " << version;
}

TEST(ID3v2, TextEncodings) {
    const std::string nul(1, '\0');
    // In the row of 300 letters the data is 1 encoding byte, 2 mark bytes and 600 text bytes. The
    // first 500 bytes are kept, which leaves 497 of text: 248 whole units and an odd byte that is
    // dropped.
    struct Case { uint8_t encoding; std::string data; std::string title; } cases[] = {
        {0, "\xCF\xF0\xE8\xE2\xE5\xF2  ", "Привет"},                          // legacy code page
        {0, "a" + nul + "b", "a" + nul + "b"},                                 // several strings stay
        {1, "\xFF\xFE" + Utf16Le(u"Привет") + nul + nul + "junk", "Привет"},   // ends at the zero unit
        {1, "\xFE\xFF" + Utf16Be(u"Привет"), "Привет"},                       // big-endian mark
        {1, Utf16Le(u"Hello"), "Hello"},                                       // no mark: little-endian
        {1, "\xFF\xFE" + Utf16Le(u"\u00FF\u04FF\uFEFF!"), "\u00FF\u04FF\uFEFF!"},  // only a leading mark goes
        {1, "\xFF\xFE" + Utf16Le(u"\U0001F3B5 x"), "\U0001F3B5 x"},            // a surrogate pair
        {1, "\xFF\xFE" + Utf16Le(u"a") + std::string("\x00\xD8", 2) + Utf16Le(u"b"), "a\uFFFDb"},  // a lone surrogate
        {1, "\xFF\xFE" + Utf16Le(std::u16string(300, u'a')), std::string(248, 'a')},
        {2, Utf16Be(u"Ёжик"), "Ёжик"},
        {3, "Ёжик \xF0\x9F\x8E\xB5", "Ёжик \xF0\x9F\x8E\xB5"},
        {3, "abc \xD0", "abc"},                                                 // a cut sequence ends it
    };
    for (const auto& c : cases) {
        TID3v2 tag = ReadTag(Id3v2Tag(3, 0, TextFrame(3, "TIT2", c.data, c.encoding)) + kAudio);
        EXPECT_EQ(tag.Title(), c.title) << int(c.encoding) << " " << c.data;
    }
    // An unknown encoding is passed over, as if the frame were absent.
    TID3v2 tag = ReadTag(Id3v2Tag(3, 0, TextFrame(3, "TIT2", "x", 4) + TextFrame(3, "TIT1", "Group")) + kAudio);
    EXPECT_EQ(tag.Title(), "Group");
}

TEST(ID3v2, FrameSizes) {
    // Version 4 sizes are syncsafe: 300 is 00 00 02 2C, read plainly it would be 556.
    const std::string title300(299, 'x');
    // The title's 299 letters and the encoding byte make the 300. The artist is found only if the
    // walk steps over exactly that many bytes.
    TID3v2 v4 = ReadTag(Id3v2Tag(4, 0, TextFrame(4, "TIT2", title300) + TextFrame(4, "TPE1", "Artist")) + kAudio);
    EXPECT_EQ(v4.Title(), title300);
    EXPECT_EQ(v4.Artist(), "Artist");
    // A long frame keeps its first 500 bytes, and the walk goes on after the whole frame.
    TID3v2 long3 = ReadTag(Id3v2Tag(3, 0, TextFrame(3, "TIT2", std::string(1999, 'y')) + TextFrame(3, "TPE1", "A")) + kAudio);
    EXPECT_EQ(long3.Title(), std::string(499, 'y'));
    EXPECT_EQ(long3.Artist(), "A");
    // A frame of size 0 still moves the walk on.
    TID3v2 empty = ReadTag(Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", "") + TextFrame(3, "TPE1", "A")) + kAudio);
    EXPECT_EQ(empty.Title(), "");
    EXPECT_EQ(empty.Artist(), "A");
}

TEST(ID3v2, DamagedFramesEndTheWalkAndKeepWhatCameBefore) {
    const std::string title = TextFrame(3, "TIT2", "Title");
    const std::string album = TextFrame(3, "TALB", "Album");
    // Read as a signed number this size is -16, which would take the walk backwards if it were
    // added.
    const std::string negative = "TPE1" + Be32(0xFFFFFFF0) + std::string(2, '\0') + std::string("\0Artist", 7);
    const std::string pastTheTag = "TPE1" + Be32(1000) + std::string(2, '\0') + std::string("\0Artist", 7);
    // The album frame is intact but lies behind the bad one; it stays unread because the walk does
    // not look for a new starting point.
    for (const std::string& bad : {negative, pastTheTag}) {
        TID3v2 tag = ReadTag(Id3v2Tag(3, 0, title + bad + album) + kAudio);
        EXPECT_EQ(tag.Title(), "Title");
        EXPECT_EQ(tag.Artist(), "");
        EXPECT_EQ(tag.Album(), "");
    }
    // Cut inside a frame header, and a tag that is exactly the file.
    TID3v2 cut = ReadTag(Id3v2Tag(3, 0, title + "TPE"));
    EXPECT_EQ(cut.Title(), "Title");
    // The padding ends the walk; a frame id that does not start with a capital letter too.
    TID3v2 padded = ReadTag(Id3v2Tag(3, 0, title + "tpe1" + Be32(2) + std::string(2, '\0') + std::string("\0A", 2) + album) + kAudio);
    EXPECT_EQ(padded.Title(), "Title");
    EXPECT_EQ(padded.Album(), "");
}

TEST(ID3v2, ExtendedHeaderIsSkipped) {
    const std::string frames = TextFrame(3, "TIT2", "Title");
    // The version 3 size leaves out its own four bytes, so 6 stands for the six zeros after it.
    // The version 4 size includes them, so 6 covers the four size bytes and two more.
    TID3v2 v3 = ReadTag(Id3v2Tag(3, 0x40, Be32(6) + std::string(6, '\0') + frames) + kAudio);
    EXPECT_EQ(v3.Title(), "Title");
    TID3v2 v4 = ReadTag(Id3v2Tag(4, 0x40, Syncsafe(6) + std::string("\x01\0", 2) + TextFrame(4, "TIT2", "Title")) + kAudio);
    EXPECT_EQ(v4.Title(), "Title");
    TID3v2 absurd = ReadTag(Id3v2Tag(3, 0x40, Be32(5000) + frames) + kAudio);
    EXPECT_TRUE(absurd.Exists());
    EXPECT_EQ(absurd.Title(), "");
}

TEST(ID3v2, UnsynchronisationIsReversed) {
    // Version 3: the whole tag, frame headers included; UTF-16 with its FF FE mark.
    const std::string frames = TextFrame(3, "TIT2", "\xFF\xFE" + Utf16Le(u"\u00FFÿ Ж"), 1) +
                               TextFrame(3, "TPE1", "\xFF\xFE" + Utf16Le(u"Artist"), 1);
    TID3v2 v3 = ReadTag(Id3v2Tag(3, 0x80, Unsynchronise(frames)) + kAudio);
    EXPECT_EQ(v3.Title(), "\u00FFÿ Ж");
    EXPECT_EQ(v3.Artist(), "Artist");
    // Version 4: frame by frame, by the frame's flag or the tag's.
    const std::string data = Unsynchronise("\x01\xFF\xFE" + Utf16Le(u"ÿÿ"));
    const std::string frame = "TIT2" + Syncsafe(static_cast<uint32_t>(data.size())) + std::string("\0\x02", 2) + data;
    EXPECT_EQ(ReadTag(Id3v2Tag(4, 0, frame) + kAudio).Title(), "ÿÿ");
    const std::string tagFlagged = "TIT2" + Syncsafe(static_cast<uint32_t>(data.size())) + std::string(2, '\0') + data;
    EXPECT_EQ(ReadTag(Id3v2Tag(4, 0x80, tagFlagged) + kAudio).Title(), "ÿÿ");
}

TEST(ID3v2, FrameFormatFlags) {
    const std::string fallback = TextFrame(3, "TIT1", "Group");
    // The prefix stands between the frame header and the encoding byte. For flags 0x41 it is one
    // group byte and four length bytes, so five bytes are skipped before the text. Compressed and
    // encrypted frames are passed over whole, and TIT1 gives the title.
    struct Case { int version; uint8_t flags; std::string prefix; const char* title; } cases[] = {
        {3, 0x80, std::string("\0\0\0\x10", 4), "Group"},   // compressed
        {3, 0x40, "\x01", "Group"},         // encrypted
        {3, 0x20, "\x07", "Title"},         // group identity
        {4, 0x08, "", "Group"},             // compressed
        {4, 0x04, "\x01", "Group"},         // encrypted
        {4, 0x01, Syncsafe(6), "Title"},    // data length indicator
        {4, 0x41, "\x07" + Syncsafe(6), "Title"},
    };
    for (const auto& c : cases) {
        const std::string frame = Id3v2Frame(c.version, "TIT2", c.prefix + std::string("\0Title", 6), c.flags);
        const std::string group = TextFrame(c.version, "TIT1", "Group");
        TID3v2 tag = ReadTag(Id3v2Tag(c.version, 0, frame + group) + kAudio);
        EXPECT_EQ(tag.Title(), c.title) << c.version << " " << int(c.flags);
    }
}
