/*
 * These tests check which posted reports a TReportChannel still delivers to the recorder. Post
 * only queues, and CheckSynchronize delivers, so the reports posted before it wait together and
 * can replace one another. The first test covers that replacing, the second what is left after
 * DropControlReports and Detach.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "library/ReportChannel.h"
#include "platform/vcl/Thread.h"
#include "tests/library/JobTestSupport.h"

using namespace jobtest;

namespace {

// The 7 is the job number, which the recorder collects in its jobs list.
TJobReport Text(TControlId control, std::string text) { return {7, TJobReportKind::Text, control, 0, std::move(text)}; }
TJobReport Value(TJobReportKind kind, TControlId control, int64_t value) { return {7, kind, control, value, {}}; }

}  // namespace

TEST(ReportChannel, NewerTextsAndPositionsReplaceWaitingOnesBetweenTheOtherReports) {
    TGuiThread gui;
    TRecorder recorder;
    auto channel = std::make_shared<TReportChannel>(&recorder);
    // Nine reports give seven deliveries. Text "2" takes the place of "1" and so still comes
    // before "a", but "3" may not replace "2" across the tick. Position 6 replaces 5, while 9
    // stays separate because it belongs to the new maximum.
    for (TJobReport report : {Text(FilesCounter, "1"), Text(InfoFild, "a"), Text(FilesCounter, "2"),
                              Value(TJobReportKind::Checked, FindingFiles, 1), Text(FilesCounter, "3"),
                              Value(TJobReportKind::Position, ProgressBar, 5), Value(TJobReportKind::Position, ProgressBar, 6),
                              Value(TJobReportKind::Maximum, ProgressBar, 10), Value(TJobReportKind::Position, ProgressBar, 9)})
        channel->Post(report);
    CheckSynchronize();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"text 8 2", "text 11 a", "tick 1", "text 8 3", "position 13 6",
                                                        "maximum 13 10", "position 13 9"}));
    // The first 7 is the number of deliveries, the second the job number.
    EXPECT_EQ(recorder.jobs, std::vector<uint64_t>(7, 7));
}

TEST(ReportChannel, AfterAStopOnlyTheEndAndAfterADetachNothingIsDelivered) {
    TGuiThread gui;
    TRecorder recorder;
    auto channel = std::make_shared<TReportChannel>(&recorder);
    channel->Post(Text(FilesCounter, "1"));
    // This removes the waiting text and also keeps back the tick posted afterwards.
    channel->DropControlReports();
    channel->Post(Value(TJobReportKind::Checked, FindingFiles, 1));
    channel->Post(Value(TJobReportKind::Ended, kNoControl, static_cast<int64_t>(TJobEnd::Stopped)));
    CheckSynchronize();
    EXPECT_EQ(recorder.lines, (std::vector<std::string>{"end Stopped"}));

    channel->Post(Value(TJobReportKind::Ended, kNoControl, static_cast<int64_t>(TJobEnd::Stopped)));
    channel->Detach();
    CheckSynchronize();
    // The one line is the end from before; the second end was still waiting when the channel was
    // detached.
    EXPECT_EQ(recorder.lines.size(), 1u);
}
