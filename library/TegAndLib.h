#pragma once
// A library build job: music folders (or single files) become the files of one library folder.
// The job runs as a chain of five stage threads, one after another: the finder, the scanner,
// the artist stage, the sort stage and the writer. Each stage starts the next as its last act
// (when that one's run flag is set), and the next frees it once its run has ended.
//
// The window configures the job, calls StartFinding, and afterwards only pauses, continues or
// stops it; it learns everything else from the job's reports (TagJobReports.h). Until the job has
// ended, its lists belong to the running stage.
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/PauseGate.h"
#include "library/TagJobReports.h"
#include "platform/vcl/Thread.h"

class TCollator;
class TTagStage;
class TReportChannel;

class CTagAndLib {
public:
    CTagAndLib();
    // Stops the job and waits until its running stage has ended; its reports no longer reach
    // the reporter.
    ~CTagAndLib();
    CTagAndLib(const CTagAndLib&) = delete;
    CTagAndLib& operator=(const CTagAndLib&) = delete;

    // Each stage starts the next one only when that one's flag is set.
    std::atomic<bool> RunScaner{false};
    std::atomic<bool> RunArtistCreater{false};
    std::atomic<bool> RunQsort{false};
    std::atomic<bool> RunTagWriter{false};
    // The artist stage gives one spelling to names that differ only in case, hyphens or blanks.
    std::atomic<bool> MergeArtists{false};
    // Add to the library instead of rebuilding it; the finder clears it when the library has no
    // path file.
    std::atomic<bool> AddMode{false};

    // Lists; i counts from 0. Reads past the end answer "-1"; a set past the end appends.
    void AddFolder(const std::string& s) { folders_.push_back(s); }
    void AddMask(const std::string& s) { masks_.push_back(s); }
    void AddFile(const std::string& s) { files_.push_back(s); }
    void AddSong(const std::string& s) { songs_.push_back(s); }
    size_t FolderCount() const { return folders_.size(); }
    size_t MaskCount() const { return masks_.size(); }
    size_t FileCount() const { return files_.size(); }
    size_t SongCount() const { return songs_.size(); }
    size_t ArtistCount() const { return artists_.size(); }
    std::string GetFolder(size_t i) const { return Entry(folders_, i); }
    std::string GetMask(size_t i) const { return Entry(masks_, i); }
    std::string GetFile(size_t i) const { return Entry(files_, i); }
    std::string GetSong(size_t i) const { return Entry(songs_, i); }
    std::string GetArtist(size_t i) const { return Entry(artists_, i); }
    void SetFile(size_t i, const std::string& s) { Put(files_, i, s); }
    void SetSong(size_t i, const std::string& s) { Put(songs_, i, s); }
    void SetArtist(size_t i, const std::string& s) { Put(artists_, i, s); }

    // The library folder the writer fills.
    const std::string& GetLibraryPath() const { return libraryPath_; }
    void SetLibraryPath(const std::string& path) { libraryPath_ = path; }
    // The number of paths the library held before this job (0 when not adding).
    int32_t GetPrevFileCount() const { return prevFileCount_; }
    void SetPrevFileCount(int32_t count) { prevFileCount_ = count; }

    // Stage priorities, idle until set; the writer always runs at idle priority.
    void SetFindPriority(TThreadPriority p) { findPriority_ = p; }
    void SetScanPriority(TThreadPriority p) { scanPriority_ = p; }
    void SetArtistPriority(TThreadPriority p) { artistPriority_ = p; }
    void SetSortPriority(TThreadPriority p) { sortPriority_ = p; }
    TThreadPriority GetFindPriority() const { return findPriority_; }
    TThreadPriority GetScanPriority() const { return scanPriority_; }
    TThreadPriority GetArtistPriority() const { return artistPriority_; }
    TThreadPriority GetSortPriority() const { return sortPriority_; }
    TThreadPriority GetWritePriority() const { return TThreadPriority::tpIdle; }

    // Where the reports go (the window); none until set. Set it before StartFinding.
    void SetReporter(TTagJobReporter* reporter);
    // The controls, by the window's identities.
    void SetFindingFilesBox(TControlId id) { controls_[kFindingFilesBox] = id; }
    void SetScaningTagsBox(TControlId id) { controls_[kScaningTagsBox] = id; }
    void SetPerformingTagsBox(TControlId id) { controls_[kPerformingTagsBox] = id; }
    void SetSortingTagsBox(TControlId id) { controls_[kSortingTagsBox] = id; }
    void SetSavingTagsBox(TControlId id) { controls_[kSavingTagsBox] = id; }
    void SetUpdatingLibraryBox(TControlId id) { controls_[kUpdatingLibraryBox] = id; }
    void SetNoFilesBox(TControlId id) { controls_[kNoFilesBox] = id; }
    void SetFilesCounter(TControlId id) { controls_[kFilesCounter] = id; }
    void SetSongCounter(TControlId id) { controls_[kSongCounter] = id; }
    void SetArtistCounter(TControlId id) { controls_[kArtistCounter] = id; }
    void SetInfoField(TControlId id) { controls_[kInfoField] = id; }
    void SetFileSizeCounter(TControlId id) { controls_[kFileSizeCounter] = id; }
    void SetProgressBar(TControlId id) { controls_[kProgressBar] = id; }
    TControlId GetFindingFilesBox() const { return controls_[kFindingFilesBox]; }
    TControlId GetScaningTagsBox() const { return controls_[kScaningTagsBox]; }
    TControlId GetPerformingTagsBox() const { return controls_[kPerformingTagsBox]; }
    TControlId GetSortingTagsBox() const { return controls_[kSortingTagsBox]; }
    TControlId GetSavingTagsBox() const { return controls_[kSavingTagsBox]; }
    TControlId GetUpdatingLibraryBox() const { return controls_[kUpdatingLibraryBox]; }
    TControlId GetNoFilesBox() const { return controls_[kNoFilesBox]; }
    TControlId GetFilesCounter() const { return controls_[kFilesCounter]; }
    TControlId GetSongCounter() const { return controls_[kSongCounter]; }
    TControlId GetArtistCounter() const { return controls_[kArtistCounter]; }
    TControlId GetInfoField() const { return controls_[kInfoField]; }
    TControlId GetFileSizeCounter() const { return controls_[kFileSizeCounter]; }
    TControlId GetProgressBar() const { return controls_[kProgressBar]; }

    // The comparison that ignores letter case; the user's unless set. It must outlive the job.
    void SetCollator(const TCollator& collator) { collator_ = &collator; }
    const TCollator& Collator() const { return *collator_; }

    // Starts the finder and returns at once. A job is started once.
    void StartFinding();
    bool IsPaused() const;
    // A pause holds the running stage (or the next one) before its next item.
    void SetPaused(bool paused);
    // Stops the job for good: the running stage ends at its next look, a paused one at once; it
    // starts no other stage, and of its reports only the last (Ended, Stopped) still comes.
    void SuspendCurrent();
    // Ticks the no-files box (the finder's end when it found nothing).
    void TickNoFilesBox();

    // Every job has its own identity; its reports carry it.
    uint64_t Id() const { return id_; }
    // The stage that runs now (or ran last); registered by each stage at its start.
    TTagJobStage CurrentStage() const { return currentStage_.load(); }
    void SetCurrentThread(TTagJobStage stage) { currentStage_ = stage; }

    // Test hook; set it before StartFinding.
    void SetStageHook(TStageHook hook) { hook_ = std::move(hook); }

private:
    friend class TTagStage;

    enum TControlRole {
        kFindingFilesBox,
        kScaningTagsBox,
        kPerformingTagsBox,
        kSortingTagsBox,
        kSavingTagsBox,
        kUpdatingLibraryBox,
        kNoFilesBox,
        kFilesCounter,
        kSongCounter,
        kArtistCounter,
        kInfoField,
        kFileSizeCounter,
        kProgressBar,
        kControlRoles
    };

    static std::string Entry(const std::vector<std::string>& list, size_t i);
    static void Put(std::vector<std::string>& list, size_t i, const std::string& s);

    // For the stages.
    void Report(TJobReportKind kind, TControlId control, int64_t value, std::string text = {});
    void ReportEnd(TJobEnd end, std::string reason = {});
    // Waits while paused; false when stopped.
    bool WaitWhilePaused(TTagJobStage stage, size_t item);
    bool Stopped() const { return gate_.Stopped(); }
    // Creates, prioritises and starts a stage unless the job was stopped.
    bool Launch(const std::function<TTagStage*()>& make, TThreadPriority priority);
    void CallHook(TTagJobStage stage, TStagePoint point, size_t item) const {
        if (hook_) hook_(stage, point, item);
    }

    const uint64_t id_;
    std::vector<std::string> folders_, masks_, files_, songs_, artists_;
    std::string libraryPath_;
    int32_t prevFileCount_ = 0;
    TThreadPriority findPriority_ = TThreadPriority::tpIdle;
    TThreadPriority scanPriority_ = TThreadPriority::tpIdle;
    TThreadPriority artistPriority_ = TThreadPriority::tpIdle;
    TThreadPriority sortPriority_ = TThreadPriority::tpIdle;
    std::array<TControlId, kControlRoles> controls_{};
    const TCollator* collator_;
    TStageHook hook_;
    std::shared_ptr<TReportChannel> channel_;
    int64_t progressMaximum_ = 0;  // of the bar, for keeping positions within it

    TPauseGate gate_;
    std::atomic<bool> started_{false};
    TTagStage* newestStage_ = nullptr;  // the last stage started (under the gate's lock); it frees the ones before it
    std::atomic<TTagJobStage> currentStage_{TTagJobStage::Finder};
};

// Waits for the stage's run to end and frees it.
void FreeStage(TTagStage* stage);

// The pattern every stage follows: free the stage before it, register, do its work, and end
// either by starting the next stage or with the job's last report. A stop or an error ends the
// job from any point of the work.
class TTagStage : public TThread {
public:
    TTagStage(CTagAndLib& job, TTagStage* previous, TTagJobStage stage);

protected:
    void Execute() final;
    virtual void Work() = 0;

    CTagAndLib& Job() { return job_; }
    const TCollator& Collator() const { return job_.Collator(); }
    // The job's working lists, for the stages to take and give back whole.
    std::vector<std::string>& JobFolders() { return job_.folders_; }
    std::vector<std::string>& JobMasks() { return job_.masks_; }
    std::vector<std::string>& JobFiles() { return job_.files_; }
    std::vector<std::string>& JobSongs() { return job_.songs_; }
    std::vector<std::string>& JobArtists() { return job_.artists_; }

    // Looks at the pause and stop state before the next item: waits out a pause, and ends the
    // job's run when it was stopped.
    void Look();

    void ShowText(TControlId edit, std::string text);
    void ShowCount(TControlId edit, int64_t count);
    void SetProgress(int64_t position);
    void SetProgressMaximum(int64_t maximum);
    void EnableBox(TControlId box);
    // Ticks the box and disables it: the stage's work is done.
    void TickBox(TControlId box);

    // Ends the stage's work: starts the next stage when its flag is set, else ends the job.
    template <typename Next>
    void StartNext(bool runFlag, TThreadPriority priority) {
        StartNextStage(runFlag, [this]() -> TTagStage* { return new Next(job_, this); }, priority);
    }
    void EndJob(TJobEnd end) { job_.ReportEnd(end); }

private:
    void StartNextStage(bool runFlag, const std::function<TTagStage*()>& make, TThreadPriority priority);
    void FreePrevious();

    CTagAndLib& job_;
    TTagStage* previous_;
    const TTagJobStage stage_;
    size_t nextItem_ = 0;
};
