/*
 * Plays interleaved stereo float samples through ALSA as 16-bit PCM. MakeAlsaDevice opens and
 * configures the handle, then gives it to an AlsaDevice, which closes it. WaitReady waits for room
 * and Write delivers the samples; both try to recover from stream errors and give up once
 * Interrupt has set a flag that is not cleared again.
 */
#include "platform/audio/OutputDevice.h"

#include "platform/audio/Pcm.h"

#include <alsa/asoundlib.h>
#include <atomic>
#include <cstdarg>
#include <mutex>
#include <vector>

namespace audio {
namespace {

constexpr unsigned kLatencyMicroseconds = 100000;

// ALSA reports missing cards on standard error by itself; a player without a card is normal here.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

class AlsaDevice final : public OutputDevice {
public:
    explicit AlsaDevice(snd_pcm_t* pcm) : pcm_(pcm) {}
    ~AlsaDevice() override {
        // Discards what is still queued instead of playing it out, so closing does not wait for
        // the sound to end.
        snd_pcm_drop(pcm_);
        snd_pcm_close(pcm_);
    }

    OutputKind Kind() const override { return OutputKind::Alsa; }

    bool WaitReady(size_t frames) override {
        while (!interrupted_) {
            snd_pcm_sframes_t room = snd_pcm_avail_update(pcm_);
            if (room < 0) {
                if (snd_pcm_recover(pcm_, int(room), 1) < 0) return true;  // Write reports the failure
                continue;
            }
            // A stream that is not running, such as a new or just recovered one, frees no room by
            // itself; it needs a Write, so waiting would not help.
            if (size_t(room) >= frames || snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return true;
            // Waits at most 20 ms, so an interrupt is noticed soon.
            snd_pcm_wait(pcm_, 20);
        }
        return false;
    }

    bool Write(const float* samples, size_t frames) override {
        pcm_16_.resize(frames * 2);
        ToPcm16(samples, frames * 2, pcm_16_.data());
        const int16_t* at = pcm_16_.data();
        size_t left = frames;
        while (left > 0 && !interrupted_) {
            snd_pcm_sframes_t done = snd_pcm_writei(pcm_, at, left);
            if (done < 0) {
                if (snd_pcm_recover(pcm_, int(done), 1) < 0) return false;
                continue;
            }
            // ALSA counts frames, the pointer counts samples: if 600 of 1024 frames are taken, it
            // moves by 1200 and 424 frames are left.
            at += done * 2;
            left -= size_t(done);
        }
        // Also reached after an interrupt, with the remaining frames unwritten; false means only a
        // failed recovery.
        return true;
    }

    void Interrupt() override { interrupted_ = true; }

private:
    snd_pcm_t* pcm_;
    std::atomic<bool> interrupted_{false};
    std::vector<int16_t> pcm_16_;
};

}  // namespace

std::unique_ptr<OutputDevice> MakeAlsaDevice(const std::string& name) {
    static std::once_flag quiet;
    std::call_once(quiet, [] { snd_lib_error_set_handler(QuietAlsa); });
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) return nullptr;
    if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, kOutputRate, 1,
                           kLatencyMicroseconds) < 0) {
        // No AlsaDevice owns the handle yet, so it is closed here.
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaDevice>(pcm);
}

}  // namespace audio
