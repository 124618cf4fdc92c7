#include "tags/OggVorbis.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/win/Conversions.h"
#include "tags/TagBytes.h"
#include "tags/TagSource.h"
#include "tags/TagText.h"

namespace {

constexpr size_t kIdentificationBytes = 30;
// The comment packet must start within this many bytes of the stream's start. After a first page
// of 58 bytes it starts at 58 + 27 + the second page's segment count, for example at 102 with 17
// segments.
constexpr size_t kCommentSearchBytes = 250;
constexpr size_t kStringBytes = 250;  // what is kept of one comment
constexpr int kTailBlocks = 50;
// Ten less than the 250-byte block, so neighbouring blocks overlap by ten bytes: the four of
// "OggS" up to the low half of the granule position, which ends at offset 10. A page header cut by
// one block's edge is thus whole in the other.
constexpr int kTailStep = 240;

// Positions are absolute in the file, and dataEnd is also where the next page starts. Only the
// first segments entries of lacing belong to the page.
struct TOggPage {
    uint8_t headerType = 0;
    uint8_t segments = 0;
    std::array<uint8_t, 255> lacing{};
    int64_t dataStart = 0;
    int64_t dataEnd = 0;
};

// The page's data length is the sum of its lacing values: one segment of 30 at position 0 gives
// data from 28 to 58. On false the page may be partly filled and must not be used.
bool ReadOggPage(TTagSource& source, int64_t at, TOggPage& page) {
    uint8_t header[27];
    if (!source.ReadExact(at, header, sizeof header) || !BytesEqual(header, "OggS", 4)) return false;
    page.headerType = header[5];
    page.segments = header[26];
    if (!source.ReadExact(at + 27, page.lacing.data(), page.segments)) return false;
    page.dataStart = at + 27 + page.segments;
    page.dataEnd = page.dataStart;
    for (int i = 0; i < page.segments; ++i) page.dataEnd += page.lacing[static_cast<size_t>(i)];
    return true;
}

// The bytes of one packet from a position inside it on, followed onto the pages that continue it.
// Where no page structure holds the position, the bytes run on to the end of the file.
class TOggPacketReader {
public:
    TOggPacketReader(TTagSource& source, int64_t streamStart, int64_t at)
        : source_(source), pos_(at), end_(source.Size()) {
        TOggPage page;
        // Pages are walked from the stream's start because only their lacing tells where packets
        // end. Each page takes at least 27 bytes, so p always advances.
        for (int64_t p = streamStart; p <= at && ReadOggPage(source, p, page); p = page.dataEnd) {
            if (at < page.dataStart) return;
            if (at < page.dataEnd) {
                EnterPacket(page, at);
                return;
            }
        }
    }

    bool Read(uint8_t* out, size_t count) {
        while (count > 0) {
            // A piece can be empty, as with a page without segments; n is then 0 and the loop
            // moves on to the following page.
            if (pos_ == end_ && !NextPiece()) return false;
            const auto n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), end_ - pos_));
            if (!source_.ReadExact(pos_, out, n)) return false;
            pos_ += static_cast<int64_t>(n);
            out += n;
            count -= n;
        }
        return true;
    }

    bool Skip(uint64_t count) {
        while (count > 0) {
            if (pos_ == end_ && !NextPiece()) return false;
            const auto n = std::min<uint64_t>(count, static_cast<uint64_t>(end_ - pos_));
            pos_ += static_cast<int64_t>(n);
            count -= n;
        }
        return true;
    }

private:
    // Sets the piece of the page's packet that holds at: up to the packet's end, or to the page's
    // end when the packet goes on in the next page.
    void EnterPacket(const TOggPage& page, int64_t at) {
        pos_ = at;
        int64_t offset = page.dataStart;
        for (int i = 0; i < page.segments; ++i) {
            const uint8_t lacing = page.lacing[static_cast<size_t>(i)];
            offset += lacing;
            // A value below 255 ends a packet, and packets that end at or before the position are
            // passed over. With lacing 30, 255, 100 and a position 50 bytes into the data, the
            // first packet ends at 30 and the piece runs to 385.
            if (lacing < 255 && at < offset) {
                end_ = offset;
                continuation_ = -1;
                return;
            }
        }
        // The last lacing value was 255, so the packet is unfinished and NextPiece looks for its
        // next part where this page ends.
        end_ = page.dataEnd;
        continuation_ = page.dataEnd;
    }

    bool NextPiece() {
        TOggPage page;
        // Bit 0 of the header type marks a page that begins with the rest of a packet. Without it
        // the packet is over, and the pending Read or Skip fails.
        if (continuation_ < 0 || !ReadOggPage(source_, continuation_, page) || !(page.headerType & 1)) return false;
        EnterPacket(page, page.dataStart);
        return true;
    }

    TTagSource& source_;
    int64_t pos_;
    int64_t end_;
    int64_t continuation_ = -1;
};

// One length-prefixed string of the comment header, of which the first 250 bytes are kept.
bool ReadCommentString(TOggPacketReader& packet, std::string& text) {
    uint8_t length[4];
    if (!packet.Read(length, sizeof length)) return false;
    const uint32_t size = LittleEndian32(length);
    std::array<uint8_t, kStringBytes> held;
    const size_t count = std::min<size_t>(size, held.size());
    if (!packet.Read(held.data(), count) || !packet.Skip(size - count)) return false;
    // The zero fill after the string would be trimmed away.
    text = TrimBlanks(std::string_view(reinterpret_cast<const char*>(held.data()), count));
    return true;
}

// The cut at 250 bytes can split a multi-byte character, so only the valid beginning is kept.
std::string FromUtf8(std::string_view value) { return std::string(Utf8ValidPrefix(value)); }

// Zero stands for an unknown value. The upper limits passed in, 48000 and 350, fit the 16-bit
// result.
uint16_t InRange(uint32_t value, uint32_t low, uint32_t high) {
    return value < low || value > high ? 0 : static_cast<uint16_t>(value);
}

}  // namespace

void TOggVorbis::ResetData() { *this = TOggVorbis(); }

bool TOggVorbis::ReadFromFile(const std::string& FileName) {
    return ReadTagFile(*this, FileName, kHeadBytes, kTailBytes);
}

bool TOggVorbis::ReadFromSource(TTagSource& source) {
    ResetData();
    // Must come after ResetData, which clears FID3v2 too. A failed tag read counts as no tag.
    const int64_t audioStart = FID3v2.ReadFromSource(source) ? FID3v2.TagSize() : 0;
    // The identification packet follows a 27-byte page header and a one-byte segment table.
    uint8_t packet[kIdentificationBytes];
    if (!source.ReadExact(audioStart + 28, packet, sizeof packet)) return false;
    // Readable data that is not Vorbis answers true with FValid still false.
    if (packet[0] != 1 || !BytesEqual(packet + 1, "vorbis", 6)) return true;
    FValid = true;
    FFileSize = source.Size();
    FChannelModeID = packet[11] == 1 || packet[11] == 2 ? packet[11] : 0;
    FSampleRate = InRange(LittleEndian32(packet + 12), 8000, 48000);
    // The nominal rate is signed and in bit/s: 128000 becomes 128. A negative one turns into a
    // huge unsigned number, or 0 after the division, and both end as 0.
    FBitRateNominal = InRange(static_cast<uint32_t>(static_cast<int32_t>(LittleEndian32(packet + 20)) / 1000), 16, 350);
    ReadComments(source, audioStart);
    FindSamples(source);
    return true;
}

void TOggVorbis::ReadComments(TTagSource& source, int64_t audioStart) {
    std::array<uint8_t, kCommentSearchBytes> head{};
    if (source.ReadAt(audioStart, head.data(), head.size()) < 0) return;
    // Looks for type byte 3 followed by "vorbis"; the identification packet has type 1 and does
    // not match. After a short read the rest of head is zero and cannot match either.
    for (size_t o = 0; o + 7 <= head.size(); ++o) {
        if (head[o] != 3 || !BytesEqual(head.data() + o + 1, "vorbis", 6)) continue;
        TOggPacketReader packet(source, audioStart, audioStart + static_cast<int64_t>(o));
        std::string text;
        uint8_t count[4];
        if (!packet.Skip(7) || !ReadCommentString(packet, text)) return;
        TakeComment(text);  // the vendor string
        if (!packet.Read(count, sizeof count)) return;
        // A count larger than the strings present does no harm to those already taken: the loop
        // stops at the first string that cannot be read.
        for (uint32_t i = LittleEndian32(count); i > 0 && ReadCommentString(packet, text); --i) TakeComment(text);
        return;
    }
}

void TOggVorbis::TakeComment(const std::string& text) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return;
    const std::string_view name = std::string_view(text).substr(0, equals);
    const std::string_view value = std::string_view(text).substr(equals + 1);
    if (MatchesAsciiName(name, "TITLE")) FTitle = FromUtf8(value);
    else if (MatchesAsciiName(name, "ARTIST")) FArtist = FromUtf8(value);
    else if (MatchesAsciiName(name, "ALBUM")) FAlbum = FromUtf8(value);
    else if (MatchesAsciiName(name, "DATE")) FDate = FromUtf8(value);
    else if (MatchesAsciiName(name, "GENRE")) FGenre = FromUtf8(value);
    else if (MatchesAsciiName(name, "TRACKNUMBER")) FTrack = static_cast<uint8_t>(TrackNumber(TrimBlanks(value)));
}

void TOggVorbis::FindSamples(TTagSource& source) {
    uint8_t copy[250];
    for (int k = 1; k <= kTailBlocks; ++k) {
        const int64_t start = FFileSize - int64_t{kTailStep} * k - 10;
        if (start < 0) return;
        const uint8_t* block = source.Peek(start, sizeof copy);
        if (!block && !source.ReadExact(start, copy, sizeof copy)) return;
        if (!block) block = copy;
        // The first "OggS" that starts within the step.
        for (const uint8_t* at = block; (at = static_cast<const uint8_t*>(std::memchr(at, 'O', size_t(block + kTailStep + 1 - at))));
             ++at) {
            if (!BytesEqual(at, "OggS", 4)) continue;
            // The low half of the page's granule position.
            FSamples = static_cast<int32_t>(LittleEndian32(at + 6));
            return;
        }
    }
}

// Samples over rate when known: 13230000 at 44100 Hz are 300 seconds. A granule half that is
// negative as a signed number falls through to the estimate from the nominal rate, where 1 kbit/s
// is 125 bytes per second: 4800000 bytes at 128 kbit/s are also 300 seconds.
double TOggVorbis::GetDuration() const {
    if (FSamples > 0) return FSampleRate == 0 ? 0 : static_cast<double>(FSamples) / FSampleRate;
    if (FBitRateNominal > 0 && FChannelModeID > 0)
        return static_cast<double>(FFileSize - FID3v2.TagSize()) / FBitRateNominal / 125;
    return 0;
}

// The average over everything behind the tag, headers included. When the duration was itself
// estimated, this gives back the nominal rate.
uint16_t TOggVorbis::GetBitRate() const {
    const double duration = GetDuration();
    if (duration <= 0) return 0;
    const double rate = static_cast<double>(FFileSize - FID3v2.TagSize()) / duration / 125;
    return static_cast<uint16_t>(std::clamp<int64_t>(Round(rate), 0, 65535));
}

std::string TOggVorbis::GetChannelMode() const { return ChannelModeText(FChannelModeID); }
