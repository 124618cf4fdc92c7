#pragma once
// Time texts: two-digit minutes and seconds, the hours only when not zero, and days before them
// when there are any, with the hours then always shown in two digits ("1:00:05:00").
#include <cstdint>
#include <string>
#include <string_view>

// The time text of whole seconds; a negative count reads as 0.
std::string TimeTextOfSeconds(int64_t seconds);

// The time text of a decimal number of milliseconds, rounded to the nearest second (halves to
// even). An empty text, or one that is not a whole number, gives "00:00".
std::string FormatMsTime(std::string_view msText);
