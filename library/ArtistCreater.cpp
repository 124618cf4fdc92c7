/*
 * Gives songs whose artist names agree one spelling, rewrites their lines and appends the artists
 * to the job's list. CreateArtists takes both lists out of the job, has BuildArtists work on them
 * and hands them back before the next stage starts. The merge stores each distinct text once under
 * a number, along with a number for its collation key, so that names are compared as integers. Its
 * buckets hold the songs not yet taken, and its steps must run in ascending song order.
 */
#include "library/ArtistCreater.h"

#include <algorithm>
#include <filesystem>

#include "library/LibraryFiles.h"
#include "library/Qsort.h"
#include "library/SongLines.h"
#include "platform/win/Collation.h"
#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kNone = SIZE_MAX;

}  // namespace

std::string NormalizeArtistName(std::string_view name) {
    std::string normal = Trim(name);
    std::replace(normal.begin(), normal.end(), '-', ' ');
    // Blanks made from hyphens count too: "A - B" first turns into three blanks in a row, then
    // into "A B".
    auto doubled = std::unique(normal.begin(), normal.end(), [](char a, char b) { return a == ' ' && b == ' '; });
    normal.erase(doubled, normal.end());
    return normal;
}

std::string SameArtistName(std::string_view a, std::string_view b, const TCollator& collator) {
    if (collator.Equal(a, b)) return std::string(a);
    std::string normalA = NormalizeArtistName(a);
    if (collator.Equal(normalA, NormalizeArtistName(b))) return normalA;
    return {};
}

TArtistMerge::TArtistMerge(std::span<const std::string_view> artists, const TCollator& collator)
    : collator_(collator), open_(artists.size()) {
    artist_.reserve(artists.size());
    for (size_t i = 0; i < artists.size(); ++i) {
        artist_.push_back(Intern(artists[i]));
        open_[i] = !artists[i].empty();
    }
    name_ = artist_;
    for (size_t i = 0; i < artists.size(); ++i) {
        if (!open_[i]) continue;
        Bucket(byKey_, texts_[artist_[i]].key).insert(i);
        Bucket(byNormalKey_, texts_[Normal(artist_[i])].key).insert(i);
    }
}

// Texts that differ only in case get separate numbers but share a key, so a spelling can be kept
// while its key decides equality.
uint32_t TArtistMerge::Intern(std::string_view text) {
    auto [found, added] = textIds_.try_emplace(std::string(text), static_cast<uint32_t>(texts_.size()));
    if (!added) return found->second;
    auto key = keyIds_.try_emplace(collator_.SortKey(text), static_cast<uint32_t>(keyIds_.size())).first;
    texts_.push_back({std::string(text), key->second, 0, false});
    return found->second;
}

uint32_t TArtistMerge::Normal(uint32_t text) {
    if (!texts_[text].hasNormal) {
        const uint32_t normal = Intern(NormalizeArtistName(texts_[text].text));
        // The entry is indexed afresh because Intern may grow texts_ and move its entries; a
        // reference taken before that call would dangle.
        texts_[text].normal = normal;
        texts_[text].hasNormal = true;
    }
    return texts_[text].normal;
}

// Growing the list moves the sets, so a reference from an earlier call must not be kept across
// this one.
std::set<size_t>& TArtistMerge::Bucket(std::vector<std::set<size_t>>& buckets, uint32_t key) {
    if (buckets.size() <= key) buckets.resize(key + 1);
    return buckets[key];
}

size_t TArtistMerge::NextAfter(const std::set<size_t>& bucket, size_t song) {
    auto next = bucket.upper_bound(song);
    return next == bucket.end() ? kNone : *next;
}

void TArtistMerge::Close(size_t song) {
    // The song was filed under the name it came with, so artist_ and not name_ leads back to its
    // buckets.
    Bucket(byKey_, texts_[artist_[song]].key).erase(song);
    Bucket(byNormalKey_, texts_[Normal(artist_[song])].key).erase(song);
}

// For "AC-DC", "ac dc", "AC DC", song 0 first meets song 1 through the normalized key, and both
// take "AC DC". Song 2 then equals the current spelling and gets it too, because merged is already
// set. Song 0 leaves the buckets but stays open, so it stands for the artist, while songs 1 and 2
// are closed and their own steps return at once.
void TArtistMerge::MergeFrom(size_t i) {
    if (!open_[i]) return;
    Close(i);
    uint32_t current = artist_[i];
    bool merged = false;
    for (size_t after = i;;) {
        const uint32_t key = texts_[current].key;
        const uint32_t normal = Normal(current);
        const size_t sameName = NextAfter(Bucket(byKey_, key), after);
        // A normalized name that is empty agrees with nothing.
        const size_t sameNormal =
            texts_[normal].text.empty() ? kNone : NextAfter(Bucket(byNormalKey_, texts_[normal].key), after);
        // The nearer candidate goes first, since it may change the current spelling and with it
        // the keys used for the songs after it.
        const size_t j = std::min(sameName, sameNormal);
        if (j == kNone) break;
        const bool equal = texts_[artist_[j]].key == key;
        const uint32_t agreed = equal ? current : normal;
        if (merged || !equal) {
            name_[j] = agreed;
            current = agreed;
            merged = true;
        }
        Close(j);
        open_[j] = false;
        after = j;
    }
    name_[i] = current;
}

void TArtistCreater::CreateArtists() {
    CTagAndLib& job = Job();
    EnableBox(job.GetPerformingTagsBox());
    songs_ = std::move(JobSongs());
    artists_ = std::move(JobArtists());
    CountPreviousArtists();
    BuildArtists(job.MergeArtists);
    JobSongs() = std::move(songs_);
    JobArtists() = std::move(artists_);

    TickBox(job.GetPerformingTagsBox());
    StartNext<TQsort>(job.RunQsort, job.GetSortPriority());
}

void TArtistCreater::CountPreviousArtists() {
    prevArtistCount_ = 0;
    const fs::path index = fs::path(Job().GetLibraryPath()) / kArtistIndexFile;
    std::vector<std::string> lines;
    // Old artists are counted only when the finder kept old paths; a fresh build or an unreadable
    // index leaves the count at 0.
    if (Job().GetPrevFileCount() != 0 && ReadTextLines(index, lines, HoldsArtistIndexField))
        prevArtistCount_ = lines.size();
}

void TArtistCreater::BuildArtists(bool merge) {
    if (!merge) {
        CollectArtists(nullptr);
        return;
    }
    const size_t n = songs_.size();
    std::vector<std::string_view> artists;
    artists.reserve(n);
    for (const std::string& line : songs_) artists.push_back(SongArtist(line));
    TArtistMerge merged(artists, Collator());
    artists.clear();  // the views go with the lines changed below

    SetProgress(0);
    SetProgressMaximum(static_cast<int64_t>(2 * n) - 3);
    // The last song has no later one to gather. Writing the test as i + 1 < n also keeps an empty
    // list from wrapping around at n - 1.
    for (size_t i = 0; i + 1 < n; ++i) {
        Look();
        SetProgress(static_cast<int64_t>(i + 1));
        merged.MergeFrom(i);
    }
    for (size_t i = 0; i < n; ++i) {
        std::string& line = songs_[i];
        const size_t end = line.find(kSongSeparators[scArtist]);
        // Only the text before the artist separator is replaced, so the other fields stay as they
        // are; a line without that separator is left alone.
        if (end != std::string::npos && std::string_view(line).substr(0, end) != merged.Name(i))
            line.replace(0, end, merged.Name(i));
    }
    CollectArtists(&merged);
}

void TArtistCreater::CollectArtists(const TArtistMerge* merge) {
    CTagAndLib& job = Job();
    const size_t n = songs_.size();
    for (size_t i = 0; i < n; ++i) {
        Look();
        SetProgress(static_cast<int64_t>(n) - 1 + static_cast<int64_t>(i));
        // Without a merge no artist is added here, and the pass only looks in on the job and moves
        // the bar.
        if (!merge || !merge->Open(i)) continue;
        artists_.push_back(merge->Name(i));
        if (i < prevArtistCount_) continue;
        ShowCount(job.GetArtistCounter(), static_cast<int64_t>(artists_.size()) - static_cast<int64_t>(prevArtistCount_));
        ShowText(job.GetInfoField(), artists_.back());
    }
}
