/*
 * Drives a library build job from a test and turns what it reports into plain text lines. TJobRun
 * hands the job its controls, a recorder and a stage hook; the hook logs each item and then passes
 * every gate, which may hold the stage there. Reports wait until the test thread pumps through
 * TGuiThread, so the recorder is filled on that thread and needs no lock. The gate list has no
 * lock either, so gates have to be made before the job starts.
 */
#include "tests/library/JobTestSupport.h"

#include <algorithm>
#include <chrono>
#include <fstream>

#include "library/LibraryCommit.h"
#include "library/SongLines.h"
#include "platform/vcl/Thread.h"
#include "platform/win/FileSystem.h"

namespace fs = std::filesystem;

namespace jobtest {

namespace {

const char* EndName(TJobEnd end) {
    switch (end) {
    case TJobEnd::Finished: return "Finished";
    case TJobEnd::NoFiles: return "NoFiles";
    case TJobEnd::Halted: return "Halted";
    case TJobEnd::Stopped: return "Stopped";
    case TJobEnd::Failed: return "Failed";
    }
    return "?";
}

// Relies on the order of TControl: the boxes are the unbroken run from FindingFiles (1) to NoFiles
// (7), and the counters start at 8.
bool IsBox(TControlId id) { return id >= FindingFiles && id <= NoFiles; }

}  // namespace

// Each report adds one entry to both lines and jobs, so the same index belongs to the same report.
// texts keeps only the latest text of a control, while lines keeps them all.
void TRecorder::ApplyJobReport(const TJobReport& r) {
    const std::string id = std::to_string(r.control);
    std::string line;
    switch (r.kind) {
    case TJobReportKind::Text:
        line = "text " + id + " " + r.text;
        texts[r.control] = r.text;
        break;
    case TJobReportKind::Position: line = "position " + id + " " + std::to_string(r.value); break;
    case TJobReportKind::Maximum: line = "maximum " + id + " " + std::to_string(r.value); break;
    case TJobReportKind::Enabled: line = (r.value ? "enable " : "disable ") + id; break;
    case TJobReportKind::Checked: line = (r.value ? "tick " : "untick ") + id; break;
    case TJobReportKind::Ended:
        end = static_cast<TJobEnd>(r.value);
        endReason = r.text;
        line = std::string("end ") + EndName(*end);
        break;
    }
    lines.push_back(line);
    jobs.push_back(r.job);
}

std::vector<std::string> TRecorder::BoxLines() const {
    std::vector<std::string> boxes;
    for (const std::string& line : lines) {
        const size_t blank = line.find(' ');
        const std::string kind = line.substr(0, blank);
        // "end" is tested first because the word after it is not a number and std::stoi would
        // throw on it. "disable 13" is dropped since 13 is the progress bar, and "untick" lines
        // are left out for every control.
        if (kind == "end" || ((kind == "enable" || kind == "disable" || kind == "tick") &&
                              IsBox(std::stoi(line.substr(blank + 1)))))
            boxes.push_back(line);
    }
    return boxes;
}

size_t TRecorder::Count(const std::string& line) const { return static_cast<size_t>(std::count(lines.begin(), lines.end(), line)); }

TGuiThread::TGuiThread() {
    ResetSynchronize();
    // The callback only raises a flag and wakes the waiter; the work itself runs later, in
    // CheckSynchronize on the test thread.
    SetGuiThread([this] {
        std::lock_guard lock(mutex_);
        work_ = true;
        wake_.notify_all();
    });
}

TGuiThread::~TGuiThread() {
    // Runs what was still handed over before the queue is reset.
    CheckSynchronize();
    ResetSynchronize();
}

bool TGuiThread::WaitForWork() {
    std::unique_lock lock(mutex_);
    // The wait ends after a second at most, so PumpUntil gets to check its own deadline even when
    // nothing arrives. The flag keeps a wake-up that came before the wait.
    const bool woken = wake_.wait_for(lock, std::chrono::seconds(1), [this] { return work_; });
    // Cleared before the caller runs the work, so anything handed over meanwhile raises it again.
    work_ = false;
    return woken;
}

void TGate::Pass(TTagJobStage stage, TStagePoint point, size_t item) {
    // The three fields are set only in the constructor, so they can be compared without the lock.
    if (stage != stage_ || point != point_ || item != item_) return;
    std::unique_lock lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    // released_ is never set back, so a gate released early lets its stage through without a stop.
    changed_.wait(lock, [this] { return released_; });
}

void TGate::WaitUntilReached() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return reached_; });
}

void TGate::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

// temp_ is declared before the two paths, so the folder exists when they are derived from it.
TJobRun::TJobRun() : temp_(std::in_place), library_(*temp_ / "Library" / "LB1"), music_(*temp_ / "music") { Prepare(); }

TJobRun::TJobRun(fs::path library, fs::path music) : library_(std::move(library)), music_(std::move(music)) { Prepare(); }

void TJobRun::Prepare() {
    fs::create_directories(library_);
    fs::create_directories(music_);
    Renew();
}

void TJobRun::Renew() {
    // A stage held at a gate could not finish, so the gates open before the job is destroyed. They
    // are cleared only afterwards, because the job's hook still walks the list.
    for (auto& gate : gates_) gate->Release();
    job_.reset();
    gates_.clear();
    items_.clear();
    recorder_ = TRecorder{};
    job_ = std::make_unique<CTagAndLib>();
    CTagAndLib& job = *job_;
    job.SetCollator(collator_);
    job.SetReporter(&recorder_);
    job.SetLibraryPath(library_.string() + "/");
    job.SetFindingFilesBox(FindingFiles);
    job.SetScaningTagsBox(ScaningTags);
    job.SetPerformingTagsBox(PerformingTags);
    job.SetSortingTagsBox(SortingTags);
    job.SetSavingTagsBox(SavingTagsToLibrary);
    job.SetUpdatingLibraryBox(UpdatingLibrary);
    job.SetNoFilesBox(NoFiles);
    job.SetFilesCounter(FilesCounter);
    job.SetSongCounter(SongCounter);
    job.SetArtistCounter(ArtistCounter);
    job.SetInfoField(InfoFild);
    job.SetFileSizeCounter(FileSizeCounter);
    job.SetProgressBar(ProgressBar);
    job.SetStageHook([this](TTagJobStage stage, TStagePoint point, size_t item) {
        if (point == TStagePoint::Item) {
            // The hook runs on the job's side while the test may call Items, hence the lock. The
            // item is logged before the gates, so an item held at a gate is already in the log.
            std::lock_guard lock(itemsMutex_);
            items_[stage].push_back(item);
        }
        for (auto& gate : gates_) gate->Pass(stage, point, item);
    });
}

TJobRun::~TJobRun() {
    for (auto& gate : gates_) gate->Release();
    job_.reset();
    WaitForLibraryTrash();  // an old library still going would race the removal of the folder
}

void TJobRun::ChainAll() {
    for (auto* flag : {&job_->RunScaner, &job_->RunArtistCreater, &job_->RunQsort, &job_->RunTagWriter, &job_->MergeArtists})
        *flag = true;
}

TGate& TJobRun::GateAt(TTagJobStage stage, TStagePoint point, size_t item) {
    gates_.push_back(std::make_unique<TGate>(stage, point, item));
    // Each gate is allocated on its own, so the reference stays valid when the list grows.
    return *gates_.back();
}

std::vector<size_t> TJobRun::Items(TTagJobStage stage) const {
    std::lock_guard lock(itemsMutex_);
    auto found = items_.find(stage);
    return found == items_.end() ? std::vector<size_t>{} : found->second;
}

void TJobRun::Start() { job_->StartFinding(); }

// Two gates on one item make the pause exact. The first holds the stage while the pause is set, so
// it cannot run past the item; the second catches it at the Held point, once it has met the pause.
TGate& TJobRun::StartPausedAt(TTagJobStage stage, TStagePoint point, size_t item) {
    TGate& reached = GateAt(stage, point, item);
    TGate& held = GateAt(stage, TStagePoint::Held, item);
    Start();
    reached.WaitUntilReached();
    job_->SetPaused(true);
    reached.Release();
    held.WaitUntilReached();
    return held;
}

bool TJobRun::WaitForEnd() {
    return gui_.PumpUntil([this] { return recorder_.end.has_value(); });
}

bool TJobRun::Run() {
    Start();
    return WaitForEnd();
}

std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = testsupport::ReadFileBytes(entry.path());
    return files;
}

std::vector<std::string> BesideLibrary(const fs::path& library) {
    WaitForLibraryTrash();
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(library.parent_path()))
        if (entry.path().filename() != library.filename()) names.push_back(entry.path().filename().string());
    return names;
}

std::string SongLine(const std::string& artist, const std::string& title, const std::string& path) {
    std::vector<std::string> fields(kSongFieldCount);
    fields[scArtist] = artist;
    fields[scTitle] = title;
    fields[scPath] = path;
    return JoinSongFields(fields);
}

}  // namespace jobtest
