/*
 * Checks the WMA reader on ASF headers built in memory: the values it reports, how it picks tags
 * from descriptors, which stream values it accepts and what damage it refuses. ReadWma passes the
 * bytes through ReadFixture, so they are read from a file and from a buffer. The result of a read
 * and Valid() are separate answers: foreign or implausible bytes can be read with true and still
 * leave the reader not valid.
 */
#include <gtest/gtest.h>

#include "tests/tags/ReadFixture.h"

using namespace tagfixtures;

namespace {

TWMAfile ReadWma(const std::string& bytes, bool result = true) {
    TWMAfile wma;
    EXPECT_EQ(ReadFixture(wma, bytes), result);
    return wma;
}

// Type 3 goes with a four-byte number, where AsfText writes type 0 for a string.
TAsfDescriptor Dword(std::u16string_view name, uint32_t value) { return {Utf16Le(name) + Le16(0), 3, Le32(value)}; }

}  // namespace

TEST(WMAfile, StreamValuesAndTags) {
    const std::string file = AsfFile({AsfContentDescription(u"Title", u"Автор"),
                                      AsfExtendedContentDescription({AsfText(u"WM/AlbumTitle", u"Album"),
                                                                     AsfText(u"WM/Year", u"2004"),
                                                                     AsfText(u"wm/genre", u"  Rock "),
                                                                     AsfText(u"WM/Track", u"5")})},
                                     10000);
    TWMAfile wma = ReadWma(file);
    EXPECT_TRUE(wma.Valid());
    EXPECT_EQ(wma.FileSize(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(wma.ChannelModeID(), 2);
    EXPECT_EQ(wma.GetChannelMode(), "Stereo");
    EXPECT_EQ(wma.SampleRate(), 44100);
    // The file is 10462 bytes, 462 of them header, which gives 83696 / 128000 = 0.653875 seconds.
    EXPECT_DOUBLE_EQ(wma.Duration(), file.size() * 8.0 / 128000);  // the whole file, header included
    EXPECT_EQ(wma.BitRate(), 128);
    EXPECT_EQ(wma.Title(), "Title");
    EXPECT_EQ(wma.Artist(), "Автор");
    EXPECT_EQ(wma.Album(), "Album");
    EXPECT_EQ(wma.Year(), "2004");
    EXPECT_EQ(wma.Genre(), "Rock");
    EXPECT_EQ(wma.Track(), 5);
}

TEST(WMAfile, DescriptorRules) {
    // The eight characters and 242 spaces make exactly 250 units, so the Zs fall outside the
    // compared part, and the spaces left at its end must not spoil the match.
    const std::u16string longName = u"WM/TITLE" + std::u16string(242, u' ') + u"ZZZZZ";
    // In the number case the four value bytes still have to be skipped, or the genre after them
    // would be lost.
    struct Case { const char* name; std::vector<std::string> tags; std::string title; std::string genre; int32_t track; } cases[] = {
        {"extended title replaces the plain one",
         {AsfContentDescription(u"Plain", u""), AsfExtendedContentDescription({AsfText(u"WM/TITLE", u"Extended")})},
         "Extended", "", 0},
        {"a number value sets nothing and the reading stays aligned",
         {AsfExtendedContentDescription({Dword(u"WM/Track", 7), AsfText(u"WM/Genre", u"Jazz")})}, "", "Jazz", 0},
        {"a long name is compared by its first 250 units",
         {AsfExtendedContentDescription({AsfText(longName, u"Long"), AsfText(u"WM/Genre", u"Pop")})}, "Long", "Pop", 0},
        {"a slash makes the track 0", {AsfExtendedContentDescription({AsfText(u"WM/TRACK", u"3/12")})}, "", "", 0},
        {"the track is trimmed", {AsfExtendedContentDescription({AsfText(u"WM/TRACK", u" 12 ")})}, "", "", 12},
        {"the track number key is not read", {AsfExtendedContentDescription({AsfText(u"WM/TrackNumber", u"4")})}, "", "", 0},
    };
    for (const auto& c : cases) {
        TWMAfile wma = ReadWma(AsfFile(c.tags));
        EXPECT_TRUE(wma.Valid()) << c.name;
        EXPECT_EQ(wma.Title(), c.title) << c.name;
        EXPECT_EQ(wma.Genre(), c.genre) << c.name;
        EXPECT_EQ(wma.Track(), c.track) << c.name;
    }
}

TEST(WMAfile, PlausibilityTest) {
    const std::string tags = AsfContentDescription(u"Title", u"Author");
    // The first row sits just inside the limits, and each rejected row changes one value of a good
    // stream. The two rates meet the same bound: 39999 bytes are 319992 bits and pass, 40000 bytes
    // are 320000 bits and fail.
    struct Case { uint32_t maxBitRate; uint16_t channels; uint32_t sampleRate; uint32_t averageBytes; bool valid; } cases[] = {
        {319999, 1, 8000, 39999, true}, {320000, 2, 44100, 16000, false}, {0, 2, 44100, 16000, false},
        {128000, 0, 44100, 16000, false}, {128000, 6, 44100, 16000, false}, {128000, 2, 7999, 16000, false},
        {128000, 2, 96000, 16000, true}, {128000, 2, 96001, 16000, false}, {128000, 2, 44100, 40000, false},
        {128000, 2, 44100, 0, false},
    };
    for (const auto& c : cases) {
        TWMAfile wma = ReadWma(AsfHeader({AsfFileProperties(c.maxBitRate),
                                          AsfStreamProperties(c.channels, c.sampleRate, c.averageBytes), tags}));
        EXPECT_EQ(wma.Valid(), c.valid) << c.maxBitRate << " " << c.channels << " " << c.sampleRate;
        // A refused stream gives up its title too, although the tag object itself is well formed.
        if (!c.valid) {
            EXPECT_EQ(wma.FileSize(), 0);
            EXPECT_EQ(wma.SampleRate(), 0);
            EXPECT_EQ(wma.Title(), "");
        }
    }
    // A later stream properties object overwrites the values.
    TWMAfile later = ReadWma(AsfHeader({AsfFileProperties(128000), AsfStreamProperties(6, 44100, 16000),
                                        AsfStreamProperties(1, 22050, 8000)}));
    // Six channels alone are refused above, so the limits must apply to the values that stand
    // after the last object.
    EXPECT_TRUE(later.Valid());
    EXPECT_EQ(later.ChannelModeID(), 1);
    EXPECT_EQ(later.SampleRate(), 22050);
}

TEST(WMAfile, NotAnAsfFile) {
    // A hundred foreign bytes are enough to be read and found not to be ASF, so the result is
    // true; the five bytes below are too few and give false.
    TWMAfile wma = ReadWma(std::string(100, 'x'));
    EXPECT_FALSE(wma.Valid());
    ReadWma("short", false);
    EXPECT_FALSE(wma.ReadFromFile("/nonexistent/file.wma"));
}

TEST(WMAfile, DamagedHeaderObjectsGiveFalse) {
    const std::string good = AsfFile({});
    const std::string cd = AsfContentDescription(u"Title", u"Author");
    std::string overlong = AsfExtendedContentDescription({AsfText(u"WM/Genre", u"Rock")});
    // "Rock" takes 10 bytes with its zero and ends the object, so the two bytes before it are the
    // value length.
    overlong.replace(overlong.size() - 10 - 2, 2, Le16(400));  // the value length runs past the object
    std::string bigString = cd;
    bigString.replace(24, 2, Le16(5000));
    // The maximum bit rate lies at bytes 76 to 79 of the body, beyond these 40.
    const std::string tooSmallFileProperties = AsfObject("8CABDCA1-A947-11CF-8EE4-00C00C205365", std::string(40, '\0'));
    // The zeros appended to the last four files leave enough bytes to read on, so the failure must
    // come from the object's own bounds and not from the end of the file.
    struct Case { const char* name; std::string file; } cases[] = {
        {"cut inside the header", good.substr(0, good.size() - 10)},
        {"cut inside the first bytes", good.substr(0, 20)},
        {"an object smaller than its own header", AsfHeader({AsfFileProperties(128000), Guid("75B22633-668E-11CF-A6D9-00AA0062CE6C") + Le64(10)}) + std::string(100, '\0')},
        {"a descriptor past its object", AsfFile({overlong}) + std::string(1000, '\0')},
        {"a string past its object", AsfFile({bigString}) + std::string(10000, '\0')},
        {"a field past its object", AsfHeader({tooSmallFileProperties, AsfStreamProperties(2, 44100, 16000)}) + std::string(200, '\0')},
    };
    for (const auto& c : cases) {
        TWMAfile wma = ReadWma(c.file, false);
        EXPECT_FALSE(wma.Valid()) << c.name;
        EXPECT_EQ(wma.Title(), "") << c.name;
    }
}
