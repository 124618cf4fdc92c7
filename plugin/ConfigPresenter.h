#pragma once
// What the configuration dialog and a drive's read options show and do, apart from the dialogs:
// the lines of their lists, where the lists open, which choices apply, and what OK stores.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin/ConfigurationUnit.h"

// The read sizes offered, in sectors.
inline constexpr std::array<uint32_t, 9> kBufferSizes = {1, 2, 4, 8, 16, 24, 32, 64, 128};
// The most characters an edit of the dialogs gives.
inline constexpr size_t kMaxEditCharacters = 2048;

// "1 sector", "24 sectors".
std::string BufferSizeText(uint32_t sectors);
// An edit's text as a setting or title takes it: at most 2048 characters, no control characters.
std::string EditedText(const std::string& text);

class TReadOptionsPresenter {
public:
    TReadOptionsPresenter(const TCFG& configuration, TDrive& drive) : configuration_(configuration), drive_(drive) {}

    // "Drive D:\ read options"
    std::string Caption() const;
    static std::vector<std::string> InterfaceItems();
    static std::vector<std::string> BufferSizeItems();
    static std::vector<std::string> CommandItems();
    std::vector<std::string> DeviceItems() const;

    // The lines the lists open at; -1 for none.
    int InterfaceIndex() const;
    int BufferSizeIndex() const;
    int CommandIndex() const;
    int DeviceIndex() const;

    // The command and the device apply only while ASPI is chosen.
    static bool AspiChoicesEnabled(int interfaceIndex);
    // OK: every list with a chosen line sets its field of the drive.
    void Store(int interfaceIndex, int bufferSizeIndex, int commandIndex, int deviceIndex);

private:
    const TCFG& configuration_;
    TDrive& drive_;
};

class TConfigPresenter {
public:
    explicit TConfigPresenter(TCFG& configuration) : configuration_(configuration) {}
    TCFG& Configuration() { return configuration_; }

    // The General page: the thread priority (0 to 2) and one line per drive, "D:\ [ASPI] NAME" or
    // "E:\ [Win32]".
    int Priority() const { return configuration_.Values.Priority; }
    std::vector<std::string> DriveLines() const;
    // The read options of the drive of a line; changes there apply at once.
    TReadOptionsPresenter ReadOptions(int line);

    // The CDDB page.
    bool UseCDDB() const { return configuration_.Values.UseCDDB; }
    bool UseLocalCDDB() const { return configuration_.Values.UseLocalCDDB; }
    const std::string& ServerAddress() const { return configuration_.Values.CDDBAddress; }
    const std::string& TitleFormat() const { return configuration_.Values.TitleFormat; }

    struct TChoices {
        int Priority = 1;
        bool UseCDDB = false;
        bool UseLocalCDDB = false;
        std::string ServerAddress;
        std::string TitleFormat;
    };
    // OK: the pages' values become the settings and reach the lookup.
    void Accept(const TChoices& choices);

private:
    TCFG& configuration_;
};
