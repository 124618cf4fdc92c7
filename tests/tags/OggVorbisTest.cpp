/*
 * Builds small Ogg files from pages and Vorbis packets and checks what TOggVorbis reads from them.
 * The identification packet gives channels, sample rate and nominal bit rate, the comment packet
 * the texts, and the last page the sample count. Duration is samples divided by sample rate, and
 * the bit rate follows from size and duration; with no last page in reach, the nominal bit rate
 * stands in. ReadOgg expects the read to succeed, which says nothing about Valid().
 */
#include <gtest/gtest.h>

#include "tests/tags/ReadFixture.h"

using namespace tagfixtures;

namespace {

const std::string kStereo = VorbisIdentification(2, 44100, 128000);

TOggVorbis ReadOgg(const std::string& bytes) {
    TOggVorbis ogg;
    EXPECT_TRUE(ReadFixture(ogg, bytes));
    return ogg;
}

std::string WithComments(const std::vector<std::string>& comments) {
    return OggVorbisFile(kStereo, VorbisComments("Xiph.Org libVorbis I 20200704", comments), 1000, 441000);
}

}  // namespace

TEST(OggVorbis, StreamValues) {
    const std::string file = OggVorbisFile(kStereo, VorbisComments("vendor", {}), 1000, 100 * 44100);
    TOggVorbis ogg = ReadOgg(file);
    EXPECT_TRUE(ogg.Valid());
    EXPECT_EQ(ogg.FileSize(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(ogg.ChannelModeID(), 2);
    EXPECT_EQ(ogg.SampleRate(), 44100);
    EXPECT_EQ(ogg.BitRateNominal(), 128);
    EXPECT_EQ(ogg.Samples(), 100 * 44100);
    EXPECT_DOUBLE_EQ(ogg.GetDuration(), 100);
    EXPECT_EQ(ogg.GetBitRate(), 0);  // 1.4 KB in 100 s
    EXPECT_EQ(ogg.GetChannelMode(), "Stereo");
}

TEST(OggVorbis, BehindAnId3v2Tag) {
    const std::string tag = Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", std::string("\0Tagged", 7)), 300);
    const std::string ogg = OggVorbisFile(kStereo, VorbisComments("v", {"TITLE=Inside"}), 20000, 10 * 44100);
    TOggVorbis read = ReadOgg(tag + ogg);
    EXPECT_TRUE(read.Valid());
    EXPECT_EQ(read.ID3v2().TagSize(), static_cast<int64_t>(tag.size()));
    EXPECT_EQ(read.Title(), "Inside");
    EXPECT_EQ(read.Samples(), 10 * 44100);
    EXPECT_EQ(read.GetBitRate(), 16);  // 20 KB of the file after the tag in 10 s
}

TEST(OggVorbis, IdentificationLimits) {
    // A sample rate or nominal bit rate outside its range reads as 0, while the channel mode is
    // still given. The bit rate is cut to whole kbit/s before the test, so 350999 passes as 350
    // but 351000 does not, and 15999 falls below the lower bound of 16.
    struct Case { std::string id; uint8_t channelID; uint16_t sampleRate; uint16_t nominal; const char* mode; } cases[] = {
        {VorbisIdentification(1, 22050, 64000), 1, 22050, 64, "Mono"},
        {VorbisIdentification(6, 48000, 350999), 0, 48000, 350, "Unknown"},
        {VorbisIdentification(2, 96000, 351000), 2, 0, 0, "Stereo"},
        {VorbisIdentification(2, 8000, 16000), 2, 8000, 16, "Stereo"},
        {VorbisIdentification(2, 7999, 15999), 2, 0, 0, "Stereo"},
        {VorbisIdentification(2, 44100, -1), 2, 44100, 0, "Stereo"},
    };
    for (const auto& c : cases) {
        TOggVorbis ogg = ReadOgg(OggVorbisFile(c.id, VorbisComments("v", {}), 1000, 96000 * 5));
        EXPECT_EQ(ogg.ChannelModeID(), c.channelID);
        EXPECT_EQ(ogg.SampleRate(), c.sampleRate);
        EXPECT_EQ(ogg.BitRateNominal(), c.nominal);
        EXPECT_EQ(ogg.GetChannelMode(), c.mode);
        if (c.sampleRate == 0) {
            // The sample count is there, but without a rate there is no play time.
            EXPECT_GT(ogg.Samples(), 0);
            EXPECT_EQ(ogg.GetDuration(), 0);
            EXPECT_EQ(ogg.GetBitRate(), 0);
        }
    }
}

TEST(OggVorbis, Comments) {
    // The literal is split because c and d are hexadecimal digits and would otherwise be taken
    // into the \xD0 escape.
    const std::string malformed = "ARTIST=ab\xD0" "cd";
    // Field names match in upper or lower case and the later of two equal names wins, so the title
    // is Second. Entries without a name or an equals sign are passed over.
    TOggVorbis ogg = ReadOgg(WithComments({"TITLE=First", "ALBUM=Album", "title=Second", "TRACKNUMBER=7/12",
                                           "DATE=Май 2004", malformed, "GENRE=\xF0\x9F\x8E\xB5 Rock",
                                           "COMMENT=passed over", "no field here", "=empty name"}));
    EXPECT_EQ(ogg.Title(), "Second");
    EXPECT_EQ(ogg.Album(), "Album");
    EXPECT_EQ(ogg.Track(), 7);
    EXPECT_EQ(ogg.Date(), "Май 2004");
    EXPECT_EQ(ogg.Artist(), "ab");
    EXPECT_EQ(ogg.Genre(), "\xF0\x9F\x8E\xB5 Rock");
    // The track is kept in 8 bits, so 300 becomes 300 - 256 = 44.
    struct Track { const char* comment; uint8_t track; } tracks[] = {
        {"TRACKNUMBER=300", 44}, {"TRACKNUMBER= 5 ", 5}, {"TRACKNUMBER=x", 0}, {"TRACKNUMBER=", 0}, {"tracknumber=9", 9},
    };
    for (const auto& t : tracks) EXPECT_EQ(ReadOgg(WithComments({t.comment})).Track(), t.track) << t.comment;
}

TEST(OggVorbis, LongCommentsAreCutAndReadingGoesOn) {
    TOggVorbis ogg = ReadOgg(WithComments({"TITLE=" + std::string(300, 't'), "ARTIST=After"}));
    // The first 250 bytes of a comment are kept, and TITLE= takes 6 of them.
    EXPECT_EQ(ogg.Title(), std::string(244, 't'));
    EXPECT_EQ(ogg.Artist(), "After");
    // A count larger than the packet holds ends at the packet's end.
    std::string packet = VorbisComments("v", {"TITLE=Only"});
    // The count field lies behind the 7-byte packet start, the 4-byte vendor length and the
    // one-letter vendor; it now claims 5 comments where there is 1.
    packet.replace(7 + 4 + 1, 4, Le32(5));
    TOggVorbis counted = ReadOgg(OggVorbisFile(kStereo, packet, 1000, 44100));
    EXPECT_EQ(counted.Title(), "Only");
}

TEST(OggVorbis, CommentPacketRunsOnIntoTheNextPage) {
    const std::string packet = VorbisComments("v", {"COMMENT=" + std::string(300, 'c'), "ARTIST=Across"});
    const std::string setup = "\x05vorbis-setup";
    // A lacing value of 255 means that the packet goes on, so the page with {255} leaves the
    // comment packet open. The next page ends it and holds the setup packet too. The 300 letters
    // of COMMENT push ARTIST past byte 255 and so onto that page.
    std::vector<uint8_t> rest = Lacing(packet.size() - 255);
    for (uint8_t l : Lacing(setup.size())) rest.push_back(l);
    const std::string audio(1000, 'a');
    const std::string file = OggPage(0x02, 0, 0, kStereo, Lacing(kStereo.size())) +
                             OggPage(0x00, 0, 1, packet.substr(0, 255), {255}) +
                             OggPage(0x01, 0, 2, packet.substr(255) + setup, rest) +
                             OggPage(0x04, 44100, 3, audio, Lacing(audio.size()));
    TOggVorbis ogg = ReadOgg(file);
    EXPECT_EQ(ogg.Artist(), "Across");
}

TEST(OggVorbis, FallbackDurationFromTheNominalBitRate) {
    // No page header within the last 50 blocks: the nominal bit rate gives the play time, once.
    for (uint8_t channels : {1, 2}) {
        const std::string id = VorbisIdentification(channels, 44100, 128000), comments = VorbisComments("v", {});
        const std::string file = OggPage(0x02, 0, 0, id, Lacing(id.size())) +
                                 OggPage(0x00, 0, 1, comments, Lacing(comments.size())) + std::string(20000, 'a');
        TOggVorbis ogg = ReadOgg(file);
        EXPECT_EQ(ogg.Samples(), 0);
        // 128 kbit/s is 128 x 125 = 16000 bytes per second, whatever the channel count.
        EXPECT_DOUBLE_EQ(ogg.GetDuration(), file.size() / 128.0 / 125) << int(channels);
        EXPECT_EQ(ogg.GetBitRate(), 128);
    }
}

TEST(OggVorbis, FilesWithoutVorbis) {
    TOggVorbis ogg = ReadOgg(std::string(200, 'x'));
    EXPECT_FALSE(ogg.Valid());
    EXPECT_EQ(ogg.FileSize(), 0);
    // The first page is 27 header bytes, 1 lacing byte and the 30-byte identification packet, 58
    // in all, so this cut takes its last byte.
    EXPECT_FALSE(ReadFixture(ogg, OggVorbisFile(kStereo, VorbisComments("v", {}), 0, 0).substr(0, 57)));
    EXPECT_FALSE(ogg.ReadFromFile("/nonexistent/file.ogg"));
}
