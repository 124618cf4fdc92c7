#include "library/ReportChannel.h"

#include <utility>

#include "platform/vcl/Thread.h"

void TReportChannel::Post(TJobReport report) {
    bool handOver = false;
    {
        std::lock_guard lock(mutex_);
        if (!reporter_) return;
        waiting_.push_back(std::move(report));
        handOver = !handedOver_;
        handedOver_ = true;
    }
    if (handOver) TThread::Queue([self = shared_from_this()] { self->Deliver(); });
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
        handedOver_ = false;
    }
    // A report may release the job (and detach the channel): each one asks again.
    for (const TJobReport& report : reports) {
        TTagJobReporter* reporter = nullptr;
        if (Deliverable(report, reporter)) reporter->ApplyJobReport(report);
    }
}
