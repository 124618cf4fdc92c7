/*
 * Small MP3, Ogg Vorbis and ASF files are put together in memory here from the tag fixtures, and
 * the returned string holds the bytes of the file. An unset track is left out of ID3v2, Ogg and
 * ASF tags but becomes 0 in ID3v1. Empty texts are left out of ID3v2 and Ogg, while ASF gets them
 * as empty values.
 */
#include "tests/library/MusicFiles.h"

#include <vector>

#include "tests/tags/TagFixtures.h"

using namespace tagfixtures;

namespace musicfiles {

namespace {

// An unpadded frame of 1152 samples takes 144 * 128000 / 44100 = 417.9 bytes, cut to 417.
constexpr size_t kFrameBytes = 417;

std::string TextFrame(std::string_view id, const std::string& text) {
    // The leading zero byte is the frame's text encoding, ISO-8859-1. An empty text gives no frame
    // at all, so a reader finds the field missing.
    return text.empty() ? std::string() : Id3v2Frame(3, id, '\0' + text);
}

// Each char becomes one UTF-16 unit, which is right for ASCII only.
std::u16string Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::string Mp3(const std::optional<TTags>& id3v2, const std::optional<TTags>& id3v1, uint8_t id3v1Genre, int frames) {
    std::string file;
    if (id3v2) {
        const TTags& t = *id3v2;
        std::string body = TextFrame("TPE1", t.artist) + TextFrame("TALB", t.album) + TextFrame("TIT2", t.title) +
                           TextFrame("TYER", t.year) + TextFrame("TCON", t.genre);
        if (t.track >= 0) body += TextFrame("TRCK", std::to_string(t.track));
        file += Id3v2Tag(3, 0, body, 64);
    }
    file += MpegFrames(TMpegShape{}, frames, kFrameBytes);
    if (id3v1) {
        const TTags& t = *id3v1;
        // ID3v1.1 keeps the track in the 30-byte comment field: 28 bytes of text, a zero byte,
        // then the track in a single byte, where 0 means none.
        std::string comment(28, '\0');
        comment += '\0';
        comment += static_cast<char>(t.track < 0 ? 0 : t.track);
        file += Id3v1Block(t.title, t.artist, t.album, t.year, comment, id3v1Genre);
    }
    return file;
}

std::string Ogg(const TTags& t) {
    std::vector<std::string> comments;
    auto add = [&](const char* name, const std::string& value) {
        if (!value.empty()) comments.push_back(std::string(name) + "=" + value);
    };
    add("ARTIST", t.artist);
    add("ALBUM", t.album);
    add("TITLE", t.title);
    add("DATE", t.year);
    add("GENRE", t.genre);
    if (t.track >= 0) add("TRACKNUMBER", std::to_string(t.track));
    return OggVorbisFile(VorbisIdentification(2, 44100, 128000), VorbisComments("test", comments), 1000, 88200);
}

std::string Wma(const TTags& t) {
    std::vector<TAsfDescriptor> descriptors = {AsfText(u"WM/AlbumTitle", Utf16(t.album)), AsfText(u"WM/Year", Utf16(t.year)),
                                               AsfText(u"WM/Genre", Utf16(t.genre))};
    if (t.track >= 0) descriptors.push_back(AsfText(u"WM/Track", Utf16(std::to_string(t.track))));
    return AsfFile({AsfContentDescription(Utf16(t.title), Utf16(t.artist)), AsfExtendedContentDescription(descriptors)},
                   2000);
}

}  // namespace musicfiles
