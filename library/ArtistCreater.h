#pragma once
// The third stage of a library build job: songs whose artist names differ only in letter case,
// hyphens or blanks get one spelling, and the list of artists is collected.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/TegAndLib.h"

class TCollator;

// Trimmed (codes 0 to 32 at both ends), then every "-" a blank, then every run of blanks one
// blank. A leading or trailing "-" leaves a blank there.
std::string NormalizeArtistName(std::string_view name);

// The spelling two names share: a unchanged when they are equal ignoring case, else normalized
// a when the normalized names are; empty when they name different artists.
std::string SameArtistName(std::string_view a, std::string_view b, const TCollator& collator);

// Merging the artists of N songs: song i, taken in order, gathers every later song still open
// whose name agrees with its own under SameArtistName, its own spelling becoming the agreed one
// as it goes; a gathered song takes that spelling unless it differs from it only in case and no
// other difference came before it. Names are compared by precomputed collation keys and the
// songs that may agree are found through them, so the cost grows with N log N.
class TArtistMerge {
public:
    TArtistMerge(std::span<const std::string_view> artists, const TCollator& collator);

    // The step of song i; the steps run for i = 0, 1, ... in order.
    void MergeFrom(size_t i);
    // Still standing for an artist of its own (not gathered by an earlier song, artist not empty).
    bool Open(size_t i) const { return open_[i]; }
    const std::string& Name(size_t i) const { return texts_[name_[i]].text; }

private:
    struct TText {
        std::string text;
        uint32_t key = 0;       // equal keys: equal ignoring case
        uint32_t normal = 0;    // the text of NormalizeArtistName
        bool hasNormal = false;
    };

    uint32_t Intern(std::string_view text);
    uint32_t Normal(uint32_t text);
    // The first open song after song in the bucket, or SIZE_MAX.
    static size_t NextAfter(const std::set<size_t>& bucket, size_t song);
    std::set<size_t>& Bucket(std::vector<std::set<size_t>>& buckets, uint32_t key);
    void Close(size_t song);

    const TCollator& collator_;
    std::vector<TText> texts_;
    std::unordered_map<std::string, uint32_t> textIds_;
    std::unordered_map<std::string, uint32_t> keyIds_;
    std::vector<uint32_t> artist_;  // text of song i as it came
    std::vector<uint32_t> name_;    // text of song i as it is now
    std::vector<bool> open_;
    std::vector<std::set<size_t>> byKey_;        // open songs by the key of their name
    std::vector<std::set<size_t>> byNormalKey_;  // open songs by the key of their normalized name
};

class TArtistCreater : public TTagStage {
public:
    TArtistCreater(CTagAndLib& job, TTagStage* scanner) : TTagStage(job, scanner, TTagJobStage::Artists) {}

protected:
    void Work() override { CreateArtists(); }

private:
    void CreateArtists();
    void BuildArtists(bool merge);
    void CountPreviousArtists();
    void CollectArtists(const TArtistMerge* merge);

    std::vector<std::string> songs_;
    std::vector<std::string> artists_;
    size_t prevArtistCount_ = 0;
};
