/*
 * Runs a build job as a chain of threads, of which one at a time works on the job's lists.
 * StartFinding launches the finder; each stage's Execute frees its predecessor, does its Work and
 * turns a stop or an error into the job's last report. The gate carries pause and stop from the
 * window to the stages, which meet them in Look and Launch, while reports travel the other way
 * through the channel.
 */
#include "library/TegAndLib.h"

#include <algorithm>
#include <exception>
#include <malloc.h>
#include <utility>

#include "library/FileFinder.h"
#include "library/ReportChannel.h"
#include "platform/win/Collation.h"
#include "platform/win/Conversions.h"

namespace {

std::atomic<uint64_t> lastJobId{0};

// Unwinds a stage's work when the job was stopped.
struct TJobStop {};

}  // namespace

// The increment comes first, so ids start at 1 and differ from the 0 of an unfilled report.
CTagAndLib::CTagAndLib() : id_(++lastJobId), collator_(&TCollator::User()) {}

CTagAndLib::~CTagAndLib() {
    TTagStage* newest = nullptr;
    // Taking the pointer under the gate's lock settles the race with Launch: a stage is either
    // registered by now and freed below, or refused. The wait in FreeStage comes after the lock is
    // released, since the stage may need the gate to reach its end.
    gate_.Stop([&] { newest = std::exchange(newestStage_, nullptr); });
    if (channel_) channel_->Detach();
    FreeStage(newest);  // its run frees the stage before it first
    // A large library's lists take tens of megabytes, spread over the stages' heaps: they go back
    // to the system, not only to the heaps.
    for (auto* list : {&folders_, &masks_, &files_, &songs_, &artists_}) std::vector<std::string>().swap(*list);
    ::malloc_trim(0);
}

std::string CTagAndLib::Entry(const std::vector<std::string>& list, size_t i) {
    return i < list.size() ? list[i] : "-1";
}

// An index past the end is not kept: setting item 7 of a list of 3 appends it as item 3.
void CTagAndLib::Put(std::vector<std::string>& list, size_t i, const std::string& s) {
    if (i < list.size()) list[i] = s;
    else list.push_back(s);
}

void CTagAndLib::SetReporter(TTagJobReporter* reporter) {
    channel_ = reporter ? std::make_shared<TReportChannel>(reporter) : nullptr;
}

void CTagAndLib::StartFinding() {
    if (started_.exchange(true)) return;
    Launch([this]() -> TTagStage* { return new TFileFinder(*this); }, findPriority_);
}

bool CTagAndLib::IsPaused() const { return gate_.Paused(); }

void CTagAndLib::SetPaused(bool paused) { gate_.SetPaused(paused); }

void CTagAndLib::SuspendCurrent() {
    // Stopping first makes Report refuse what the stage sends from now on; dropping first would
    // let it queue more in between.
    gate_.Stop();
    if (channel_) channel_->DropControlReports();
}

void CTagAndLib::TickNoFilesBox() { Report(TJobReportKind::Checked, controls_[kNoFilesBox], 1); }

void CTagAndLib::Report(TJobReportKind kind, TControlId control, int64_t value, std::string text) {
    if (control == kNoControl || !channel_ || gate_.Stopped()) return;
    channel_->Post({id_, kind, control, value, std::move(text)});
}

// Unlike Report, this does not ask whether the job was stopped, because the last report must come
// after a stop too.
void CTagAndLib::ReportEnd(TJobEnd end, std::string reason) {
    if (!channel_) return;
    channel_->Post({id_, TJobReportKind::Ended, kNoControl, static_cast<int64_t>(end), std::move(reason)});
}

bool CTagAndLib::WaitWhilePaused(TTagJobStage stage, size_t item) {
    if (channel_) channel_->Poke();
    return gate_.WaitWhilePaused([&] {
        if (channel_) channel_->Flush();  // the window shows where the job waits
        CallHook(stage, TStagePoint::Held, item);
    });
}

bool CTagAndLib::Launch(const std::function<TTagStage*()>& make, TThreadPriority priority) {
    // The stage is registered and started under one lock, so a stop cannot fall between the two.
    // It is created suspended, which lets its priority be set before it runs.
    return gate_.UnlessStopped([&] {
        TTagStage* stage = make();
        stage->SetPriority(priority);
        newestStage_ = stage;
        stage->Resume();
    });
}

TTagStage::TTagStage(CTagAndLib& job, TTagStage* previous, TTagJobStage stage)
    : TThread(true), job_(job), previous_(previous), stage_(stage) {}

void FreeStage(TTagStage* stage) {
    if (!stage) return;
    stage->Terminate();
    stage->WaitFor();  // its run ends before any part of it goes
    delete stage;
}

void TTagStage::FreePrevious() { FreeStage(std::exchange(previous_, nullptr)); }

void TTagStage::Execute() {
    job_.CallHook(stage_, TStagePoint::Begin, 0);
    // Waits for the previous stage's run to end, so that Work has the job's lists to itself.
    FreePrevious();
    job_.SetCurrentThread(stage_);
    try {
        Work();
    } catch (const TJobStop&) {
        job_.ReportEnd(TJobEnd::Stopped);
    } catch (const std::exception& e) {
        job_.ReportEnd(TJobEnd::Failed, e.what());
    } catch (...) {
        job_.ReportEnd(TJobEnd::Failed, "unknown error");
    }
}

void TTagStage::Look() {
    const size_t item = nextItem_++;
    job_.CallHook(stage_, TStagePoint::Item, item);
    if (!job_.WaitWhilePaused(stage_, item)) throw TJobStop{};
}

void TTagStage::StartNextStage(bool runFlag, const std::function<TTagStage*()>& make, TThreadPriority priority) {
    if (!runFlag) {
        EndJob(TJobEnd::Halted);
        return;
    }
    // A pause is waited out here, before the next stage exists. A stop that comes after this look
    // makes Launch refuse, and the job still ends as Stopped.
    Look();
    if (!job_.Launch(make, priority)) throw TJobStop{};
}

void TTagStage::ShowText(TControlId edit, std::string text) {
    job_.Report(TJobReportKind::Text, edit, 0, std::move(text));
}

void TTagStage::ShowCount(TControlId edit, int64_t count) { ShowText(edit, IntToStr(count)); }

void TTagStage::SetProgress(int64_t position) {
    job_.Report(TJobReportKind::Position, job_.GetProgressBar(), std::clamp<int64_t>(position, 0, job_.progressMaximum_));
}

void TTagStage::SetProgressMaximum(int64_t maximum) {
    // Never below 0, as the clamp in SetProgress needs an upper bound that is not under its lower
    // one.
    job_.progressMaximum_ = std::max<int64_t>(maximum, 0);
    job_.Report(TJobReportKind::Maximum, job_.GetProgressBar(), job_.progressMaximum_);
}

void TTagStage::EnableBox(TControlId box) { job_.Report(TJobReportKind::Enabled, box, 1); }

void TTagStage::TickBox(TControlId box) {
    job_.Report(TJobReportKind::Checked, box, 1);
    job_.Report(TJobReportKind::Enabled, box, 0);
}
