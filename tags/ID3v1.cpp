/*
 * Reads the ID3v1 tag, a fixed block at the very end of a file, into the fields of TID3v1.
 * ReadFromFile goes through ReadTagFile, while ReadFromSource does the parsing: it resets the
 * object, checks the marker and cuts the block into slots at fixed offsets. The genre stays a
 * number until GenreName looks it up.
 */
#include "tags/ID3v1.h"

#include <array>

#include "platform/win/CodePage.h"
#include "tags/TagBytes.h"
#include "tags/TagSource.h"
#include "tags/TagText.h"

namespace {

// A name's position is its genre ID (0 Blues, 17 Rock, 80 Folk), so inserting or moving an entry
// would rename the genres behind it.
constexpr std::array<std::string_view, TID3v1::kGenreCount> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal",
    "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
    "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
    "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk",
    "Jungle", "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    // The extensions from 80 on.
    "Folk", "Folk-Rock", "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic",
    "Bluegrass", "Avantgarde", "Gothic Rock", "Progessive Rock", "Psychedelic Rock", "Symphonic Rock",
    "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera",
    "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club",
    "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock",
    "Drum Solo", "A capella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore",
    "Terror", "Indie", "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Trash Metal",
    "Anime", "JPop", "Synthpop",
};

// A fixed slot: trailing characters of codes 0 to 32 go, the rest is legacy 8-bit text.
std::string SlotText(const uint8_t* block, size_t offset, size_t length) {
    return LegacyToUtf8(TrimBlanksRight(std::string_view(reinterpret_cast<const char*>(block) + offset, length)));
}

}  // namespace

void TID3v1::ResetData() { *this = TID3v1(); }

// An ID outside the table, such as -1, gives an empty view. The views point to string literals and
// so stay valid.
std::string_view TID3v1::GenreName(int genreID) {
    if (genreID < 0 || genreID >= kGenreCount) return {};
    return kGenres[static_cast<size_t>(genreID)];
}

bool TID3v1::ReadFromFile(const std::string& FileName) { return ReadTagFile(*this, FileName, kHeadBytes, kTailBytes); }

bool TID3v1::ReadFromSource(TTagSource& source) {
    ResetData();
    uint8_t block[kBlockSize];
    // The size is compared first, because the offset subtracted after it would otherwise fall
    // below the start of a short file.
    if (source.Size() < kBlockSize || !source.ReadExact(source.Size() - kBlockSize, block, kBlockSize)) return false;
    // No marker is not a failure: the read worked, and FExists stays false to say there is no tag.
    if (!BytesEqual(block, "TAG", 3)) return true;
    FExists = true;
    // The slots lie back to back: 3 + 30 = 33, 33 + 30 = 63, 63 + 30 = 93, and the year ends at
    // 97, where the comment begins.
    FTitle = SlotText(block, 3, 30);
    FArtist = SlotText(block, 33, 30);
    FAlbum = SlotText(block, 63, 30);
    FYear = SlotText(block, 93, 4);
    // Version 1.1 keeps the track number in the comment's last byte.
    if ((block[125] == 0 && block[126] != 0) || (block[125] == 32 && block[126] != 32)) FTrack = block[126];
    // Stored as read, even when the table has no name for it.
    FGenreID = block[127];
    return true;
}
