/*
 * Finds the CD-ROM drives and ASPI devices and keeps their settings in step with one ini section
 * and the CDDB lookup. Construction enumerates the devices before the drives, because a drive is
 * first paired with a device by position. Load lays the file's values over these defaults,
 * ignoring numbers outside their ranges, and passes the CDDB settings on. Save compares the values
 * with a snapshot from construction, the load or the last successful write, and writes when they
 * differ.
 */
#include "plugin/ConfigurationUnit.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/win/Conversions.h"
#include "platform/win/Drives.h"
#include "platform/win/IniFile.h"
#include "plugin/CDASPI.h"
#include "plugin/CDDB.h"
#include "plugin/DiscTitles.h"
#include "plugin/TrackNames.h"

namespace {

constexpr char kSection[] = "Tarnwell Input Plugin";
constexpr size_t kValueBuffer = 2048;
constexpr size_t kSectionKeysBuffer = 1 << 20;
// Given as the default value, this tells a missing key from one that is present but empty.
constexpr char kMissing[] = "\x01missing";

// The per-drive keys: "InterfaceOfD:\" and so on.
std::string InterfaceKey(const TDrive& drive) { return "InterfaceOf" + drive.Path; }
std::string DeviceKey(const TDrive& drive) { return "DeviceNumberOf" + drive.Path; }
std::string BufferSizeKey(const TDrive& drive) { return "BufferSizeOf" + drive.Path; }
std::string CommandStyleKey(const TDrive& drive) { return "CommandStyleOf" + drive.Path; }

// Compares in lower case because ini keys are not case-sensitive.
bool IsDriveKey(const std::string& key) {
    const std::string lower = LowerCase(key);
    for (const char* prefix : {"interfaceof", "devicenumberof", "buffersizeof", "commandstyleof"})
        if (lower.starts_with(prefix)) return true;
    return false;
}

class TSettingsReader {
public:
    explicit TSettingsReader(std::filesystem::path file) : file_(std::move(file)) {}

    // The value, or none when the key is missing.
    std::optional<std::string> Text(const std::string& key) const {
        std::string value = GetPrivateProfileString(kSection, key.c_str(), kMissing, kValueBuffer, file_);
        if (value == kMissing) return std::nullopt;
        return value;
    }

    // Sets field to the key's number when it is one within min..max.
    template <typename T>
    void Number(const std::string& key, int32_t min, int32_t max, T& field) const {
        // A missing key, text that is no number and a number out of range all leave the field as
        // it was, so the default already in it stands.
        int32_t number = 0;
        if (const auto text = Text(key); text && TryStrToInt(*text, number) && number >= min && number <= max)
            field = static_cast<T>(number);
    }

    // Goes through an int32_t so that Number can check the range: "0" and "1" set the switch,
    // while "2" leaves it alone.
    void Switch(const std::string& key, bool& field) const {
        int32_t on = field;
        Number(key, 0, 1, on);
        field = on == 1;
    }

private:
    std::filesystem::path file_;
};

// Cuts a fixed-width field at its first NUL and then drops trailing spaces. A field of nothing but
// spaces becomes empty, since npos + 1 is 0 and the erase starts at the beginning.
std::string TrimmedField(const uint8_t* bytes, size_t size) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    if (size_t nul = text.find('\0'); nul != std::string::npos) text.erase(nul);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The number of targets an adapter's inquiry announces: 8 or 16, else 8.
int TargetCountOf(const SRB_HAInquiry& inquiry) {
    const uint8_t maximum = inquiry.HA_Unique[3];
    return maximum == 8 || maximum == 16 ? maximum : 8;
}

}  // namespace

TCFG::TCFG(TCDDBInfo& lookup) : lookup_(lookup) {
    EnumASPIDevices();
    FindDrives();
    Snapshot();
}

void TCFG::FindDrives() {
    // The first call, without a buffer, asks for the length needed. The list is a run of
    // NUL-terminated roots ended by an empty one, which stops the loop below.
    std::vector<char> roots(GetLogicalDriveStrings(0, nullptr) + 1);
    GetLogicalDriveStrings(static_cast<DWORD>(roots.size()), roots.data());
    for (const char* root = roots.data(); *root && Values.DriveCount < kMaxDrives; root += std::strlen(root) + 1) {
        if (GetDriveType(root) != DRIVE_CDROM) continue;
        TDrive& drive = Values.Drives[Values.DriveCount];
        drive = TDrive{};
        drive.Path = UpperCase(root);
        // The first drive takes device 0, the second device 1 and so on, as a starting guess. With
        // two drives and one device, the second keeps the interface and device that TDrive starts
        // with.
        if (Values.DriveCount < AspiDeviceCount) {
            drive.Interface = kInterfaceAspi;
            drive.AspiDevice = static_cast<uint8_t>(Values.DriveCount);
        }
        ++Values.DriveCount;
    }
}

void TCFG::EnumASPIDevices() {
    AspiDeviceCount = 0;
    HostAdapterCount = 0;
    const uint32_t support = GetASPI32SupportInfo();
    // Without a working ASPI layer both counts stay 0, and FindDrives then assigns no devices.
    if (AspiStatusOf(support) != SS_COMP) return;
    HostAdapterCount = AspiAdapterCountOf(support);
    for (int adapter = 0; adapter < HostAdapterCount && adapter < kMaxHostAdapters; ++adapter) {
        SRB_HAInquiry inquiry{};
        inquiry.SRB_Cmd = SC_HA_INQUIRY;
        inquiry.SRB_HaId = static_cast<uint8_t>(adapter);
        if (SendASPI32Command(&inquiry) != SS_COMP) continue;
        // Low byte first: bytes 0xFF and 0x01 give the mask 0x01FF. It is stored before the
        // targets are asked because InquireTargets aligns its buffer by it.
        AlignmentMasks[adapter] = static_cast<uint16_t>(inquiry.HA_Unique[0] | inquiry.HA_Unique[1] << 8);
        InquireTargets(static_cast<uint8_t>(adapter), TargetCountOf(inquiry));
    }
}

void TCFG::InquireTargets(uint8_t hostAdapter, int targets) {
    TAlignedBuffer answer(AlignmentMasks[hostAdapter], kInquiryLength);
    for (int target = 0; target < targets; ++target) {
        // Cleared for each target, so that a short answer does not leave the previous target's
        // name in the buffer.
        std::fill_n(answer.data(), kInquiryLength, 0);
        SRB_ExecSCSICmd srb =
            ScsiCommand(hostAdapter, static_cast<uint8_t>(target), InquiryCdb(), answer.data(), kInquiryLength);
        // The low five bits of the first inquiry byte are the peripheral device type; the upper
        // three are masked off.
        if (ExecuteSRB(srb) != SS_COMP || (answer.data()[0] & 0x1F) != kPeripheralCdRom) continue;
        if (AspiDeviceCount >= kMaxAspiDevices) continue;
        TAspiDevice& device = AspiDevices[AspiDeviceCount++];
        // Adapter in the high byte, target in the low one: adapter 1, target 4 gives 0x0104.
        device.Address = static_cast<uint16_t>(hostAdapter << 8 | target);
        // Standard inquiry data holds the vendor in bytes 8 to 15 and the product in bytes 16 to
        // 31.
        device.Name = TrimmedField(answer.data() + 8, 8) + " " + TrimmedField(answer.data() + 16, 16);
    }
}

void TCFG::Load(const std::filesystem::path& iniFile) {
    // The first file given stays in use; later calls change nothing, so edited values are not
    // overwritten.
    if (!iniFile_.empty()) return;
    iniFile_ = iniFile;
    const TSettingsReader settings(iniFile_);
    settings.Number("Priority", 0, 2, Values.Priority);
    settings.Switch("UseCDDB", Values.UseCDDB);
    settings.Switch("UseLocalCDDB", Values.UseLocalCDDB);
    if (auto address = settings.Text("CDDBAddress")) Values.CDDBAddress = std::move(*address);
    if (auto format = settings.Text("TitleFormat")) Values.TitleFormat = std::move(*format);
    for (int i = 0; i < Values.DriveCount; ++i) {
        TDrive& drive = Values.Drives[i];
        settings.Number(InterfaceKey(drive), kInterfaceAspi, kInterfaceWin32, drive.Interface);
        settings.Number(DeviceKey(drive), 0, kNoAspiDevice, drive.AspiDevice);
        settings.Number(BufferSizeKey(drive), 1, kMaxBufferSize, drive.BufferSize);
        settings.Number(CommandStyleKey(drive), 0, 1, drive.CommandStyle);
        // A number saved when more devices were present falls back to the first one. With no
        // devices found it is kept, so it is still there when ASPI returns.
        if (AspiDeviceCount != 0 && drive.AspiDevice >= AspiDeviceCount) drive.AspiDevice = 0;
    }
    ApplyToCDDB();
    // Taken after the corrections above, so these alone do not make Changed() true.
    Snapshot();
}

void TCFG::Save() {
    if (!Changed()) return;
    // The keys of every drive the section names go, those of drives no longer here too.
    std::vector<TIniChange> changes;
    // A null key asks for the names of the section's keys, separated by NULs. They are split
    // below, and the min ends the last name at the end of the text when no NUL follows it.
    const std::string keys = GetPrivateProfileString(kSection, nullptr, "", kSectionKeysBuffer, iniFile_);
    for (size_t start = 0, end; start < keys.size(); start = end + 1) {
        end = std::min(keys.find('\0', start), keys.size());
        const std::string key = keys.substr(start, end - start);
        if (IsDriveKey(key)) changes.push_back({kSection, key, std::nullopt});
    }
    const auto set = [&](const std::string& key, std::string value) {
        // Control characters such as line breaks are dropped because they would split the value
        // across lines of the ini file.
        changes.push_back({kSection, key, DropControlCharacters(value)});
    };
    set("Priority", std::to_string(Values.Priority));
    set("UseCDDB", Values.UseCDDB ? "1" : "0");
    set("UseLocalCDDB", Values.UseLocalCDDB ? "1" : "0");
    set("CDDBAddress", Values.CDDBAddress);
    set("TitleFormat", Values.TitleFormat);
    for (int i = 0; i < Values.DriveCount; ++i) {
        const TDrive& drive = Values.Drives[i];
        set(InterfaceKey(drive), std::to_string(drive.Interface));
        set(DeviceKey(drive), std::to_string(drive.AspiDevice));
        set(BufferSizeKey(drive), std::to_string(drive.BufferSize));
        set(CommandStyleKey(drive), std::to_string(drive.CommandStyle));
    }
    // A failed write leaves the old snapshot, so Changed() stays true and the next Save tries
    // again.
    if (WritePrivateProfileChanges(changes, iniFile_)) Snapshot();
}

// Before Load has named a file there is nowhere to save to, so the values do not count as changed.
bool TCFG::Changed() const { return !iniFile_.empty() && !(Values == saved_); }

void TCFG::Snapshot() { saved_ = Values; }

void TCFG::ApplyToCDDB() {
    lookup_.SetUseCDDB(Values.UseCDDB);
    lookup_.SetUseLocalCDDB(Values.UseLocalCDDB);
    lookup_.SetServerAddress(Values.CDDBAddress);
}

// Paths were stored in upper case by FindDrives, and the comparison is exact. The pointer refers
// into Values, so changes made through it are seen by Changed().
TDrive* TCFG::FindDrive(const std::string& trackName) {
    const std::string root = CDDriveRoot(trackName);
    for (int i = 0; i < Values.DriveCount; ++i)
        if (Values.Drives[i].Path == root) return &Values.Drives[i];
    return nullptr;
}

// Null when the drive's number is not below the device count, which includes any number while no
// device was found.
const TAspiDevice* TCFG::AspiDeviceOf(const TDrive& drive) const {
    return drive.AspiDevice < AspiDeviceCount ? &AspiDevices[drive.AspiDevice] : nullptr;
}

uint16_t TCFG::AlignmentMaskOf(uint8_t hostAdapter) const {
    return hostAdapter < kMaxHostAdapters ? AlignmentMasks[hostAdapter] : 0;
}
