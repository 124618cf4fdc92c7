#pragma once
// The CD-audio input plug-in object: the host's entries, the configuration, the lookup object,
// and caches of the disc last seen (its table of contents) and of the last passed read test.
// The host calls the entries from its own threads, never two at a time on one object.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/cdrom/Aspi.h"
#include "platform/cdrom/DeviceControl.h"
#include "platform/win/Messages.h"
#include "plugin/CDDB.h"
#include "plugin/ConfigurationUnit.h"
#include "plugin/InputPluginUnit.h"

inline constexpr char kTarnwellDescription[] = "Tarnwell version 1.21";
inline constexpr char kTarnwellHostName[] = "Apollo";
inline constexpr char kTarnwellVersion[] = "1.21";
inline constexpr char kTarnwellClientText[] = "Apollo_Tarnwell_plugin v1.21";
// Description and mask pairs, ended by an empty text.
inline constexpr char kTarnwellFileFilter[] = "Compact disc digial audio\0*.CDA\0";

class TConfigPresenter;
class TInfoBoxPresenter;

// What shows the plug-in's dialogs, owned by the host's active window; the library's export
// installs the Qt ones. Without them the entries show nothing.
struct TTarnwellDialogs {
    std::function<void(TConfigPresenter&)> Configure;
    std::function<void(TInfoBoxPresenter&)> InfoBox;
    std::function<void(const std::string& hostName, const std::string& version)> About;
};
void SetTarnwellDialogs(TTarnwellDialogs dialogs);

// The drive or device and buffer size of the last full-size read test that passed.
struct TReadTestCache {
    uint32_t BufferSize = 0;  // 0: none
    std::string Drive;        // "D:" for the Win32 interface
    int32_t Device = -1;      // host adapter x 256 + target for ASPI
};

std::filesystem::path HostIniFile();

class TTarnwellPlugin : public TInputPlugin {
public:
    // The settings come from the host's INI file: its program's path with ".ini".
    TTarnwellPlugin(uint32_t unused, HWND host, const std::filesystem::path& iniFile = HostIniFile());
    // Saves the settings when they changed.
    ~TTarnwellPlugin();
    TTarnwellPlugin(const TTarnwellPlugin&) = delete;
    TTarnwellPlugin& operator=(const TTarnwellPlugin&) = delete;

    const char* GetDescription() const { return kTarnwellDescription; }
    TInputDecoder* OpenFile(const char* name);
    int32_t GetFileInfo(const char* name, TInputFileInfo& info);
    void InfoBox(const char* name);
    int32_t IsOurFile(const char* name) const;
    const char* GetFileFilter() const { return kTarnwellFileFilter; }
    void Configure();
    void About();

    // Makes sure the TOC buffer holds the TOC of the track's disc.
    bool ReadTOC(const std::string& name);
    // Tells the host that a read failed (its pause/resume command).
    void NotifyReadError() const;

    HWND HostWindow() const { return host_; }
    TCFG& Configuration() { return configuration_; }
    TCDDBInfo& Lookup() { return lookup_; }
    const CDROM_TOC& Toc() const { return toc_; }

    // The disc's volume serial; false when the drive has none to give.
    static bool VolumeSerialOf(const std::string& name, uint32_t& serial);
    // Whether the TOC buffer holds the disc of a serial that could be read.
    bool HoldsTocOf(bool serialKnown, uint32_t serial) const;
    // Fill the TOC buffer and cache the serial when the read succeeds and the TOC holds together.
    // The device read leaves the reason of a failure in the last error; the ASPI read answers the
    // request's status, with its sense data in srb.
    bool ReadTocFromDevice(HANDLE device, bool serialKnown, uint32_t serial);
    uint8_t ReadTocFromAspi(const TAspiDevice& device, bool serialKnown, uint32_t serial, SRB_ExecSCSICmd& srb);

    TReadTestCache ReadTest;

private:
    void CommitToc(const CDROM_TOC& toc, bool serialKnown, uint32_t serial);
    void RenewLookup();
    std::string TrackTitle(const std::string& name, uint32_t track) const;

    [[maybe_unused]] uint32_t unused_;  // kept, never read
    HWND host_;
    TCDDBInfo lookup_;
    TCFG configuration_;
    CDROM_TOC toc_{};
    uint32_t tocSerial_ = 0;  // 0: none
};

// The title pattern: %1 artist, %2 the track's title, %3 album, %7 the name's file name without
// its extension, %8 its folder with the final separator, %9 its extension without the dot, %% a
// percent sign; any other "%" pair yields nothing.
std::string ExpandTitleFormat(const std::string& format, const TDiscTitles& titles, uint32_t track,
                              const std::string& name);
