#pragma once
// An MMC drive emulated over a CdDrive: INQUIRY, READ TOC (format 0, MSF or LBA), READ CD (0xBE)
// and READ CD-DA (0xD8). Any other command is refused with ILLEGAL REQUEST, invalid command
// operation code (5/20/00).
#include <cstdint>

#include "platform/cdrom/CdDrive.h"
#include "platform/cdrom/ScsiSense.h"

struct TScsiAnswer {
    bool checkCondition = false;
    TSenseCode sense;
    uint32_t transferred = 0;
    bool overrun = false;  // the answer needed more than the buffer held
};

TScsiAnswer EmulateScsi(CdDrive& drive, const uint8_t* cdb, uint32_t cdbLength, uint8_t* data, uint32_t length);
