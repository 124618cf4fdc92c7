#pragma once
// The CD drives of the drive map: each letter's drive is made once from its description and kept
// while the description stays the same, so its state (a fault's count, an open device) lasts
// across handles and calls. Every program that reads CDs calls InstallCdDrives once at start.
#include <memory>
#include <vector>

#include "platform/cdrom/CdDrive.h"
#include "platform/cdrom/DriveFaults.h"
#include "platform/cdrom/RealDrive.h"
#include "platform/win/Drives.h"

struct TMappedCdDrive {
    TCdDriveDescription description;
    TCdDriveOptions options;
    std::shared_ptr<CdDrive> drive;    // with the faults of the options applied
    std::shared_ptr<RealDrive> device; // the real drive under it; null for images and folders
};

// In letter order.
std::vector<std::shared_ptr<TMappedCdDrive>> MappedCdDrives();
std::shared_ptr<TMappedCdDrive> FindMappedCdDrive(char letter);

// The drive of a CD letter ('D' or 'd'), or null when the letter is no CD drive.
std::shared_ptr<CdDrive> OpenCdDrive(char letter);

// Answers GetVolumeInformation for CD letters and maps drive-letter paths in ResolvePath.
void InstallCdDrives();
