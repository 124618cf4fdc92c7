/*
 * Wraps a CD drive so that it fails on demand and logs its requests, and reads that log back.
 * ParseCdDriveOptions turns an option text into settings, and FaultyDrive applies the fault
 * settings before it passes a call to the inner drive. Its read count and remaining faults live in
 * the object under mutex_, so they carry over from call to call. Count appends one line for each
 * request, in the form ReadDriveCounters parses.
 */
#include "platform/cdrom/DriveFaults.h"

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sstream>
#include <unistd.h>

#include "platform/win/TextFile.h"

namespace {

// At most nine digits, so the value stays below 2^32 without an overflow check.
std::optional<uint32_t> Number(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

}  // namespace

// The transfer limit, delay and timeout are left out because FaultyDrive does not act on them. A
// removedAfterReads of 0 does count: the medium is then gone before any read.
bool TCdDriveOptions::NeedsFaultLayer() const {
    return noMedium || removedAfterReads >= 0 || rawUnsupported || ioErrors || aborts || !countersFile.empty();
}

// Takes "key=value" items joined by '&': "ioerr=2&noraw=1" sets two I/O errors and refuses raw
// reads. Items without '=', with an unknown key or with a malformed number are skipped, and a
// repeated key keeps its last valid value.
TCdDriveOptions ParseCdDriveOptions(std::string_view text) {
    TCdDriveOptions options;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view item = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        size_t equals = item.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view key = item.substr(0, equals), value = item.substr(equals + 1);
        // Handled before the number check, since its value is a file name.
        if (key == "counters") {
            options.countersFile = std::string(value);
            continue;
        }
        auto number = Number(value);
        if (!number) continue;
        if (key == "nomedia") options.noMedium = *number != 0;
        else if (key == "notready_after") options.removedAfterReads = *number;
        else if (key == "noraw") options.rawUnsupported = *number != 0;
        else if (key == "ioerr") options.ioErrors = *number;
        else if (key == "abort") options.aborts = *number;
        else if (key == "maxlen") options.maxTransferFrames = *number;
        else if (key == "delay") options.completionDelayMs = *number;
        else if (key == "timeout") options.timeoutMs = *number;
    }
    return options;
}

// The fault counts start from the member options_, as the parameter has already been moved from;
// options_ must therefore be declared before them.
FaultyDrive::FaultyDrive(std::shared_ptr<CdDrive> inner, TCdDriveOptions options)
    : inner_(std::move(inner)), options_(std::move(options)), ioErrorsLeft_(options_.ioErrors),
      abortsLeft_(options_.aborts) {}

// With removedAfterReads at 2, the medium is gone once two reads are counted. It takes mutex_
// itself, so ReadFrames calls it before its own locked block.
bool FaultyDrive::Removed() {
    std::lock_guard lock(mutex_);
    return options_.noMedium || (options_.removedAfterReads >= 0 && reads_ >= options_.removedAfterReads);
}

void FaultyDrive::Count(const std::string& line) {
    if (options_.countersFile.empty()) return;
    // O_APPEND puts each line at the current end of the file, even with several writers. If the
    // open fails, the line is lost but the drive request goes on.
    int fd = ::open(options_.countersFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string text = line + "\n";
    [[maybe_unused]] ssize_t written = ::write(fd, text.data(), text.size());  // one write: lines never mix
    ::close(fd);
}

bool FaultyDrive::MediaPresent() { return !Removed() && inner_->MediaPresent(); }

TCdStatus FaultyDrive::ReadToc(TCdToc& toc) {
    Count("toc");
    return Removed() ? TCdStatus::NoMedium : inner_->ReadToc(toc);
}

TCdStatus FaultyDrive::ReadFrames(int32_t lba, uint32_t count, uint8_t* out, bool audioOnly) {
    // Logged before any check, so refused reads appear in the file too.
    Count("raw " + std::to_string(lba) + " " + std::to_string(count));
    if (Removed()) return TCdStatus::NoMedium;
    {
        std::lock_guard lock(mutex_);
        // Counted before the faults below, so a read that fails here still brings the removal
        // nearer.
        ++reads_;
        if (options_.rawUnsupported) return TCdStatus::Unsupported;
        // I/O errors are used up before aborts begin: with ioErrors 2 and aborts 1, two reads give
        // IoError, the third Aborted, and the fourth reaches the inner drive.
        if (ioErrorsLeft_ > 0) {
            --ioErrorsLeft_;
            return TCdStatus::IoError;
        }
        if (abortsLeft_ > 0) {
            --abortsLeft_;
            return TCdStatus::Aborted;
        }
    }
    // Called with the lock released, so a long read does not hold up MediaPresent or other
    // requests.
    return inner_->ReadFrames(lba, count, out, audioOnly);
}

TCdInquiry FaultyDrive::Inquiry() { return inner_->Inquiry(); }

TCdStatus FaultyDrive::ReadVolumeSerial(uint32_t& serial) {
    Count("serial");
    return Removed() ? TCdStatus::NoMedium : inner_->ReadVolumeSerial(serial);
}

// Tallies the lines by their first word and ignores unknown ones; "raw 150 8" adds one to raw and
// the pair (150, 8) to rawReads. A file that yields no lines gives the initial counters.
TDriveCounters ReadDriveCounters(const std::string& file) {
    TDriveCounters counters;
    std::vector<std::string> lines;
    ReadTextLines(file, lines);
    for (const auto& line : lines) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "toc") ++counters.toc;
        else if (kind == "serial") ++counters.serial;
        else if (kind == "raw") {
            ++counters.raw;
            int32_t lba = 0;
            uint32_t count = 0;
            words >> lba >> count;
            counters.rawReads.emplace_back(lba, count);
        }
    }
    return counters;
}
