/*
 * Translates between the drive and CDDB settings and the list lines, indexes and texts that the
 * dialogs show. A list index doubles as the stored value for the interface, the command style and
 * the ASPI device, while a buffer size goes through the kBufferSizes table. Both presenters work
 * on references to the caller's configuration, so what they store takes effect there without a
 * copy step.
 */
#include "plugin/ConfigPresenter.h"

#include <algorithm>

#include "platform/win/CodePage.h"
#include "plugin/DiscTitles.h"

namespace {

// The index of an item, or -1 when it is outside the list.
int IndexWithin(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count ? index : -1; }

}  // namespace

std::string BufferSizeText(uint32_t sectors) {
    return std::to_string(sectors) + (sectors == 1 ? " sector" : " sectors");
}

// Cuts first and filters second, so a long text with control characters among its first 2048
// characters ends up shorter than the limit.
std::string EditedText(const std::string& text) { return DropControlCharacters(Utf8Left(text, kMaxEditCharacters)); }

// ---- TReadOptionsPresenter

std::string TReadOptionsPresenter::Caption() const { return "Drive " + drive_.Path + " read options"; }

std::vector<std::string> TReadOptionsPresenter::InterfaceItems() { return {"ASPI", "Win32"}; }

std::vector<std::string> TReadOptionsPresenter::BufferSizeItems() {
    std::vector<std::string> items;
    for (uint32_t size : kBufferSizes) items.push_back(BufferSizeText(size));
    return items;
}

// The line index is the stored command style: 0 for SCSI-3, 1 for SCSI-2.
std::vector<std::string> TReadOptionsPresenter::CommandItems() { return {"SCSI-3", "SCSI-2"}; }

std::vector<std::string> TReadOptionsPresenter::DeviceItems() const {
    std::vector<std::string> names;
    for (int i = 0; i < configuration_.AspiDeviceCount; ++i) names.push_back(configuration_.AspiDevices[i].Name);
    return names;
}

int TReadOptionsPresenter::InterfaceIndex() const { return IndexWithin(drive_.Interface, InterfaceItems().size()); }

int TReadOptionsPresenter::BufferSizeIndex() const {
    const auto found = std::find(kBufferSizes.begin(), kBufferSizes.end(), drive_.BufferSize);
    return found == kBufferSizes.end() ? -1 : static_cast<int>(found - kBufferSizes.begin());
}

int TReadOptionsPresenter::CommandIndex() const { return IndexWithin(drive_.CommandStyle, CommandItems().size()); }

int TReadOptionsPresenter::DeviceIndex() const {
    return IndexWithin(drive_.AspiDevice, static_cast<size_t>(configuration_.AspiDeviceCount));
}

bool TReadOptionsPresenter::AspiChoicesEnabled(int interfaceIndex) { return interfaceIndex == kInterfaceAspi; }

// Each index is checked on its own, and one outside its list leaves that field unchanged. A buffer
// size of 12 therefore survives OK unless the user picks another.
void TReadOptionsPresenter::Store(int interfaceIndex, int bufferSizeIndex, int commandIndex, int deviceIndex) {
    if (IndexWithin(interfaceIndex, InterfaceItems().size()) >= 0) drive_.Interface = static_cast<uint8_t>(interfaceIndex);
    if (IndexWithin(bufferSizeIndex, kBufferSizes.size()) >= 0) drive_.BufferSize = kBufferSizes[bufferSizeIndex];
    if (IndexWithin(commandIndex, CommandItems().size()) >= 0) drive_.CommandStyle = static_cast<uint8_t>(commandIndex);
    if (IndexWithin(deviceIndex, static_cast<size_t>(configuration_.AspiDeviceCount)) >= 0)
        drive_.AspiDevice = static_cast<uint8_t>(deviceIndex);
}

// ---- TConfigPresenter

std::vector<std::string> TConfigPresenter::DriveLines() const {
    // Line i describes drive i; ReadOptions relies on this to get from a line back to its drive.
    std::vector<std::string> lines;
    for (int i = 0; i < configuration_.Values.DriveCount; ++i) {
        const TDrive& drive = configuration_.Values.Drives[i];
        const bool aspi = drive.Interface == kInterfaceAspi;
        std::string line = drive.Path + " [" + (aspi ? "ASPI" : "Win32") + "]";
        // The device name is added under ASPI alone: a Win32 drive may still carry a valid device
        // number, which is not shown.
        if (const TAspiDevice* device = configuration_.AspiDeviceOf(drive); aspi && device) line += " " + device->Name;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The result refers to the drive inside the configuration, so it must not outlive it. A negative
// line becomes a huge index and at() throws.
TReadOptionsPresenter TConfigPresenter::ReadOptions(int line) {
    return TReadOptionsPresenter(configuration_, configuration_.Values.Drives.at(static_cast<size_t>(line)));
}

void TConfigPresenter::Accept(const TChoices& choices) {
    TConfigurationValues& values = configuration_.Values;
    values.Priority = std::clamp(choices.Priority, 0, 2);
    values.UseCDDB = choices.UseCDDB;
    values.UseLocalCDDB = choices.UseLocalCDDB;
    values.CDDBAddress = EditedText(choices.ServerAddress);
    values.TitleFormat = EditedText(choices.TitleFormat);
    // The lookup holds its own settings, so they are passed on after the new values are in place.
    configuration_.ApplyToCDDB();
}
