#pragma once
// The calls made into the sound library, as a watcher (a test) sees them: each as its name and
// arguments, "FSOUND_CD_Play(0, 3)"; handles show as their kind ("stream", "module", "unit") or
// "null", texts in double quotes.
#include "platform/fmod/Fmod.h"

#include <functional>
#include <string>
#include <type_traits>

namespace fsound {

// Null stops the watching.
void WatchCalls(std::function<void(const std::string& call)> watcher);

namespace detail {

bool Watched();
void Report(const std::string& call);
std::string Describe(const char* text);
std::string Describe(const FSOUND_STREAM* stream);
std::string Describe(const FMUSIC_MODULE* module);
std::string Describe(const FSOUND_DSPUNIT* unit);
std::string DescribeNumber(float value);
std::string DescribeNumber(long long value);

template <typename T>
std::string Argument(const T& value) {
    if constexpr (std::is_floating_point_v<T>) return DescribeNumber(float(value));
    else if constexpr (std::is_integral_v<T>) return DescribeNumber(static_cast<long long>(value));
    else return Describe(value);
}

}  // namespace detail

// Every call of the library reports itself first.
template <typename... Args>
void NoteCall(const char* name, const Args&... args) {
    if (!detail::Watched()) return;
    std::string call = std::string(name) + "(";
    [[maybe_unused]] const char* separator = "";
    ((call += separator, call += detail::Argument(args), separator = ", "), ...);
    detail::Report(call + ")");
}

}  // namespace fsound
