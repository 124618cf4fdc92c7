#pragma once
// The one playback thread that calls plug-in decoders: it reads the current decoder ahead into a
// buffer of about two seconds and seeks it, one call at a time. The mixer takes the bytes through
// Pull, which never waits long: while the decoder is behind it answers a moment of silence. A
// decoder that is replaced or stopped goes back to the owner (ReleaseHandler) once the thread no
// longer uses it, so the owner can release it on its own thread.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

class TInputDecoder;

class TDecoderFeeder {
public:
    using TReleaseHandler = std::function<void(TInputDecoder* decoder)>;

    // failed runs on the playback thread when the current decoder answers an error.
    TDecoderFeeder(TReleaseHandler release, std::function<void()> failed);
    // Hands back every decoder still held; the thread ends first.
    ~TDecoderFeeder();
    TDecoderFeeder(const TDecoderFeeder&) = delete;
    TDecoderFeeder& operator=(const TDecoderFeeder&) = delete;

    // Plays decoder from its start (null: nothing).
    void Start(TInputDecoder* decoder);
    void Stop();
    // Moves the current decoder to ms; what was read ahead is dropped.
    void Seek(uint32_t ms);

    // The next bytes for the mixer, valid until the next call; empty once the decoder has
    // answered its end (0) or an error (-1) and everything before it is taken.
    std::span<const uint8_t> Pull();
    // The position of the bytes taken, in ms.
    uint32_t PositionMs() const;
    // Whether the decoder ended with an error.
    bool Failed() const;
    // Whether the thread is inside a decoder call (which may wait for the GUI thread).
    bool InCall() const;

private:
    void Run();
    void Retire();
    void Feed(std::unique_lock<std::mutex>& lock);

    TReleaseHandler release_;
    std::function<void()> failedHandler_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;     // the thread: work to do
    std::condition_variable arrived_;  // Pull: bytes or the end came
    TInputDecoder* decoder_ = nullptr;
    std::vector<TInputDecoder*> retired_;
    uint64_t generation_ = 0;  // a new decoder or a seek
    bool seekPending_ = false;
    uint32_t seekMs_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool quit_ = false;
    bool inCall_ = false;
    std::vector<uint8_t> ahead_;  // read ahead, from aheadStart_ on
    size_t aheadStart_ = 0;
    std::vector<uint8_t> block_;  // what Pull handed out last
    uint32_t baseMs_ = 0;
    uint64_t taken_ = 0;  // bytes pulled since baseMs_
    std::thread thread_;
};
