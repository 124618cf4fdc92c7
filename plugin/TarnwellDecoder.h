#pragma once
// Plays one audio-CD track for the host: raw 2352-byte sectors read through the Win32 device
// control or ASPI into a buffer of the drive's configured size, handed out at most two sectors
// (4704 bytes) a call. Failures the user should see are shown in a box owned by the host window.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/cdrom/Aspi.h"
#include "platform/win/WinTypes.h"
#include "plugin/CDASPI.h"
#include "plugin/InputPluginUnit.h"

class TTarnwellPlugin;
struct TDrive;

inline constexpr uint32_t kMaxDataPerCall = 2 * 2352;
inline constexpr int kReadAttempts = 5;

class TTarnwellDecoder : public TInputDecoder {
public:
    // The decoder of the track, or null (after a message when the user should know why).
    static TTarnwellDecoder* Create(TTarnwellPlugin& plugin, const std::string& name);
    ~TTarnwellDecoder();

    // 0 at the end of the track, -1 after a read error.
    int32_t GetData(void** data);
    // Moves to ms into the track and answers ms.
    uint32_t Seek(uint32_t ms);

    int32_t Position() const { return position_; }

private:
    TTarnwellDecoder(TTarnwellPlugin& plugin, std::string name);

    bool Open(const TDrive& drive, uint32_t track);
    bool OpenWin32(bool serialKnown, uint32_t serial);
    bool OpenAspi(const TDrive& drive, bool serialKnown, uint32_t serial);
    bool TakeTrack(uint32_t track);
    bool PassReadTest();
    bool ReadTestWin32(uint32_t count);
    bool ReadTestAspi(uint32_t count);
    void MakeBuffer();

    bool Refill(uint32_t count);
    bool RefillWin32(uint32_t count);
    bool RefillAspi(uint32_t count);
    SRB_ExecSCSICmd AudioCommand(int32_t lba, uint32_t count, uint8_t* buffer) const;
    void ShowError(const std::string& text) const;
    void CloseDevice();

    TTarnwellPlugin& plugin_;
    const std::string name_;
    int32_t firstSector_ = 0;
    int32_t length_ = 0;
    int32_t position_ = 0;
    uint8_t interface_ = 0;
    uint32_t bufferSize_ = 24;
    std::unique_ptr<TAlignedBuffer> buffer_;
    uint32_t readPointer_ = 0;  // bytes handed out of the sectors held
    uint32_t held_ = 0;         // sectors in the buffer
    HANDLE device_ = INVALID_HANDLE_VALUE;
    uint8_t hostAdapter_ = 0;
    uint8_t target_ = 0;
    uint8_t commandStyle_ = 0;
    HANDLE event_ = nullptr;
};
