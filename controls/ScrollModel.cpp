/*
 * Converts between a scroll position and a thumb's place in pixels, and turns values into caption
 * text. The model keeps only the limits and the position; callers pass the pixel lengths each
 * time. Calculations run in 64 bits or double and are clamped to int at the end.
 */
#include "controls/ScrollModel.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/win/Conversions.h"
#include "controls/TimeText.h"

namespace {

int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void TScrollModel::SetPosition(int value) {
    if (value < 0) value = 0;
    if (value > max_) value = max_;
    // Checked last, so the minimum wins if the limits cross.
    if (value < min_) value = min_;
    position_ = value;
}

void TScrollModel::MovePosition(int64_t delta) { SetPosition(ClampToInt(position_ + delta)); }

bool TScrollModel::SetMin(int value) {
    if (value == min_) return false;
    min_ = value;
    if (min_ > position_) position_ = min_;
    if (max_ < position_) position_ = max_;
    return true;
}

bool TScrollModel::SetMax(int value) {
    if (value == max_) return false;
    // The maximum never drops below the position: at position 50, asking for 30 gives 50.
    max_ = std::max(value, position_);
    return true;
}

int64_t TScrollModel::Range() const { return std::abs(int64_t(max_) - min_); }

int TScrollModel::ThumbOffset(int freeLength) const {
    if (min_ >= position_ || freeLength <= 0 || Range() == 0) return 0;
    // With limits 0 and 200, position 50 and 80 free pixels give offset 20; PositionFromThumb
    // turns 20 back into 50.
    return ClampToInt(Round(double(int64_t(position_) - min_) * freeLength / double(Range())));
}

int TScrollModel::PositionFromThumb(int offset, int freeLength) const {
    return ClampToInt(Round(double(offset) * double(Range()) / freeLength) + min_);
}

int TScrollModel::PositionAtTrackPoint(int point, int trackLength) const {
    return ClampToInt(Round(double(max_) * point / trackLength));
}

int DraggedThumbOffset(int offset, int pointer, int pressPoint, int barLength, int thumbLength) {
    int64_t moved = std::max<int64_t>(int64_t(offset) + pointer - pressPoint, 0);
    // Stops the thumb at the bar's end: a move to 35 with a thumb of 80 in a bar of 100 becomes
    // 20.
    if (moved > barLength || moved + thumbLength > barLength) moved = int64_t(barLength) - thumbLength;
    return ClampToInt(moved);
}

std::string SecondsToTimeText(std::string_view seconds) {
    double value = 0;
    if (!TryStrToFloat(seconds, value)) value = 0;
    return TimeTextOfSeconds(Round(value));
}

std::string ThumbCaptionText(int position, double vkoef, bool roundThumb) {
    // A factor of 0 selects time text, with the position taken as seconds.
    if (vkoef == 0) return SecondsToTimeText(IntToStr(position));
    double value = position * vkoef;
    return roundThumb ? IntToStr(Round(value)) : FloatToStr(value);
}
