#pragma once
// The texts of the scan and copy windows' two-state buttons: entry 0 for the idle (or not paused)
// state, entry 1 while a job runs (or is paused). The language files replace them; until then
// they hold the English texts.
#include <array>
#include <string>

using TCaptionPair = std::array<std::string, 2>;

extern TCaptionPair ScanStartCaptions;
extern TCaptionPair ScanSuspendCaptions;
extern TCaptionPair CopyStartCaptions;
extern TCaptionPair CopySuspendCaptions;
