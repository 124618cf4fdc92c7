#include "plugin/ConfigurationUnit.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/Drives.h"
#include "plugin/CDASPI.h"
#include "plugin/CDDB.h"
#include "plugin/TrackNames.h"

namespace {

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
    std::vector<char> roots(GetLogicalDriveStrings(0, nullptr) + 1);
    GetLogicalDriveStrings(static_cast<DWORD>(roots.size()), roots.data());
    for (const char* root = roots.data(); *root && Values.DriveCount < kMaxDrives; root += std::strlen(root) + 1) {
        if (GetDriveType(root) != DRIVE_CDROM) continue;
        TDrive& drive = Values.Drives[Values.DriveCount];
        drive = TDrive{};
        drive.Path = UpperCase(root);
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
    if (AspiStatusOf(support) != SS_COMP) return;
    HostAdapterCount = AspiAdapterCountOf(support);
    for (int adapter = 0; adapter < HostAdapterCount && adapter < kMaxHostAdapters; ++adapter) {
        SRB_HAInquiry inquiry{};
        inquiry.SRB_Cmd = SC_HA_INQUIRY;
        inquiry.SRB_HaId = static_cast<uint8_t>(adapter);
        if (SendASPI32Command(&inquiry) != SS_COMP) continue;
        AlignmentMasks[adapter] = static_cast<uint16_t>(inquiry.HA_Unique[0] | inquiry.HA_Unique[1] << 8);
        InquireTargets(static_cast<uint8_t>(adapter), TargetCountOf(inquiry));
    }
}

void TCFG::InquireTargets(uint8_t hostAdapter, int targets) {
    TAlignedBuffer answer(AlignmentMasks[hostAdapter], kInquiryLength);
    for (int target = 0; target < targets; ++target) {
        std::fill_n(answer.data(), kInquiryLength, 0);
        SRB_ExecSCSICmd srb =
            ScsiCommand(hostAdapter, static_cast<uint8_t>(target), InquiryCdb(), answer.data(), kInquiryLength);
        if (ExecuteSRB(srb) != SS_COMP || (answer.data()[0] & 0x1F) != kPeripheralCdRom) continue;
        if (AspiDeviceCount >= kMaxAspiDevices) continue;
        TAspiDevice& device = AspiDevices[AspiDeviceCount++];
        device.Address = static_cast<uint16_t>(hostAdapter << 8 | target);
        device.Name = TrimmedField(answer.data() + 8, 8) + " " + TrimmedField(answer.data() + 16, 16);
    }
}

void TCFG::Load(const std::filesystem::path& iniFile) {
    if (!iniFile_.empty()) return;
    iniFile_ = iniFile;
    ApplyToCDDB();
    Snapshot();
}

bool TCFG::Changed() const { return !iniFile_.empty() && !(Values == saved_); }

void TCFG::Snapshot() { saved_ = Values; }

void TCFG::ApplyToCDDB() {
    lookup_.SetUseCDDB(Values.UseCDDB);
    lookup_.SetUseLocalCDDB(Values.UseLocalCDDB);
    lookup_.SetServerAddress(Values.CDDBAddress);
}

TDrive* TCFG::FindDrive(const std::string& trackName) {
    const std::string root = CDDriveRoot(trackName);
    for (int i = 0; i < Values.DriveCount; ++i)
        if (Values.Drives[i].Path == root) return &Values.Drives[i];
    return nullptr;
}

const TAspiDevice* TCFG::AspiDeviceOf(const TDrive& drive) const {
    return drive.AspiDevice < AspiDeviceCount ? &AspiDevices[drive.AspiDevice] : nullptr;
}

uint16_t TCFG::AlignmentMaskOf(uint8_t hostAdapter) const {
    return hostAdapter < kMaxHostAdapters ? AlignmentMasks[hostAdapter] : 0;
}
