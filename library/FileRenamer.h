#pragma once
// The song copier: the songs of a playlist copied into a folder tree named after their tags, an
// optional folder per artist, below it an optional folder per album, one file per song. Sources
// are only read.
//
// The worker is configured, filled and then started; it never touches a control. Its progress
// and its end reach the window as reports (TagJobReports.h) that carry the worker's identity.
// Stop and pause act between songs.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/PauseGate.h"
#include "library/TagJobReports.h"
#include "platform/vcl/Thread.h"

class TCollator;
class TReportChannel;
class TStagedCopies;

// One song handed to the copier.
struct TTag {
    std::string Artist, Album, Title, Year, Track, Path, Size;  // size: bytes as decimal text
};

// The song list. Entries count from 1; entry 0 is never filled. Items may hold more entries than
// are used.
struct TTagArray {
    std::vector<TTag> Items;
    int32_t Count = 0;
    void Add(TTag tag);
};

struct TAlboms {
    std::string Name;        // as written in its first song; only for matching songs
    std::string FolderName;
    std::vector<std::string> Titles, FileNames, Tracks, Paths, Sizes;  // one entry a song
    size_t SongCount() const { return Paths.size(); }
};

struct TArtist {
    std::string Name;  // as written in its first song; the artist folder's name
    std::string Year;  // the year of the album started last, for its folder name
    std::vector<TAlboms> Alboms;
};

struct TMasDir {
    std::vector<TArtist> Artists;
};

enum TCopyArtistMode { kArtistFolder = 0, kNoArtistFolder = 1 };
enum TCopyAlbumMode { kAlbumFolder = 0, kYearAlbumFolder = 1, kNoAlbumFolder = 2 };
enum TCopyNameMode { kNameTitle = 0, kNameTrackTitle = 1, kNameArtistTitle = 2, kNameTrackArtistTitle = 3,
                     kNameSourceName = 4 };

class TFileRenamer : public TThread {
public:
    // Copies are synced and renamed into place in batches of at most this many songs or bytes;
    // a song counts as copied once its batch is in place. No song is written onto the source of
    // another song of the run, nor onto a target an earlier song went to: it counts as failed.
    static constexpr size_t kBatchSongs = 256;
    static constexpr uint64_t kBatchBytes = uint64_t(256) << 20;

    // Created suspended; Start runs it.
    TFileRenamer();
    ~TFileRenamer() override;

    uint64_t Id() const { return id_; }
    // Where the reports go (the window), before the start.
    void SetReporter(TTagJobReporter* reporter);
    void SetTotalCountEdit(TControlId id) { totalCount_ = id; }
    void SetCopiedCountEdit(TControlId id) { copiedCount_ = id; }
    void SetTotalSizeEdit(TControlId id) { totalSize_ = id; }
    void SetCopiedSizeEdit(TControlId id) { copiedSize_ = id; }
    void SetCurrentFileEdit(TControlId id) { currentFile_ = id; }
    void SetProgressBar(TControlId id) { progressBar_ = id; }
    void SetDoneBox(TControlId id) { doneBox_ = id; }

    void SetDestination(std::string folder) { destination_ = std::move(folder); }
    void SetArtistMode(int32_t index) { artistMode_ = index; }
    void SetAlbumMode(int32_t index) { albumMode_ = index; }
    void SetNameMode(int32_t index) { nameMode_ = index; }
    // The comparison that ignores letter case; the user's unless set. It must outlive the worker.
    void SetCollator(const TCollator& collator) { collator_ = &collator; }
    void AddFile(std::string artist, std::string album, std::string title, std::string year, std::string track,
                 std::string path, std::string size);

    bool IsPaused() const;
    void SetPaused(bool paused);
    // Copies no song after the one in progress and ends without showing anything more; a paused
    // worker ends at once. Its last report (Ended, Stopped) still comes.
    void StopCopying();
    // Once ended: the songs that could not be copied.
    int64_t FailedCount() const { return failed_; }

    // The steps of the body, one after another, then the Ended report, which comes whatever a
    // step throws (the songs not finished then count as failed).
    void CopySongs();
    void BuildTree();
    void CleanNames();
    void CopyFiles();
    static std::string CleanName(std::string_view name);

    const TTagArray& Songs() const { return songs_; }
    const TMasDir& Tree() const { return tree_; }
    double TotalMegabytes() const { return totalMegabytes_; }
    double CopiedMegabytes() const { return copiedMegabytes_; }

    // Test hook, on the worker: before each song is copied (songs count from 0 in tree order). What
    // it throws ends the copy as any failure of the body would.
    std::function<void(size_t song)> BeforeSong;

protected:
    void Execute() override { CopySongs(); }

private:
    TArtist& ArtistOf(const TTag& tag, size_t& index);
    TAlboms& AlbumOf(TArtist& artist, size_t artistIndex, const TTag& tag);
    std::string FileNameOf(const TArtist& artist, const std::string& track, const std::string& title) const;
    // A folder below the destination, made one level when missing; falls back to parent.
    std::string FolderPart(const std::string& parent, const std::string& name);
    // False once stopped; waits out a pause first.
    bool GoOn();
    // The target's name: the song's name and its source's extension, cut to fit the folder.
    std::string TargetName(const TAlboms& album, size_t song, size_t nameLimit) const;
    // Renames the staged songs (whose size texts are pending) into place.
    void CommitCopies(std::vector<std::string>& pending, TStagedCopies& copies);
    // A song whose target is its source is already in place: neither copied nor failed.
    enum class TSongOutcome { Copied, Failed, InPlace };
    // The bar and the current file move as each song is staged; the counts once it is settled.
    void SongPassed(const std::string& path);
    void SongSettled(const std::string& size, TSongOutcome outcome);
    void ShowCopiedCounts();
    void Post(TJobReportKind kind, TControlId control, int64_t value, std::string text = {});
    void ShowMegabytes(TControlId edit, double megabytes);

    const uint64_t id_;
    std::shared_ptr<TReportChannel> channel_;
    TControlId totalCount_ = kNoControl, copiedCount_ = kNoControl, totalSize_ = kNoControl,
               copiedSize_ = kNoControl, currentFile_ = kNoControl, progressBar_ = kNoControl,
               doneBox_ = kNoControl;
    std::string destination_;
    int32_t artistMode_ = 0, albumMode_ = 0, nameMode_ = 0;
    const TCollator* collator_;
    TTagArray songs_;
    TMasDir tree_;
    // Collation keys to tree indexes: the artists, and each artist's albums.
    std::unordered_map<std::string, size_t> artistIndex_;
    std::vector<std::unordered_map<std::string, size_t>> albumIndex_;
    double totalMegabytes_ = 0, copiedMegabytes_ = 0;
    int64_t passed_ = 0, settled_ = 0, copied_ = 0;
    std::atomic<int64_t> failed_{0};

    TPauseGate gate_;
};
