#pragma once
// A real drive, /dev/srN: the table of contents through the CD-ROM ioctls, everything else as MMC
// commands through SG_IO, each with a time-out.
#include <mutex>
#include <string>

#include "platform/cdrom/CdDrive.h"
#include "platform/cdrom/ScsiSense.h"

enum class TScsiDirection { None, In, Out };

struct TScsiResult {
    bool delivered = false;    // false: the device could not be opened or the ioctl failed
    bool timedOut = false;
    uint8_t status = 0;        // the SCSI status byte (2 = check condition)
    uint8_t hostStatus = 0;
    uint8_t sense[32] = {};
    uint32_t senseLength = 0;
    uint32_t transferred = 0;
    int error = 0;             // errno when not delivered
};

class RealDrive : public CdDrive {
public:
    RealDrive(std::string device, uint32_t timeoutMs);
    ~RealDrive() override;

    bool MediaPresent() override;
    TCdStatus ReadToc(TCdToc& toc) override;
    TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) override;
    TCdInquiry Inquiry() override;

    // True when the device node can be opened.
    bool Available();
    // Passes one command block to the drive.
    TScsiResult Execute(const uint8_t* cdb, uint32_t cdbLength, uint8_t* data, uint32_t length,
                        TScsiDirection direction, uint32_t timeoutMs);

private:
    // The open descriptor, or -1 with errno set.
    int Descriptor();
    void Reopen();
    TCdStatus StatusOf(const TScsiResult& result) const;

    std::string device_;
    uint32_t timeoutMs_;
    std::mutex mutex_;
    int fd_ = -1;
};
