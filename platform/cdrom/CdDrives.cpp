/*
 * Turns the descriptions of the drive map into drive objects and keeps them in a registry keyed by
 * letter. Each lookup here ends in MappedCdDrives, which reads the map again, reuses a drive whose
 * description text is unchanged and makes the others anew. Drives are handed out as shared
 * pointers, so one that leaves the registry lives on until its last holder lets go.
 */
#include "platform/cdrom/CdDrives.h"

#include <map>
#include <mutex>

#include "platform/cdrom/CdMediumError.h"
#include "platform/cdrom/DeviceControl.h"
#include "platform/cdrom/ImageDrive.h"
#include "platform/cdrom/SyntheticDrive.h"
#include "platform/win/FileSystem.h"

namespace {

// A description that names no disc the layer can make.
class EmptyDrive : public CdDrive {
public:
    bool MediaPresent() override { return false; }
    TCdStatus ReadToc(TCdToc&) override { return TCdStatus::NoMedium; }
    TCdStatus ReadFrames(int32_t, uint32_t, uint8_t*, bool) override { return TCdStatus::NoMedium; }
    TCdInquiry Inquiry() override { return {"SORVEK", "EMPTY DRIVE", "1.0"}; }
};

std::shared_ptr<TMappedCdDrive> MakeDrive(const TCdDriveDescription& description) {
    auto mapped = std::make_shared<TMappedCdDrive>();
    mapped->description = description;
    mapped->options = ParseCdDriveOptions(description.options);
    std::shared_ptr<CdDrive> drive;
    switch (description.kind) {
    case TCdSourceKind::Device:
        // Kept apart from drive, which the fault layer may wrap below, so the bare RealDrive stays
        // reachable.
        mapped->device = std::make_shared<RealDrive>(description.source, mapped->options.timeoutMs);
        drive = mapped->device;
        break;
    case TCdSourceKind::Image: drive = std::make_shared<ImageDrive>(description.source); break;
    case TCdSourceKind::Folder: drive = std::make_shared<FolderDrive>(description.source); break;
    case TCdSourceKind::Synthetic:
        // A layout that does not parse still gives the letter a drive, one without a medium, so
        // drive is not left null.
        if (auto toc = SyntheticDrive::ParseLayout(description.source)) drive = std::make_shared<SyntheticDrive>(*toc);
        else drive = std::make_shared<EmptyDrive>();
        break;
    }
    if (mapped->options.NeedsFaultLayer()) drive = std::make_shared<FaultyDrive>(drive, mapped->options);
    mapped->drive = std::move(drive);
    return mapped;
}

std::mutex registryMutex;
std::map<char, std::shared_ptr<TMappedCdDrive>> registry;

// False with error untouched means the letter is no CD drive; a drive that fails to give its
// serial sets error as well.
bool CdVolume(const TCdDriveDescription& description, TVolumeInformation& volume, DWORD& error) {
    auto mapped = FindMappedCdDrive(description.letter);
    if (!mapped) return false;
    uint32_t serial = 0;
    TCdStatus status = mapped->drive->ReadVolumeSerial(serial);
    if (status != TCdStatus::Ok) {
        error = Win32ErrorOf(status);
        return false;
    }
    volume.serial = serial;
    volume.name = description.kind == TCdSourceKind::Folder ? ExtractFileName(description.source) : "Audio CD";
    volume.fileSystem = "CDFS";
    volume.maxComponentLength = 110;
    volume.flags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK | FILE_READ_ONLY_VOLUME;
    return true;
}

}  // namespace

std::vector<std::shared_ptr<TMappedCdDrive>> MappedCdDrives() {
    const auto map = CdDriveMap();
    // Held while drives are made too, so two threads cannot make separate drives for one letter.
    std::lock_guard lock(registryMutex);
    std::vector<std::shared_ptr<TMappedCdDrive>> drives;
    std::map<char, std::shared_ptr<TMappedCdDrive>> current;
    for (const auto& description : map) {
        auto known = registry.find(description.letter);
        // The whole text is compared: changing only ioerr=2 to ioerr=3 makes a new drive, whose
        // fault counts start afresh.
        auto drive = known != registry.end() && known->second->description.text == description.text
                         ? known->second
                         : MakeDrive(description);
        current[description.letter] = drive;
        drives.push_back(drive);
    }
    // Replacing the registry, rather than adding to it, drops the letters that have left the map.
    registry = std::move(current);
    return drives;
}

std::shared_ptr<TMappedCdDrive> FindMappedCdDrive(char letter) {
    // The map's letters are compared as they stand, so 'd' has to become 'D' first.
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    for (auto& drive : MappedCdDrives())
        if (drive->description.letter == letter) return drive;
    return nullptr;
}

std::shared_ptr<CdDrive> OpenCdDrive(char letter) {
    auto mapped = FindMappedCdDrive(letter);
    return mapped ? mapped->drive : nullptr;
}

std::string CdMediumError(char letter) {
    const std::shared_ptr<CdDrive> drive = OpenCdDrive(letter);
    return drive ? drive->MediumError() : std::string();
}

void InstallCdDrives() {
    InstallDriveMap();
    SetCdVolumeProvider(CdVolume);
}
