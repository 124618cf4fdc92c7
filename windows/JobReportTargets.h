#pragma once
// The controls a worker reports into, by the identities a window hands it: an edit shows a text,
// the progress bar a position or maximum, a check box is ticked or enabled.
#include <map>

#include "library/TagJobReports.h"
#include "platform/vcl/Controls.h"

class TJobReportTargets {
public:
    // The control's identity for the worker.
    TControlId IdOf(TControl* control);
    // Applies a report about one of the controls; the end is the window's own business.
    void Apply(const TJobReport& report) const;

private:
    std::map<TControlId, TControl*> controls_;
};
