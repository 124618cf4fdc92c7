#pragma once
// Carries a job's reports to its reporter on the GUI thread, in order, without ever blocking the
// stage. Reports wait in a list, and one hand-over to the GUI thread at a time delivers all that
// wait. Box ticks, enabling, the progress maximum and the end are handed over at once; texts and
// progress positions at most every kHandOverInterval, and a newer text or position of a control
// replaces the one still waiting since the last of those, so the window shows the same and a
// fast stage does not flood it. The channel outlives the job as long as a hand-over holds it.
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "library/TagJobReports.h"

class TReportChannel : public std::enable_shared_from_this<TReportChannel> {
public:
    static constexpr std::chrono::milliseconds kHandOverInterval{15};

    explicit TReportChannel(TTagJobReporter* reporter) : reporter_(reporter) {}

    // From any thread.
    void Post(TJobReport report);
    // Hands over what waits, whatever the interval (before a stage waits in a pause).
    void Flush();
    // Hands over what waits once the interval has passed (between a stage's items).
    void Poke();
    // Reports that wait, and later ones, are dropped, except the job's last (Ended).
    void DropControlReports();
    // Nothing more reaches the reporter.
    void Detach();

private:
    using Clock = std::chrono::steady_clock;

    static bool Replaceable(TJobReportKind kind) {
        return kind == TJobReportKind::Text || kind == TJobReportKind::Position;
    }
    // Under the lock: whether a hand-over is to be queued now.
    bool HandOverDue(bool now);
    void HandOver();
    void Deliver();
    bool Deliverable(const TJobReport& report, TTagJobReporter*& reporter);

    std::mutex mutex_;
    TTagJobReporter* reporter_;
    std::vector<TJobReport> waiting_;
    size_t replaceableFrom_ = 0;  // reports before it stay as they are
    bool handedOver_ = false;
    Clock::time_point lastHandOver_{};
    bool controlsDropped_ = false;
};
