/*
 * Serves byte ranges of one file, or of a caller's buffer, from up to three cached windows: head,
 * tail and a moving one. Open fills the first two; a read that the header's inline path cannot
 * answer comes to ReadBeyondHead, which tries the windows in turn and refills only the moving one.
 * A buffer has no descriptor, so open_ set with fd_ below zero is what selects memory_. Close
 * empties the windows but leaves their allocations for the next Open.
 */
#include "tags/TagSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


TTagSource::~TTagSource() { Close(); }

bool TTagSource::Open(const std::string& fileName, size_t headBytes, size_t tailBytes) {
    Close();
    // Non-blocking, so that a FIFO with a music file's name cannot hold the caller.
    int fd = opener_.Open(fileName, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // The test runs on the open descriptor, so it judges the very file that will be read, whatever
    // its name may point to by now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    open_ = true;
    size_ = st.st_size;
    auto head = std::min<int64_t>(static_cast<int64_t>(headBytes), size_);
    // The tail never overlaps the head. For 20000 bytes with a head of 16384 and a tail of 12288,
    // tailStart is max(16384, 7712) = 16384; the gap is 0, so head grows to all 20000 bytes.
    const int64_t tailStart = std::max<int64_t>(head, size_ - static_cast<int64_t>(tailBytes));
    const bool tail = tailStart < size_;
    if (tail && tailStart - head <= kJoinedGap) head = size_;
    if (head > 0) Fill(head_, 0, static_cast<size_t>(head));
    if (tail && head < size_) Fill(tail_, tailStart, static_cast<size_t>(size_ - tailStart));
    return true;
}

void TTagSource::OpenBuffer(std::string_view bytes) {
    Close();
    memory_ = bytes;
    size_ = static_cast<int64_t>(bytes.size());
    open_ = true;
}

void TTagSource::Close() {
    if (fd_ >= 0) ::close(fd_);
    // With fd_ back at -1, a second Close, or the destructor after one, closes nothing twice.
    fd_ = -1;
    open_ = false;
    size_ = 0;
    memory_ = {};
    head_.length = tail_.length = moving_.length = 0;
}

int64_t TTagSource::ReadFile(int64_t offset, void* out, size_t count) {
    auto* dst = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < count) {
        // pread may deliver less than asked, so the loop goes on until count bytes are in or the
        // file ends.
        ssize_t n = ::pread(fd_, dst + done, count - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool TTagSource::Fill(TWindow& window, int64_t offset, size_t count) {
    // Capacity only grows, and the old bytes are not carried over, because the read below replaces
    // them.
    if (window.capacity < count) {
        window.bytes.reset(new uint8_t[count]);
        window.capacity = count;
    }
    window.offset = offset;
    const int64_t n = ReadFile(offset, window.bytes.get(), count);
    window.length = n < 0 ? 0 : static_cast<size_t>(n);
    return n >= 0;
}

bool TTagSource::Serve(const TWindow& window, int64_t offset, void* out, size_t count, int64_t& copied) const {
    const int64_t windowEnd = window.offset + static_cast<int64_t>(window.length);
    if (window.length == 0 || offset < window.offset || offset > windowEnd) return false;
    // A window that reaches the end of the file also answers reads that run past it.
    const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count), size_ - offset);
    if (offset + wanted > windowEnd) return false;
    copied = std::max<int64_t>(wanted, 0);
    if (copied > 0) std::memcpy(out, window.bytes.get() + (offset - window.offset), static_cast<size_t>(copied));
    return true;
}

// With a tail at 90000, a 4096-byte read at 85904 ends where the tail begins. The window then
// starts at 90000 - 8192 = 81808 and already holds the next 4096 bytes back.
int64_t TTagSource::WindowStart(int64_t offset, size_t count) const {
    const int64_t end = offset + static_cast<int64_t>(count);
    for (const TWindow* window : {&tail_, &moving_})
        if (window->length > 0 && offset < window->offset && end >= window->offset)
            return std::max<int64_t>(0, end - static_cast<int64_t>(kMovingWindow));
    return offset;
}

int64_t TTagSource::ReadBeyondHead(int64_t offset, void* out, size_t count) {
    if (!open_ || offset < 0) return -1;
    if (offset >= size_ || count == 0) return 0;
    const size_t wanted = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), size_ - offset));
    if (fd_ < 0) {
        std::memcpy(out, memory_.data() + offset, wanted);
        return static_cast<int64_t>(wanted);
    }
    int64_t copied = 0;
    if (Serve(head_, offset, out, wanted, copied) || Serve(tail_, offset, out, wanted, copied) ||
        Serve(moving_, offset, out, wanted, copied))
        return copied;
    // Longer than the moving window, so it goes straight into the caller's memory and leaves that
    // window as it was.
    if (wanted > kMovingWindow) return ReadFile(offset, out, wanted);
    const int64_t start = WindowStart(offset, wanted);
    const size_t window = static_cast<size_t>(std::min<int64_t>(kMovingWindow, size_ - start));
    if (!Fill(moving_, start, window)) return -1;
    if (Serve(moving_, offset, out, wanted, copied)) return copied;
    // The file ended early (it shrank since it was opened).
    const size_t got = std::min(wanted, moving_.length);
    if (got > 0) std::memcpy(out, moving_.bytes.get(), got);
    return static_cast<int64_t>(got);
}

// Never reads the file. The range must lie whole within one window; one that spans two is answered
// with nullptr.
const uint8_t* TTagSource::Peek(int64_t offset, size_t count) const {
    if (!open_ || offset < 0 || offset + static_cast<int64_t>(count) > size_) return nullptr;
    if (fd_ < 0) return reinterpret_cast<const uint8_t*>(memory_.data()) + offset;
    const int64_t end = offset + static_cast<int64_t>(count);
    for (const TWindow* window : {&head_, &tail_, &moving_})
        if (offset >= window->offset && end <= window->offset + static_cast<int64_t>(window->length))
            return window->bytes.get() + (offset - window->offset);
    return nullptr;
}

