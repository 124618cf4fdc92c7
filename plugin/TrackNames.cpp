#include "plugin/TrackNames.h"

#include <limits>

namespace {

constexpr std::string_view kCdScheme = "cd://";

// The part of the name that holds the track number.
std::string_view TrackPart(std::string_view lower) {
    if (size_t scheme = lower.find(kCdScheme); scheme != std::string_view::npos) {
        std::string_view rest = lower.substr(scheme + kCdScheme.size());
        size_t colon = rest.find(':');
        return colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    size_t separator = lower.find_last_of("/:\\");
    return separator == std::string_view::npos ? lower : lower.substr(separator + 1);
}

}  // namespace

std::string ExtractCDDrive(std::string_view name) {
    std::string lower = LowerCase(name);
    std::string_view rest = lower;
    if (size_t scheme = rest.find(kCdScheme); scheme != std::string_view::npos)
        rest = rest.substr(scheme + kCdScheme.size());
    size_t colon = rest.find(":\\");
    if (colon == std::string_view::npos) colon = rest.find(":/");
    if (colon == std::string_view::npos) colon = rest.find(':');
    if (colon == std::string_view::npos) return {};
    return UpperCase(rest.substr(0, colon + 1));
}

uint32_t ExtractTrackNumber(std::string_view name) {
    const std::string lower = LowerCase(name);
    std::string_view part = TrackPart(lower);
    size_t first = part.find_first_of("0123456789");
    if (first == std::string_view::npos) return 0;
    constexpr uint32_t kMax = std::numeric_limits<uint32_t>::max();
    uint32_t number = 0;
    for (size_t i = first; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
        const uint32_t digit = static_cast<uint32_t>(part[i] - '0');
        // Tested before multiplying, so the number cannot wrap: after 429496729, a digit 5 still
        // fits as 4294967295, while a 6 returns kMax.
        if (number > (kMax - digit) / 10) return kMax;
        number = number * 10 + digit;
    }
    return number;
}

std::string CDDriveRoot(std::string_view name) { return ExtractCDDrive(name) + "\\"; }

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}
