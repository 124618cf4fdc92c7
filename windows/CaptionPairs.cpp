/*
 * Defines the one shared copy of each pair, non-const so that its texts can be replaced.
 */
#include "windows/CaptionPairs.h"

TCaptionPair ScanStartCaptions = {"Start", "Stop"};
TCaptionPair ScanSuspendCaptions = {"Suspend", "Continue"};
TCaptionPair CopyStartCaptions = {"Start", "Stop"};
TCaptionPair CopySuspendCaptions = {"Suspend", "Continue"};
