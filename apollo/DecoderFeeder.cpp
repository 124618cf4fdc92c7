/*
 * Runs a thread that reads the current decoder ahead into a buffer, while other threads start,
 * seek, stop and drain it under one mutex. Run decides what is due and Feed makes the decoder call
 * with the mutex released, so Pull and Seek aren't held up by a slow decoder. generation_ tells
 * Feed whether its answer is still wanted after such a call. Replaced decoders pass through
 * retired_, which the thread empties only between calls, so no decoder is released while one of
 * its calls runs.
 */
#include "apollo/DecoderFeeder.h"

#include <algorithm>
#include <chrono>

#include "plugin/InputPluginUnit.h"

namespace {

constexpr size_t kAheadBytes = 2 * 176400;
constexpr size_t kPullBytes = 8192;
// 10 ms of silence while the decoder is behind.
constexpr size_t kSilenceBytes = 441 * 4;
constexpr auto kPullWait = std::chrono::milliseconds(50);
constexpr uint64_t kBytesPerSecond = 176400;

}  // namespace

TDecoderFeeder::TDecoderFeeder(TReleaseHandler release, std::function<void()> failed)
    : release_(std::move(release)), failedHandler_(std::move(failed)) {
    thread_ = std::thread([this] { Run(); });
}

TDecoderFeeder::~TDecoderFeeder() {
    {
        // Set under the mutex, so the thread can't test quit_, miss the notify and then sleep for
        // good.
        std::lock_guard lock(mutex_);
        quit_ = true;
        wake_.notify_all();
    }
    thread_.join();
    if (decoder_) retired_.push_back(decoder_);
    decoder_ = nullptr;
    Retire();
}

void TDecoderFeeder::Start(TInputDecoder* decoder) {
    std::lock_guard lock(mutex_);
    if (decoder_) retired_.push_back(decoder_);
    decoder_ = decoder;
    ++generation_;
    seekPending_ = false;
    // Without a decoder the state counts as ended, so Pull answers empty at once instead of
    // silence.
    ended_ = decoder == nullptr;
    failed_ = false;
    ahead_.clear();
    aheadStart_ = 0;
    baseMs_ = 0;
    taken_ = 0;
    wake_.notify_all();
    arrived_.notify_all();
}

void TDecoderFeeder::Stop() { Start(nullptr); }

void TDecoderFeeder::Seek(uint32_t ms) {
    std::lock_guard lock(mutex_);
    if (!decoder_) return;
    ++generation_;
    seekPending_ = true;
    seekMs_ = ms;
    ended_ = false;
    failed_ = false;
    ahead_.clear();
    aheadStart_ = 0;
    baseMs_ = ms;
    taken_ = 0;
    wake_.notify_all();
}

std::span<const uint8_t> TDecoderFeeder::Pull() {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, kPullWait, [&] { return aheadStart_ < ahead_.size() || ended_; });
    if (aheadStart_ < ahead_.size()) {
        const size_t count = std::min(kPullBytes, ahead_.size() - aheadStart_);
        // A copy, because the thread may grow ahead_ and move its storage while the mixer still
        // reads the block.
        block_.assign(ahead_.begin() + static_cast<ptrdiff_t>(aheadStart_),
                      ahead_.begin() + static_cast<ptrdiff_t>(aheadStart_ + count));
        aheadStart_ += count;
        taken_ += count;
        // Dropping taken bytes only past this mark saves moving the rest on each call: with full
        // blocks of 8192 it happens at the 44th, when 360448 exceeds 352800.
        if (aheadStart_ > kAheadBytes) {
            ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<ptrdiff_t>(aheadStart_));
            aheadStart_ = 0;
        }
        wake_.notify_all();
    } else if (ended_) {
        block_.clear();
    } else {
        // Silence leaves taken_ as it is, so the position stands still while the decoder is
        // behind.
        block_.assign(kSilenceBytes, 0);
    }
    return block_;
}

uint32_t TDecoderFeeder::PositionMs() const {
    std::lock_guard lock(mutex_);
    // With baseMs_ 5000 and 88200 bytes taken this gives 5000 + 500 = 5500.
    return static_cast<uint32_t>(baseMs_ + taken_ * 1000 / kBytesPerSecond);
}

bool TDecoderFeeder::InCall() const {
    std::lock_guard lock(mutex_);
    return inCall_;
}

bool TDecoderFeeder::Failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}

void TDecoderFeeder::Run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!retired_.empty()) {
            // Retire locks the mutex itself, and the state may change meanwhile, hence the fresh
            // pass.
            lock.unlock();
            Retire();
            lock.lock();
            continue;
        }
        const bool wanted = decoder_ && (seekPending_ || (!ended_ && ahead_.size() - aheadStart_ < kAheadBytes));
        if (!wanted) {
            wake_.wait(lock);
            continue;
        }
        Feed(lock);
    }
}

// One call of the current decoder, outside the lock; its answer counts only when neither a new
// decoder nor a seek came meanwhile.
void TDecoderFeeder::Feed(std::unique_lock<std::mutex>& lock) {
    TInputDecoder* decoder = decoder_;
    const uint64_t generation = generation_;
    if (seekPending_) {
        // Cleared before unlocking, so a Seek that comes during the call sets it again and gets
        // its own turn.
        seekPending_ = false;
        const uint32_t ms = seekMs_;
        inCall_ = true;
        lock.unlock();
        decoder->Entries()->Seek(decoder, ms);
        lock.lock();
        inCall_ = false;
        return;
    }
    inCall_ = true;
    lock.unlock();
    void* data = nullptr;
    const int32_t answer = decoder->Entries()->GetData(decoder, &data);
    std::vector<uint8_t> bytes;
    if (answer > 0) bytes.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + answer);
    lock.lock();
    inCall_ = false;
    if (generation != generation_) return;
    if (answer > 0) {
        ahead_.insert(ahead_.end(), bytes.begin(), bytes.end());
    } else {
        ended_ = true;
        failed_ = answer < 0;
    }
    arrived_.notify_all();
    if (answer < 0 && failedHandler_) {
        lock.unlock();
        failedHandler_();
        lock.lock();
    }
}

void TDecoderFeeder::Retire() {
    std::vector<TInputDecoder*> decoders;
    {
        std::lock_guard lock(mutex_);
        decoders.swap(retired_);
    }
    for (TInputDecoder* decoder : decoders) release_(decoder);
}
