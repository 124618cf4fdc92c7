/*
 * Splits whole seconds into days, hours, minutes and seconds and leaves out leading days and hours
 * that are zero; the millisecond variant parses and rounds, then uses the same routine.
 */
#include "controls/TimeText.h"

#include <cstdio>

#include "platform/win/Conversions.h"

std::string TimeTextOfSeconds(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second, giving "1:01:01:01".
    const int64_t days = seconds / 86400;
    const int64_t hours = seconds % 86400 / 3600;
    const int minutes = static_cast<int>(seconds % 3600 / 60);
    const int secs = static_cast<int>(seconds % 60);
    char text[64];
    if (days > 0)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02d:%02d", static_cast<long long>(days),
                      static_cast<long long>(hours), minutes, secs);
    else if (hours > 0)
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(hours), minutes, secs);
    else
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, secs);
    return text;
}

std::string FormatMsTime(std::string_view msText) {
    int64_t ms = 0;
    if (!TryStrToInt64(msText, ms)) return TimeTextOfSeconds(0);
    return TimeTextOfSeconds(Round(static_cast<double>(ms) / 1000.0));
}
