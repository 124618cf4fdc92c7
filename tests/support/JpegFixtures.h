#pragma once
// JPEG pictures made in the test with libjpeg itself.
#include <string>

namespace testsupport {

// A baseline colour JPEG of the given size: left half red, right half blue.
std::string EncodeTestJpeg(int width, int height);

// A grey progressive JPEG of the given size in exactly `scans` scans (1 to 631): the DC scan,
// then each AC coefficient on its own, first at bit 9 and refined bit by bit.
std::string EncodeProgressiveJpeg(int width, int height, int scans);

}  // namespace testsupport
