#pragma once
// The questions the stand-in external player of the engine tests answers besides the command message.
#include "platform/win/Messages.h"

inline constexpr uint32_t kPeerIsVisible = WM_USER + 100;
inline constexpr uint32_t kPeerShowCommand = WM_USER + 101;
inline constexpr uint32_t kPeerVolume = WM_USER + 102;
