#pragma once
// Carries a job's reports to its reporter on the GUI thread, in order and without ever blocking
// the stage: reports wait in a list, and one hand-over to the GUI thread at a time delivers all
// that are waiting. The channel outlives the job as long as a hand-over holds it.
#include <memory>
#include <mutex>
#include <vector>

#include "library/TagJobReports.h"

class TReportChannel : public std::enable_shared_from_this<TReportChannel> {
public:
    explicit TReportChannel(TTagJobReporter* reporter) : reporter_(reporter) {}

    // From any thread.
    void Post(TJobReport report);
    // Reports that wait, and later ones, are dropped, except the job's last (Ended).
    void DropControlReports();
    // Nothing more reaches the reporter.
    void Detach();

private:
    void Deliver();
    bool Deliverable(const TJobReport& report, TTagJobReporter*& reporter);

    std::mutex mutex_;
    TTagJobReporter* reporter_;
    std::vector<TJobReport> waiting_;
    bool handedOver_ = false;
    bool controlsDropped_ = false;
};
