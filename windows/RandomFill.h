#pragma once
// The random fill: the active playlist replaced by rows drawn at random, without repeats, from
// the library, its Russian or English artists, the active artist or album, or the playlist.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "windows/Playlist.h"
#include "windows/ShareEdits.h"

// A 32-bit linear congruential generator: seed := seed x 134775813 + 1 (mod 2^32); a draw from
// 0 to n - 1 is the upper half of the 64-bit product of the new seed and n.
class TRandomSource {
public:
    explicit TRandomSource(uint32_t seed) : seed_(seed) {}
    uint32_t Draw(uint32_t n) {
        seed_ = seed_ * 134775813u + 1u;
        return static_cast<uint32_t>((static_cast<uint64_t>(seed_) * n) >> 32);
    }
    uint32_t Seed() const { return seed_; }

private:
    uint32_t seed_;
};

// Where every fill takes its seed: the low 32 bits of the monotonic clock's nanoseconds, unless
// something else was put here (tests do).
uint32_t ClockSeed();
extern std::function<uint32_t()> FillSeedSource;

// take distinct numbers from 1 to count in the order drawn; a number drawn before is drawn again.
std::vector<int32_t> DrawDistinct(TRandomSource& random, int32_t count, int32_t take);

// Ceil(count x share), share at most 1, the product rounded to 1e-9 first (7 % of 100 is 7).
int32_t TakeOf(int32_t count, double share);

// The rows 1..count (in ascending order) whose artist text holds a letter of the alphabet.
enum class TAlphabet { Rus, Eng };
std::vector<int32_t> SelectByAlphabet(const masTag& rows, TAlphabet kind, int32_t count);

// A shuffle item's caption with its share: the caption up to its first " (", then " (", the
// share edit's text and "%)".
std::string ShuffleCaption(std::string_view caption, std::string_view shareText);

// Makes the active playlist take rows drawn from rows 1..count (read as they were, also when
// they are the playlist's own) and plays its first track. Quick play is switched off.
// Requires 1 <= take <= count.
void FillRandom(TPlaylistModel& model, TPlaylistView& view, const masTag& rows, int32_t count, int32_t take);
// The same from a table the caller gives up: the rows drawn are moved, not copied.
void FillRandom(TPlaylistModel& model, TPlaylistView& view, masTag&& rows, int32_t count, int32_t take);

// The sources of the shuffle menu, in its order.
enum class TShuffleSource { None, Library, Rus, Eng, ActiveArtist, ActiveAlbum, Library100, Rus100, Eng100, Playlist };

// What the sources read. ReadLibrary reads the active library's all-songs file into a table of
// its own (no rows without the file).
struct TShuffleInputs {
    std::function<void(masTag& rows, int32_t& count)> ReadLibrary;
    const masTag* SongRows = nullptr;
    int32_t SongCount = 0;
    const masTag* AlbumSongRows = nullptr;
    int32_t AlbumSongCount = 0;
    bool ArtistLineSelected = false;
};

// The shuffle button: shares above 1 become 1; when the source gives rows and a take of at
// least one, the old playlist goes to the undo copy (to restart on undo) and the fill follows.
// Nothing changes otherwise.
void ShuffleFill(TPlaylistModel& model, TPlaylistView& view, TShuffleSource source,
                 std::array<double, kShareCount>& shares, const TShuffleInputs& inputs);
