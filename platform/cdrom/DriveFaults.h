#pragma once
// Options of a drive's description in the drive map, for tests: faults of the medium and of the
// transports, and a counters file that records every table-of-contents read, raw read and serial
// query. Because they are part of the description, every static copy of the CD layer in a
// process applies the same faults and writes to the same counters file.
//
//   nomedia=1          no medium in the drive
//   notready_after=K   the medium is removed after K raw reads
//   noraw=1            the drive cannot read raw frames
//   ioerr=K            the first K raw reads fail with a read error
//   abort=K            the next K raw reads are aborted by the drive (sense key 0x0B)
//   maxlen=N           the transports refuse reads of more than N frames
//   delay=MS           ASPI requests complete MS milliseconds later, through their event
//   timeout=MS         the time a request may take before it fails (default 20000)
//   counters=FILE      appends "toc", "raw LBA COUNT" and "serial" lines to FILE
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cdrom/CdDrive.h"

struct TCdDriveOptions {
    bool noMedium = false;
    int64_t removedAfterReads = -1;
    bool rawUnsupported = false;
    uint32_t ioErrors = 0;
    uint32_t aborts = 0;
    uint32_t maxTransferFrames = 0;  // 0: no limit
    uint32_t completionDelayMs = 0;
    uint32_t timeoutMs = 20000;
    std::string countersFile;

    // Whether the drive needs the fault layer.
    bool NeedsFaultLayer() const;
};

// Unknown keys and malformed values are passed over.
TCdDriveOptions ParseCdDriveOptions(std::string_view text);

// Applies the medium faults and writes the counters.
class FaultyDrive : public CdDrive {
public:
    FaultyDrive(std::shared_ptr<CdDrive> inner, TCdDriveOptions options);

    bool MediaPresent() override;
    TCdStatus ReadToc(TCdToc& toc) override;
    TCdStatus ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) override;
    TCdInquiry Inquiry() override;
    TCdStatus ReadVolumeSerial(uint32_t& serial) override;
    std::string MediumError() override { return inner_->MediumError(); }

private:
    bool Removed();
    void Count(const std::string& line);

    std::shared_ptr<CdDrive> inner_;
    TCdDriveOptions options_;
    std::mutex mutex_;
    int64_t reads_ = 0;
    uint32_t ioErrorsLeft_;
    uint32_t abortsLeft_;
};

struct TDriveCounters {
    int toc = 0;
    int raw = 0;
    int serial = 0;
    std::vector<std::pair<int32_t, uint32_t>> rawReads;  // LBA and count of each raw read
};

// What a counters file has recorded so far.
TDriveCounters ReadDriveCounters(const std::string& file);
