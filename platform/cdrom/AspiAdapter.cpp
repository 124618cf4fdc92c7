/*
 * Takes ASPI request blocks, checks them against the mapped CD drives and runs them on a real
 * device or through the SCSI emulation. Both ways yield a TExecResult, which Publish copies into
 * the caller's block with the status last. Without a delay option the command runs on the calling
 * thread; with one it waits in a queue and a worker thread runs it when due. The queue holds only
 * a reference to the block, so the caller must keep block and buffer alive while the status is
 * SS_PENDING.
 */
#include "platform/cdrom/AspiAdapter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/cdrom/CdDrives.h"
#include "platform/cdrom/ScsiEmulation.h"
#include "platform/win/Handles.h"

namespace {

using Clock = std::chrono::steady_clock;

// The defaults describe success, so the execution paths fill in only what went wrong.
struct TExecResult {
    uint8_t status = SS_COMP;
    uint8_t haStat = HASTAT_OK;
    uint8_t targStat = STATUS_GOOD;
    uint8_t sense[kFixedSenseBytes] = {};
};

TExecResult Failed(uint8_t haStat) {
    TExecResult result;
    result.status = SS_ERR;
    result.haStat = haStat;
    return result;
}

// The release store makes the results written before it visible to a thread that polls the status
// with acquire ordering.
void SetStatus(uint8_t& field, uint8_t status) { std::atomic_ref<uint8_t>(field).store(status, std::memory_order_release); }

void Publish(SRB_ExecSCSICmd& srb, const TExecResult& result) {
    srb.SRB_HaStat = result.haStat;
    srb.SRB_TargStat = result.targStat;
    if (result.targStat == STATUS_CHKCOND)
        std::memcpy(srb.SenseArea, result.sense, std::min<size_t>(srb.SRB_SenseLen, sizeof srb.SenseArea));
    const bool notify = srb.SRB_Flags & SRB_EVENT_NOTIFY;
    HANDLE event = srb.SRB_PostProc;
    SetStatus(srb.SRB_Status, result.status);
    // The request may be gone once its status is seen; only the copied handle is used after that.
    if (notify) SetEvent(event);
}

// Requests that complete later, in the order they are due.
class TCompletionQueue {
public:
    // Requests still pending complete at once, aborted.
    ~TCompletionQueue() {
        {
            // Setting the flag under the mutex keeps the worker from missing the wake between its
            // test of stopping_ and its wait.
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_one();
        }
        // A job already running finishes first; after the join no other thread uses jobs_, so the
        // rest is aborted without the lock.
        if (worker_.joinable()) worker_.join();
        for (auto& [due, job] : jobs_) job(true);
    }

    // The first job starts the worker. Later ones wake it too, since a new job may be due before
    // the one it is waiting for.
    void Schedule(Clock::time_point due, std::function<void(bool abort)> job) {
        std::lock_guard lock(mutex_);
        jobs_.emplace(due, std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
        wake_.notify_one();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (jobs_.empty()) {
                wake_.wait(lock);
                continue;
            }
            // The multimap sorts by due time and keeps insertion order for equal times. After each
            // wait the loop picks the head again, because an earlier job may have arrived.
            auto next = jobs_.begin();
            if (Clock::now() < next->first) {
                wake_.wait_until(lock, next->first);
                continue;
            }
            // The job leaves the queue before the lock is released, so the destructor cannot run
            // it again, and Schedule is not blocked while a slow command runs.
            auto job = std::move(next->second);
            jobs_.erase(next);
            lock.unlock();
            job(false);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void(bool)>> jobs_;
    std::thread worker_;
    bool stopping_ = false;
};

TCompletionQueue& Completions() {
    // Built on first use; its destruction at program end or library unload is what aborts pending
    // requests.
    static TCompletionQueue queue;
    return queue;
}

std::vector<std::shared_ptr<TMappedCdDrive>> Targets() {
    auto drives = MappedCdDrives();
    // Targets are 0 to 14; ID 15 is the one the adapter reports as its own.
    if (drives.size() > kAspiMaxTargets) drives.resize(kAspiMaxTargets);
    return drives;
}

void PutText(uint8_t* field, const char* text) {
    // Short texts are padded with zeros; a text of 16 characters fills the field without a
    // terminator.
    std::memset(field, 0, 16);
    std::memcpy(field, text, std::min<size_t>(std::strlen(text), 16));
}

uint8_t HostAdapterInquiry(SRB_HAInquiry& srb) {
    const auto targets = Targets();
    if (srb.SRB_HaId != 0 || targets.empty()) return SS_INVALID_HA;
    srb.HA_Count = 1;
    srb.HA_SCSI_ID = kAspiMaxTargets;
    PutText(srb.HA_ManagerId, "SORVEK ASPI");
    PutText(srb.HA_Identifier, "SORVEK CD");
    std::memset(srb.HA_Unique, 0, sizeof srb.HA_Unique);
    srb.HA_Unique[0] = static_cast<uint8_t>(kAspiAlignmentMask);
    srb.HA_Unique[1] = static_cast<uint8_t>(kAspiAlignmentMask >> 8);
    srb.HA_Unique[3] = 16;
    // One inquiry speaks for all targets, so the smallest limit counts. A limit of 27 frames gives
    // 63504 bytes, stored low byte first as 10 F8 00 00.
    uint32_t maxTransfer = 0x00FFFFFF;
    for (const auto& target : targets)
        if (target->options.maxTransferFrames)
            maxTransfer = std::min(maxTransfer, target->options.maxTransferFrames * kRawFrameBytes);
    for (int i = 0; i < 4; ++i) srb.HA_Unique[4 + i] = static_cast<uint8_t>(maxTransfer >> (8 * i));
    return SS_COMP;
}

TExecResult PassThrough(RealDrive& device, const SRB_ExecSCSICmd& srb, uint32_t timeoutMs) {
    // A request that names no direction is treated as reading.
    const TScsiDirection direction = srb.SRB_Flags & SRB_DIR_OUT ? TScsiDirection::Out : TScsiDirection::In;
    TScsiResult answer =
        device.Execute(srb.CDBByte, srb.SRB_CDBLen, srb.SRB_BufPointer, srb.SRB_BufLen, direction, timeoutMs);
    if (!answer.delivered) return Failed(HASTAT_SEL_TO);
    if (answer.timedOut) return Failed(HASTAT_TIMEOUT);
    TExecResult result;
    if (answer.status == STATUS_CHKCOND) {
        // SS_ERR with an untroubled host adapter points the caller to the target status and the
        // sense data.
        result = Failed(HASTAT_OK);
        result.targStat = STATUS_CHKCOND;
        std::memcpy(result.sense, answer.sense, std::min<size_t>(answer.senseLength, sizeof result.sense));
    } else if (answer.status != STATUS_GOOD || answer.hostStatus != 0) {
        result = Failed(answer.hostStatus);
        result.targStat = answer.status;
    }
    return result;
}

TExecResult Emulate(CdDrive& drive, SRB_ExecSCSICmd& srb) {
    TScsiAnswer answer = EmulateScsi(drive, srb.CDBByte, srb.SRB_CDBLen, srb.SRB_BufPointer, srb.SRB_BufLen);
    if (answer.overrun) return Failed(HASTAT_DO_DU);
    TExecResult result;
    if (answer.checkCondition) {
        result = Failed(HASTAT_OK);
        result.targStat = STATUS_CHKCOND;
        FillFixedSense(answer.sense, result.sense);
    }
    return result;
}

TExecResult Execute(TMappedCdDrive& target, SRB_ExecSCSICmd& srb) {
    // A real drive gets the command block directly and not through target.drive, so a fault layer
    // wrapped around that has no part here.
    if (target.device) return PassThrough(*target.device, srb, target.options.timeoutMs);
    return Emulate(*target.drive, srb);
}

// The checks ASPI makes before a command reaches a target; SS_PENDING when it may go on.
uint8_t Refusal(const SRB_ExecSCSICmd& srb, const std::vector<std::shared_ptr<TMappedCdDrive>>& targets) {
    if (srb.SRB_HaId != 0 || targets.empty()) return SS_INVALID_HA;
    // This bound must be tested before the target number is used as an index below.
    if (srb.SRB_Target >= targets.size() || srb.SRB_Lun != 0) return SS_NO_DEVICE;
    if ((srb.SRB_Flags & SRB_POSTING) || srb.SRB_CDBLen == 0 || srb.SRB_CDBLen > sizeof srb.CDBByte ||
        (srb.SRB_BufLen > 0 && !srb.SRB_BufPointer) || ((srb.SRB_Flags & SRB_EVENT_NOTIFY) && !srb.SRB_PostProc))
        return SS_INVALID_SRB;
    // With mask 3 the buffer address must be a multiple of 4; a null pointer passes, for commands
    // without data.
    if (reinterpret_cast<uintptr_t>(srb.SRB_BufPointer) & kAspiAlignmentMask) return SS_BUFFER_ALIGN;
    const uint32_t maxFrames = targets[srb.SRB_Target]->options.maxTransferFrames;
    if (maxFrames && srb.SRB_BufLen > maxFrames * kRawFrameBytes) return SS_BUFFER_TO_BIG;
    return SS_PENDING;
}

uint32_t ExecuteCommand(SRB_ExecSCSICmd& srb) {
    const auto targets = Targets();
    if (uint8_t refused = Refusal(srb, targets); refused != SS_PENDING) {
        TExecResult result;
        result.status = refused;
        // Refused requests are published as well, so a caller waiting on its event is still woken.
        Publish(srb, result);
        return refused;
    }
    std::shared_ptr<TMappedCdDrive> target = targets[srb.SRB_Target];
    const uint32_t delay = target->options.completionDelayMs;
    if (delay == 0) {
        TExecResult result = Execute(*target, srb);
        Publish(srb, result);
        // The status comes from the local copy because the block may be gone after Publish.
        return result.status;
    }
    const uint32_t timeout = target->options.timeoutMs;
    // A delay of 5000 ms with a time-out of 3000 ms fails after 3000 ms, and the command is never
    // executed.
    const bool timesOut = delay >= timeout;
    const auto due = Clock::now() + std::chrono::milliseconds(timesOut ? timeout : delay);
    // The captured shared pointer keeps the drive alive even if the map changes meanwhile. The
    // command itself runs at the due time, not when it was sent.
    Completions().Schedule(due, [&srb, target, timesOut](bool abort) {
        if (abort) Publish(srb, {SS_ABORTED, HASTAT_OK, STATUS_GOOD, {}});
        else if (timesOut) Publish(srb, Failed(HASTAT_TIMEOUT));
        else Publish(srb, Execute(*target, srb));
    });
    return SS_PENDING;
}

}  // namespace

uint32_t AspiSupportInfo() {
    // Gives 0xE800 without drives; the success case below gives 0x0101.
    if (Targets().empty()) return static_cast<uint32_t>(SS_NO_ADAPTERS) << 8;
    return static_cast<uint32_t>(SS_COMP) << 8 | 1;
}

uint32_t AspiSendCommand(void* request) {
    if (!request) return SS_INVALID_SRB;
    auto* header = static_cast<uint8_t*>(request);
    // Both block types have the status at offset 1, so it can be set before the command is known.
    SetStatus(header[1], SS_PENDING);
    switch (header[0]) {
    case SC_HA_INQUIRY: {
        auto& srb = *static_cast<SRB_HAInquiry*>(request);
        const uint8_t status = HostAdapterInquiry(srb);
        SetStatus(srb.SRB_Status, status);
        return status;
    }
    case SC_EXEC_SCSI_CMD: return ExecuteCommand(*static_cast<SRB_ExecSCSICmd*>(request));
    default: SetStatus(header[1], SS_INVALID_CMD); return SS_INVALID_CMD;
    }
}
