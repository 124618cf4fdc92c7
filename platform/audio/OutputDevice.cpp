/*
 * Builds the sound output that a choice asks for and falls back to a silent one when that fails.
 * The silent and WAV devices share one pacing base: WaitReady waits for the clock to reach the end
 * of the next period, and Write counts the frames and hands them to Store, which discards them or
 * appends them to the file. A wait and the write after it need the same frame count, because only
 * Write advances the position that the next wait is measured from.
 */
#include "platform/audio/OutputDevice.h"

#include "platform/audio/Pcm.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace audio {
namespace {

// A real clock that fell further behind than this (a stopped process) starts afresh rather
// than rushing through what it missed.
constexpr Nanoseconds kLongestLag = std::chrono::milliseconds(500);

class PacedDevice : public OutputDevice {
public:
    // clock_ is declared first, so it is set before start_ and interrupts_ are read from it; the
    // parameter has been moved from by then.
    explicit PacedDevice(std::shared_ptr<Clock> clock)
        : clock_(std::move(clock)), start_(clock_->Now()), interrupts_(clock_->Interrupts()) {}

    bool WaitReady(size_t frames) override {
        // A period is due once the clock has passed its end: nothing runs ahead of the clock.
        Nanoseconds due = start_ + Span(written_ + frames);
        // With 44100 frames written and 441 asked for, due is start_ + 1.01 s. If the clock reads
        // start_ + 3 s, the lag of 1.99 s is over the limit, and start_ moves forward so that this
        // period is due now. A clock that is not real time keeps its start.
        if (clock_->IsRealTime() && clock_->Now() - due > kLongestLag) {
            start_ = clock_->Now() - Span(written_ + frames);
            due = start_ + Span(written_ + frames);
        }
        return clock_->WaitUntil(due, interrupts_);
    }

    bool Write(const float* samples, size_t frames) override {
        written_ += frames;
        return Store(samples, frames);
    }

    void Interrupt() override { clock_->Interrupt(); }

protected:
    virtual bool Store(const float* samples, size_t frames) = 0;

private:
    static Nanoseconds Span(uint64_t frames) { return Nanoseconds(int64_t(frames * 1'000'000'000ull / kOutputRate)); }

    std::shared_ptr<Clock> clock_;
    Nanoseconds start_;
    uint64_t interrupts_;
    uint64_t written_ = 0;
};

class SilentDevice final : public PacedDevice {
public:
    using PacedDevice::PacedDevice;
    OutputKind Kind() const override { return OutputKind::Silent; }

protected:
    bool Store(const float*, size_t) override { return true; }
};

void PutLe32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

// 16-bit stereo PCM at 44.1 kHz; the header's sizes follow every write, so the file is
// complete whenever it is read.
class WaveDevice final : public PacedDevice {
public:
    WaveDevice(int fd, std::shared_ptr<Clock> clock) : PacedDevice(std::move(clock)), fd_(fd) {}
    ~WaveDevice() override { ::close(fd_); }

    OutputKind Kind() const override { return OutputKind::Wave; }

    bool WriteHeader() {
        // The zero fill supplies the high bytes of the 16-bit fields set below and the data size
        // of 0 at offset 40. The RIFF size of 36 is the 44-byte header less its first 8 bytes.
        uint8_t header[44] = {};
        std::memcpy(header, "RIFF", 4);
        PutLe32(header + 4, 36);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        PutLe32(header + 16, 16);
        header[20] = 1;   // PCM
        header[22] = 2;   // channels
        PutLe32(header + 24, kOutputRate);
        PutLe32(header + 28, kOutputRate * 4);
        header[32] = 4;   // block align
        header[34] = 16;  // bits
        std::memcpy(header + 36, "data", 4);
        return ::pwrite(fd_, header, sizeof header, 0) == ssize_t(sizeof header);
    }

protected:
    bool Store(const float* samples, size_t frames) override {
        pcm_.resize(frames * 2);
        ToPcm16(samples, frames * 2, pcm_.data());
        size_t bytes = frames * 4;
        if (dataBytes_ + bytes > kMaxData) return true;  // a full file keeps what it has
        // Samples go in before the sizes, so neither size counts bytes that were not written. 441
        // frames make 1764 bytes: the first such block lands at offset 44, the next at 1808.
        if (::pwrite(fd_, pcm_.data(), bytes, off_t(44 + dataBytes_)) != ssize_t(bytes)) return false;
        dataBytes_ += bytes;
        uint8_t size[4];
        PutLe32(size, uint32_t(36 + dataBytes_));
        if (::pwrite(fd_, size, 4, 4) != 4) return false;
        PutLe32(size, uint32_t(dataBytes_));
        return ::pwrite(fd_, size, 4, 40) == 4;
    }

private:
    // Leaves room for the 36 added to the data size, so the RIFF size still fits in 32 bits.
    static constexpr uint64_t kMaxData = 0xFFFFFFFFull - 36;
    int fd_;
    uint64_t dataBytes_ = 0;
    std::vector<int16_t> pcm_;
};

}  // namespace

OutputChoice OutputChoiceFromEnvironment() {
    const char* value = std::getenv("SORVEK_AUDIO_OUTPUT");
    std::string_view text = value ? value : "";
    if (text == "null") return {OutputKind::Silent, ""};
    // A prefix with nothing after it fails the size test and ends at the default below, as a bare
    // "alsa" does.
    if (text.starts_with("wav:") && text.size() > 4) return {OutputKind::Wave, std::string(text.substr(4))};
    if (text.starts_with("alsa:") && text.size() > 5) return {OutputKind::Alsa, std::string(text.substr(5))};
    return {OutputKind::Alsa, "default"};
}

std::unique_ptr<OutputDevice> MakeSilentDevice(std::shared_ptr<Clock> clock) {
    return std::make_unique<SilentDevice>(std::move(clock));
}

std::unique_ptr<OutputDevice> MakeWaveDevice(const std::filesystem::path& file, std::shared_ptr<Clock> clock) {
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    auto device = std::make_unique<WaveDevice>(fd, std::move(clock));
    // The device owns fd by now, so its destructor closes it on this path.
    if (!device->WriteHeader()) return nullptr;
    return device;
}

std::unique_ptr<OutputDevice> OpenDevice(const OutputChoice& choice, std::shared_ptr<Clock> clock) {
    if (!clock) clock = std::make_shared<SystemClock>();
    std::unique_ptr<OutputDevice> device;
    if (choice.kind == OutputKind::Alsa) device = MakeAlsaDevice(choice.target.empty() ? "default" : choice.target);
    if (choice.kind == OutputKind::Wave) {
        // The clock is copied, not moved, because the silent fallback below needs it too.
        device = MakeWaveDevice(choice.target, clock);
        if (!device) std::fprintf(stderr, "sorvek: cannot write sound to %s; playing silently\n", choice.target.c_str());
    }
    if (!device) device = MakeSilentDevice(clock);
    return device;
}

}  // namespace audio
