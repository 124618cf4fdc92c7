#pragma once
// What a library build job tells its window. The stages never touch a control: each change is a
// report that names the control by the identity the window handed in, and the reports reach the
// window's reporter on the GUI thread, in the order they were made. Posting one never blocks.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The window's own identity for one of its controls; 0 stands for none, and reports for it are
// not made.
using TControlId = int32_t;
inline constexpr TControlId kNoControl = 0;

enum class TJobReportKind {
    Text,      // an edit shows text
    Position,  // the progress bar's position is value (kept within 0..maximum)
    Maximum,   // the progress bar's maximum is value
    Enabled,   // a check box is enabled (value 1) or disabled (0)
    Checked,   // a check box is ticked (1) or not (0)
    Ended,     // the job's last report: value is a TJobEnd, text the reason of a failure
};

// How a job ended. A job that ended can be released at once.
enum class TJobEnd {
    Finished,  // the writer wrote the library (after the tick of its last stage box)
    NoFiles,   // the finder found no file (after the tick of the no-files box)
    Halted,    // a stage ended with the run flag of the next one off
    Stopped,   // SuspendCurrent: the running stage ended at its next look
    Failed,    // a stage met an error; the library is as it was before the job
};

struct TJobReport {
    uint64_t job = 0;  // the identity of the job that made it
    TJobReportKind kind = TJobReportKind::Text;
    TControlId control = kNoControl;
    int64_t value = 0;
    std::string text;
};

// Implemented by the window; called on the GUI thread only.
class TTagJobReporter {
public:
    virtual ~TTagJobReporter() = default;
    virtual void ApplyJobReport(const TJobReport& report) = 0;
};

// The five stages, in the order they run.
enum class TTagJobStage { Finder, Scanner, Artists, Sort, Writer };

// Test hook, called on the stage thread: at the start of a stage's run (item 0), before each
// look at the pause and stop state (items count from 0 in each stage), and when a look parks in
// a pause (the item it waits before).
enum class TStagePoint { Begin, Item, Held };
using TStageHook = std::function<void(TTagJobStage stage, TStagePoint point, size_t item)>;
