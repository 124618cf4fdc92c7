/*
 * Collects reports under a mutex and passes them in batches to the reporter through
 * TThread::Queue. Post, Flush and Poke each ask HandOverDue under the lock and queue the delivery
 * after releasing it. Deliver then takes the whole list and applies it report by report.
 */
#include "library/ReportChannel.h"

#include <utility>

#include "platform/vcl/Thread.h"

void TReportChannel::Post(TJobReport report) {
    bool handOver = false;
    {
        std::lock_guard lock(mutex_);
        if (!reporter_) return;
        const bool replaceable = Replaceable(report.kind);
        bool replaced = false;
        if (replaceable) {
            for (size_t i = replaceableFrom_; i < waiting_.size() && !replaced; ++i) {
                TJobReport& older = waiting_[i];
                if (older.kind != report.kind || older.control != report.control) continue;
                // The newer report takes the older one's place in the list, so a control has at
                // most one text waiting in this stretch.
                older = std::move(report);
                replaced = true;
            }
        }
        if (!replaced) waiting_.push_back(std::move(report));
        // Later texts may not overtake this report: with Text A, Maximum, Text B for one control,
        // A stays and B is appended.
        if (!replaceable) replaceableFrom_ = waiting_.size();
        handOver = HandOverDue(!replaceable);
    }
    if (handOver) HandOver();
}

void TReportChannel::Flush() {
    bool handOver = false;
    {
        std::lock_guard lock(mutex_);
        handOver = HandOverDue(true);
    }
    if (handOver) HandOver();
}

void TReportChannel::Poke() {
    bool handOver = false;
    {
        std::lock_guard lock(mutex_);
        handOver = HandOverDue(false);
    }
    if (handOver) HandOver();
}

bool TReportChannel::HandOverDue(bool now) {
    if (handedOver_ || waiting_.empty() || !reporter_) return false;
    const Clock::time_point time = Clock::now();
    if (!now && time - lastHandOver_ < kHandOverInterval) return false;
    // Set under the lock, so a second caller finds it and queues nothing until Deliver clears it.
    handedOver_ = true;
    lastHandOver_ = time;
    return true;
}

void TReportChannel::HandOver() {
    // The captured shared pointer keeps the channel alive until the queued call has run.
    TThread::Queue([self = shared_from_this()] { self->Deliver(); });
}

void TReportChannel::DropControlReports() {
    std::lock_guard lock(mutex_);
    controlsDropped_ = true;
}

void TReportChannel::Detach() {
    std::lock_guard lock(mutex_);
    reporter_ = nullptr;
    waiting_.clear();
}

bool TReportChannel::Deliverable(const TJobReport& report, TTagJobReporter*& reporter) {
    std::lock_guard lock(mutex_);
    reporter = reporter_;
    return reporter && (!controlsDropped_ || report.kind == TJobReportKind::Ended);
}

void TReportChannel::Deliver() {
    std::vector<TJobReport> reports;
    {
        std::lock_guard lock(mutex_);
        reports.swap(waiting_);
        replaceableFrom_ = 0;
        // Cleared before the reports are applied, so one posted meanwhile can queue its own
        // delivery.
        handedOver_ = false;
    }
    // A report may release the job (and detach the channel): each one asks again.
    for (const TJobReport& report : reports) {
        TTagJobReporter* reporter = nullptr;
        // The lock is free again here, so the reporter may call Detach from inside ApplyJobReport.
        if (Deliverable(report, reporter)) reporter->ApplyJobReport(report);
    }
}
