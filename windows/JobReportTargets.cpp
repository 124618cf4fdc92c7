/*
 * Gives each control a number, so that a report can name its control without holding a pointer,
 * and later turns the number back into the control to update it. IdOf must have seen a control
 * before a report can reach it.
 */
#include "windows/JobReportTargets.h"

#include <algorithm>
#include <limits>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// With a 32-bit int, 3000000000 becomes 2147483647 and -5 becomes 0.
int BarValue(int64_t value) {
    return int(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

TControlId TJobReportTargets::IdOf(TControl* control) {
    // A control asked for again keeps its first identity.
    for (const auto& [id, known] : controls_)
        if (known == control) return id;
    // Identities run from 1; entries are not removed, so the size plus 1 is always unused.
    const TControlId id = TControlId(controls_.size() + 1);
    controls_[id] = control;
    return id;
}

void TJobReportTargets::Apply(const TJobReport& report) const {
    auto found = controls_.find(report.control);
    if (found == controls_.end()) return;
    TControl* control = found->second;
    switch (report.kind) {
    case TJobReportKind::Text: control->SetText(report.text); break;
    case TJobReportKind::Position:
        // A control of another type ignores the report.
        if (auto* bar = dynamic_cast<TProgressBar*>(control)) bar->SetPosition(BarValue(report.value));
        break;
    case TJobReportKind::Maximum:
        if (auto* bar = dynamic_cast<TProgressBar*>(control)) bar->SetMax(BarValue(report.value));
        break;
    case TJobReportKind::Enabled: control->SetEnabled(report.value != 0); break;
    case TJobReportKind::Checked:
        if (auto* box = dynamic_cast<TCustomCheckBox*>(control)) box->SetChecked(report.value != 0);
        break;
    case TJobReportKind::Ended: break;
    }
}
