#pragma once
// The plug-in's settings: one read-settings record per CD drive, the ASPI CD devices found, the
// thread priority, the CDDB switches and server, and the title format. The drives and devices
// are found when the configuration is made; Load reads the section "Tarnwell Input Plugin" of the
// host's INI file, where a missing, malformed or out-of-range value keeps its default, and Save
// writes it back in one replace of the file when something changed.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class TCDDBInfo;

inline constexpr uint8_t kInterfaceAspi = 0;
inline constexpr uint8_t kInterfaceWin32 = 1;
inline constexpr uint8_t kNoAspiDevice = 255;
inline constexpr uint32_t kDefaultBufferSize = 24;
inline constexpr uint32_t kMaxBufferSize = 128;
inline constexpr int kMaxDrives = 15;
inline constexpr int kMaxAspiDevices = 16;
inline constexpr int kMaxHostAdapters = 17;
inline constexpr char kDefaultTitleFormat[] = "%1 - %2";
inline constexpr char kDefaultCDDBAddress[] = "gnudb.gnudb.org";

struct TDrive {
    std::string Path;  // the root, upper case: "D:\"
    uint8_t Interface = kInterfaceWin32;
    uint32_t BufferSize = kDefaultBufferSize;
    uint8_t AspiDevice = kNoAspiDevice;
    uint8_t CommandStyle = 0;
    bool operator==(const TDrive&) const = default;
};

struct TConfigurationValues {
    std::array<TDrive, kMaxDrives> Drives;
    int DriveCount = 0;
    int32_t Priority = 1;
    bool UseCDDB = false;
    bool UseLocalCDDB = false;
    std::string CDDBAddress = kDefaultCDDBAddress;
    std::string TitleFormat = kDefaultTitleFormat;
    bool operator==(const TConfigurationValues&) const = default;
};

struct TAspiDevice {
    uint16_t Address = 0;  // host adapter in the high byte, target in the low byte
    std::string Name;      // vendor and product
    uint8_t HostAdapter() const { return static_cast<uint8_t>(Address >> 8); }
    uint8_t Target() const { return static_cast<uint8_t>(Address); }
};

class TCFG {
public:
    // Finds the ASPI CD devices and the machine's CD drives; the k-th drive uses the k-th device
    // when there is one, else the Win32 interface.
    explicit TCFG(TCDDBInfo& lookup);

    // Reads the settings from the host's INI file (once) and hands the CDDB settings to the lookup.
    void Load(const std::filesystem::path& iniFile);
    // Writes the settings when they changed since they were loaded or last saved; the keys of
    // drives no longer on the machine go.
    void Save();
    // Whether the settings differ from those loaded; false before Load.
    bool Changed() const;
    void Snapshot();
    void ApplyToCDDB();

    // The record of a track name's drive, or null.
    TDrive* FindDrive(const std::string& trackName);
    // The ASPI CD device a drive record names, or null when it names none of those found.
    const TAspiDevice* AspiDeviceOf(const TDrive& drive) const;
    uint16_t AlignmentMaskOf(uint8_t hostAdapter) const;

    void EnumASPIDevices();

    TConfigurationValues Values;
    std::array<TAspiDevice, kMaxAspiDevices> AspiDevices;
    int AspiDeviceCount = 0;
    int HostAdapterCount = 0;
    std::array<uint16_t, kMaxHostAdapters> AlignmentMasks{};

private:
    void FindDrives();
    void InquireTargets(uint8_t hostAdapter, int targets);

    TCDDBInfo& lookup_;
    std::filesystem::path iniFile_;
    TConfigurationValues saved_;
};
