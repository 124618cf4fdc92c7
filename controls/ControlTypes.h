#pragma once
// The event and property types the skinned controls share.
#include <cstdint>
#include <functional>

#include "platform/vcl/Controls.h"

// A user moved a scroll bar: Sender is the bar's inner scroller, ScrollPos the new position.
using TOnScroll = std::function<void(TObject* Sender, int ScrollPos)>;
// The mouse entered or left a control.
using TOnMouseOverEvent = std::function<void(TObject* Sender)>;
using TOnMouseOutEvent = std::function<void(TObject* Sender)>;

// Orientation of a whole bar, and of its inner track-and-thumb part.
enum TKindd { tbHorizontal, tbVertical };
enum TKind { sbHorizontal, sbVertical };

// Thumb length in pixels (meant 10..100), the large and the small step (meant 1..32767). The
// ranges are not enforced: a value keeps only what fits the type (the list bars use a large
// step of 0).
using Tkoliki = uint8_t;
using TTrk = uint16_t;
using TStep = uint16_t;
