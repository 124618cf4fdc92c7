#pragma once
// A library build job as the scan window drives it: the test's own thread is the GUI thread, a
// recording reporter stands for the window, and a gate holds a stage at a chosen item.
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "library/TegAndLib.h"
#include "platform/win/Collation.h"
#include "tests/support/TestSupport.h"

namespace jobtest {

// The window's controls, by the identities the tests hand in.
enum TControl : TControlId {
    FindingFiles = 1,
    ScaningTags,
    PerformingTags,
    SortingTags,
    SavingTagsToLibrary,
    UpdatingLibrary,
    NoFiles,
    FilesCounter,
    SongCounter,
    ArtistCounter,
    InfoFild,
    FileSizeCounter,
    ProgressBar,
};

// Records what reaches the window, on the GUI thread, as one line per report
// ("enable 1", "tick 1", "disable 1", "text 8 12", "position 13 4", "maximum 13 9", "end Finished").
class TRecorder : public TTagJobReporter {
public:
    void ApplyJobReport(const TJobReport& report) override;

    std::vector<std::string> lines;
    std::vector<uint64_t> jobs;  // the job of each line
    std::map<TControlId, std::string> texts;
    std::optional<TJobEnd> end;
    std::string endReason;

    // The lines about the stage and no-files boxes, in order.
    std::vector<std::string> BoxLines() const;
    size_t Count(const std::string& line) const;
};

// The test thread as the GUI thread; reports reach the recorder when the test pumps.
class TGuiThread {
public:
    TGuiThread();
    ~TGuiThread();
    // Runs what was handed over until done() holds; false after limit seconds.
    template <typename Done>
    bool PumpUntil(Done done, int limitSeconds = 60);

private:
    bool WaitForWork();
    std::mutex mutex_;
    std::condition_variable wake_;
    bool work_ = false;
};

// Holds one stage at one item (or its start) until released, without sleeping.
class TGate {
public:
    TGate(TTagJobStage stage, TStagePoint point, size_t item) : stage_(stage), point_(point), item_(item) {}
    // As the job's hook; the hook of the other gates and of the item log runs too.
    void Pass(TTagJobStage stage, TStagePoint point, size_t item);
    void WaitUntilReached();
    void Release();

private:
    TTagJobStage stage_;
    TStagePoint point_;
    size_t item_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool released_ = false;
};

// A job with every control handed in, the root collator and the library folder below a temporary
// start folder, and its run from start to the last report.
class TJobRun {
public:
    TJobRun();
    // Over given folders, which stay.
    TJobRun(std::filesystem::path library, std::filesystem::path music);
    ~TJobRun();

    CTagAndLib& Job() { return *job_; }
    TRecorder& Recorder() { return recorder_; }
    const std::filesystem::path& Library() const { return library_; }
    const std::filesystem::path& Music() const { return music_; }
    // The temporary folder of a run over its own folders.
    std::filesystem::path Root() const { return temp_->path(); }

    // A fresh job over the same folders, the recorder emptied.
    void Renew();
    // Every run flag and the merge on.
    void ChainAll();
    // Holds the job at one point; call before Start.
    TGate& GateAt(TTagJobStage stage, TStagePoint point, size_t item);
    // The items each stage looked at, in order.
    std::vector<size_t> Items(TTagJobStage stage) const;

    void Start();
    // Starts the job and pauses it when the stage reaches the point; answers once the stage waits
    // in the pause before that item, holding it there until the gate is released.
    TGate& StartPausedAt(TTagJobStage stage, TStagePoint point, size_t item);
    // Pumps until the job's last report; false when it did not come.
    bool WaitForEnd();
    // Start and WaitForEnd.
    bool Run();
    // Releases the job as the window does.
    void Release() { job_.reset(); }
    TGuiThread& Gui() { return gui_; }

private:
    void Prepare();

    TGuiThread gui_;
    // Only a run over its own folders has one: a killed child run over given folders leaves none.
    std::optional<testsupport::TempDir> temp_;
    std::filesystem::path library_;
    std::filesystem::path music_;
    TCollator collator_{"root"};
    TRecorder recorder_;
    std::vector<std::unique_ptr<TGate>> gates_;
    mutable std::mutex itemsMutex_;
    std::map<TTagJobStage, std::vector<size_t>> items_;
    std::unique_ptr<CTagAndLib> job_;
};

// The files of a folder (not its sub-folders) with their contents.
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder);
// What lies beside the library folder once the old libraries given up have gone: a finished or
// stopped job leaves nothing there.
std::vector<std::string> BesideLibrary(const std::filesystem::path& library);

// A song line of the given fields (the others empty).
std::string SongLine(const std::string& artist, const std::string& title, const std::string& path = "");

template <typename Done>
bool TGuiThread::PumpUntil(Done done, int limitSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until) return done();
        if (!WaitForWork()) continue;
        CheckSynchronize();
    }
    return true;
}

}  // namespace jobtest
