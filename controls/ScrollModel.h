#pragma once
// The position model of the skinned scroll bars, the arithmetic that places their thumbs, and
// the text a thumb shows.
#include <cstdint>
#include <string>
#include <string_view>

class TScrollModel {
public:
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // Raised to 0, then lowered to Max, then raised to Min: the position is never negative and
    // Min wins over Max.
    void SetPosition(int value);
    // Position + delta through SetPosition, without overflow.
    void MovePosition(int64_t delta);
    // A new minimum pulls the position up to it, and the position stays at Max or below.
    // Answers false when the value is the old one (nothing changes then).
    bool SetMin(int value);
    // A new maximum below the position is raised back to the position.
    bool SetMax(int value);
    // A position read off a dragged thumb, stored as it is.
    void SetPositionFromThumb(int value) { position_ = value; }

    // The scalings below multiply before they divide, so a result that is exactly half way
    // rounds to the even neighbour.

    // Max = Min = Position: there is nothing to drag.
    bool Fixed() const { return max_ == min_ && min_ == position_; }
    // The thumb's offset along a bar with freeLength pixels of travel (0 without travel).
    int ThumbOffset(int freeLength) const;
    // The position a thumb offset stands for; freeLength must be above 0.
    int PositionFromThumb(int offset, int freeLength) const;
    // The position a click at `point` of a track `trackLength` pixels long jumps to (Max scaled,
    // Min not taken into account); trackLength must be above 0.
    int PositionAtTrackPoint(int point, int trackLength) const;

private:
    int64_t Range() const;

    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

// The thumb's offset after a drag step: moved by the pointer's travel since the press, raised to
// 0, and pulled back so that the thumb's far end stays within the bar.
int DraggedThumbOffset(int offset, int pointer, int pressPoint, int barLength, int thumbLength);

// The time text of a number of seconds given as text, rounded to whole seconds ("3661" gives
// "1:01:01"); a text that is no number gives "00:00".
std::string SecondsToTimeText(std::string_view seconds);

// What a thumb shows at a position: the time of that many seconds when vkoef is 0, otherwise
// position x vkoef, rounded to an integer or as a decimal number.
std::string ThumbCaptionText(int position, double vkoef, bool roundThumb);
