/*
 * Runs the process's single output: a mixer thread waits for the device, mixes the channels of the
 * handle table into one stereo period and writes it. One static OutputState holds the device, the
 * thread, the table and a mono history of recent output. AudioMutex guards the table and the
 * history, control_ serialises opening and closing, and deviceMutex_ covers swapping the device
 * while another thread interrupts it. The free functions at the end are the way in for callers.
 */
#include "platform/audio/Output.h"

#include "platform/audio/HandleTable.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace audio {
namespace {

constexpr size_t kHistoryFrames = 4096;

class OutputState {
public:
    ~OutputState() { Close(); }

    void Open(const OutputChoice& choice, std::shared_ptr<Clock> clock) {
        std::lock_guard control(control_);
        // Opening again ends the previous mixer and also frees every channel in the table.
        CloseLocked();
        if (!clock) clock = std::make_shared<SystemClock>();
        clock_ = clock;
        device_ = OpenDevice(choice, clock);
        kind_ = device_->Kind();
        // Must be reset before the thread starts, or the new mixer would leave its loop at once.
        stopping_ = false;
        mixer_ = std::thread([this] { Run(); });
    }

    void Ensure() {
        {
            std::lock_guard control(control_);
            if (mixer_.joinable()) return;
        }
        Open(OutputChoiceFromEnvironment(), nullptr);
    }

    void Close() {
        std::lock_guard control(control_);
        CloseLocked();
    }

    bool IsOpen() {
        std::lock_guard control(control_);
        return mixer_.joinable();
    }

    OutputKind Kind() const { return kind_; }

    std::atomic<float> volume{1.0f};
    HandleTable<Channel> channels;  // guarded by AudioMutex
    std::atomic<int> mixable{0};    // channels in the table that are not decode-only
    std::vector<float> history = std::vector<float>(kHistoryFrames, 0.0f);
    // The next position to write, which in a full ring is also the oldest sample.
    size_t historyAt = 0;

private:
    // The caller holds control_.
    void CloseLocked() {
        if (mixer_.joinable()) {
            // Set before the interrupt, so that a mixer woken by it sees the flag and leaves.
            stopping_ = true;
            {
                // Held only for the interrupt: the mixer may need this mutex in FallBackToSilence,
                // and joining with it held would deadlock.
                std::lock_guard device(deviceMutex_);
                device_->Interrupt();
            }
            mixer_.join();
            device_.reset();
        }
        // Declared outside the locked block, so the table's references are released after
        // AudioMutex is.
        std::vector<std::shared_ptr<Channel>> freed;
        {
            std::lock_guard lock(AudioMutex());
            freed = channels.Clear();
            mixable = 0;
        }
    }

    void Run() {
        std::vector<float> mix(kMixFrames * 2);
        std::vector<std::shared_ptr<Channel>> playing;
        std::vector<std::shared_ptr<Channel>> ended;
        while (!stopping_) {
            if (!device_->WaitReady(kMixFrames) || stopping_) break;
            MixPeriod(mix, playing, ended);
            // Cleared after MixPeriod has let go of AudioMutex, so a channel whose last reference
            // is here is destroyed without the lock. The vectors keep their capacity for the next
            // period.
            playing.clear();
            ended.clear();
            if (!device_->Write(mix.data(), kMixFrames)) FallBackToSilence();
        }
    }

    void MixPeriod(std::vector<float>& mix, std::vector<std::shared_ptr<Channel>>& playing,
                   std::vector<std::shared_ptr<Channel>>& ended) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        // With nothing that can sound and a history that holds silence already, the period is
        // silence and takes no lock: a thread decoding on its own is never held up by the mixer.
        if (mixable == 0 && silentFrames_ >= kHistoryFrames) return;
        std::lock_guard lock(AudioMutex());
        // At 441 frames a period, ten silent periods (4410 frames) overwrite the 4096-frame
        // history; after that the early return applies.
        silentFrames_ = mixable == 0 ? silentFrames_ + kMixFrames : 0;
        // The copied references keep channels alive through the period, and the table can change
        // without disturbing the loops below.
        channels.ForEach([&](uint32_t, const std::shared_ptr<Channel>& channel) { playing.push_back(channel); });
        for (const auto& channel : playing)
            if (channel->MixInto(mix.data(), kMixFrames, kOutputRate)) ended.push_back(channel);
        // End syncs wait until every channel has been mixed.
        for (const auto& channel : ended) channel->RunEndSyncs();
        // Read once, so a volume change never falls inside a period.
        float gain = volume;
        for (size_t i = 0; i < kMixFrames; ++i) {
            mix[2 * i] *= gain;
            mix[2 * i + 1] *= gain;
            history[historyAt] = 0.5f * (mix[2 * i] + mix[2 * i + 1]);
            historyAt = (historyAt + 1) % kHistoryFrames;
        }
    }

    void FallBackToSilence() {
        std::fprintf(stderr, "sorvek: the sound device failed; playing silently\n");
        // Runs on the mixer thread. If a close interrupted the old device just before the swap,
        // stopping_ is already set and the loop still ends.
        std::lock_guard device(deviceMutex_);
        device_ = MakeSilentDevice(clock_);
        kind_ = OutputKind::Silent;
    }

    std::mutex control_;      // opening and closing
    std::mutex deviceMutex_;  // replacing the device against interrupting it
    std::unique_ptr<OutputDevice> device_;
    std::shared_ptr<Clock> clock_;
    std::thread mixer_;
    std::atomic<bool> stopping_{false};
    std::atomic<OutputKind> kind_{OutputKind::Silent};
    size_t silentFrames_ = 0;  // the mixer's: frames mixed in a row with nothing that could sound
};

// Built on first use; its destructor stops the mixer at process exit.
OutputState& State() {
    static OutputState state;
    return state;
}

}  // namespace

void EnsureOutput() { State().Ensure(); }
void OpenOutput(const OutputChoice& choice, std::shared_ptr<Clock> clock) { State().Open(choice, std::move(clock)); }
void CloseOutput() { State().Close(); }
bool OutputIsOpen() { return State().IsOpen(); }
OutputKind CurrentOutputKind() { return State().Kind(); }

void SetMasterVolume(float volume) { State().volume = std::clamp(volume, 0.0f, 1.0f); }
float MasterVolume() { return State().volume; }

void RecentOutput(float* out, size_t frames) {
    std::lock_guard lock(AudioMutex());
    OutputState& state = State();
    frames = std::min(frames, kHistoryFrames);
    // With historyAt at 100 and 441 frames wanted, start is 3755, and the copy wraps past 4095 to
    // end at 99.
    size_t start = (state.historyAt + kHistoryFrames - frames) % kHistoryFrames;
    for (size_t i = 0; i < frames; ++i) out[i] = state.history[(start + i) % kHistoryFrames];
}

uint32_t AddChannel(std::shared_ptr<Channel> channel) {
    std::lock_guard lock(AudioMutex());
    // The pointer is needed after the move; the table's reference keeps it valid while the lock is
    // held. When the table is full it is not used.
    Channel* raw = channel.get();
    uint32_t handle = State().channels.Add(std::move(channel));
    if (!handle) return 0;
    // The hook captures the handle, not the channel, so it creates no ownership cycle, and a late
    // call finds only a stale handle.
    raw->SetFreeHook([handle] { FreeChannel(handle); });
    if (!raw->Options().decodeOnly) ++State().mixable;
    return handle;
}

std::shared_ptr<Channel> FindChannel(uint32_t handle) {
    std::lock_guard lock(AudioMutex());
    return State().channels.Find(handle);
}

bool FreeChannel(uint32_t handle) {
    // Outlives the lock below, so if this is the last reference the channel is destroyed after
    // AudioMutex is released.
    std::shared_ptr<Channel> freed;
    {
        std::lock_guard lock(AudioMutex());
        freed = State().channels.Remove(handle);
        // Counts down only when the handle was live, so freeing twice cannot upset mixable.
        if (freed && !freed->Options().decodeOnly) --State().mixable;
    }
    return freed != nullptr;
}

// A snapshot: any of these handles may be stale by the time the caller uses it.
std::vector<uint32_t> ChannelHandles() {
    std::lock_guard lock(AudioMutex());
    std::vector<uint32_t> handles;
    State().channels.ForEach([&](uint32_t handle, const std::shared_ptr<Channel>&) { handles.push_back(handle); });
    return handles;
}

}  // namespace audio
