#pragma once
// Audio-CD track names: the drive's root, "Track", the number (two digits below 10) and ".cda".
#include <string>
#include <string_view>

// Whether the name matches "*.cda", case ignored.
bool IsCdTrackName(std::string_view FileName);
// Characters 6 to length - 4 of the name part ("Track07.cda" gives 7); 0 when they are no number.
int CdTrackNumber(std::string_view FileName);
// The name of track n (from 1) on the drive with this root: "D:\Track04.cda", "D:\Track12.cda".
std::string CdTrackName(std::string_view root, int n);
