#pragma once
// The application's hint hook: a playlist or song-panel line's hint shows the whole song, just
// under the hovered line.
#include <string>

#include "platform/vcl/Forms.h"

void ShowHintHandler(std::string& HintStr, bool& CanShow, THintInfo& HintInfo);
