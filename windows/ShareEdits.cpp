/*
 * Converts a shuffle share between edit text, up-down position and fraction. Both readers of edit
 * text end in PositionOf, which rounds to tenths of a per cent and clamps.
 */
#include "windows/ShareEdits.h"

#include <algorithm>

#include "platform/win/Conversions.h"
#include "windows/ConfigRecord.h"

std::array<double, kShareCount> ShuffleShares{};

namespace {

constexpr double kMaxPercent = 100;
constexpr double kShareStep = 0.001;

int PositionOf(double percent) {
    return static_cast<int>(std::clamp<int64_t>(Round(percent * 10), 0, kMaxSharePosition));
}

}  // namespace

TShareEditExit LeaveShareEdit(std::string_view text) {
    TShareEditExit exit{std::string(text)};
    double percent = StrToFloat(text);
    if (percent > kMaxPercent) {
        percent = kMaxPercent;
        exit.Text = "100";
    }
    exit.Position = PositionOf(percent);
    // Taken from the rounded position, not the text: 12.34 per cent gives position 123 and share
    // 0.123.
    exit.Share = exit.Position / static_cast<double>(kMaxSharePosition);
    return exit;
}

double StepShare(double share, bool up) { return up ? share + kShareStep : share - kShareStep; }

std::string ShareEditText(double share) { return FloatToStr(share * 100); }

int SharePositionOf(std::string_view text) { return PositionOf(LooseStrToFloat(text)); }
