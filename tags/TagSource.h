#pragma once
// The bytes of one audio file for the tag readers. A file is opened once and its head and tail are
// read at once, so every reader that looks at the same file shares one open and those two reads;
// other reads go through a small moving window. A source can also serve a buffer in memory.
// A source opened again and again (a scan) opens each file relative to the last file's folder.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win/FolderOpener.h"

class TTagSource {
public:
    // Enough for every reader; each reader also names what it needs (its kHeadBytes and kTailBytes).
    static constexpr size_t kDefaultHead = 16384;
    static constexpr size_t kDefaultTail = 12288;

    TTagSource() = default;
    ~TTagSource();
    TTagSource(const TTagSource&) = delete;
    TTagSource& operator=(const TTagSource&) = delete;

    // Opens a regular file for reading (found as ResolvePath finds it) and reads its first headBytes
    // and its last tailBytes, or the whole file in one read when little lies between them; each
    // reader names the amounts it needs. False when it cannot be opened or is not a regular file.
    // A source can be opened again and again; its buffers are kept.
    bool Open(const std::string& fileName, size_t headBytes = kDefaultHead, size_t tailBytes = kDefaultTail);
    // Serves the bytes of a buffer, which must outlive the source.
    void OpenBuffer(std::string_view bytes);
    void Close();

    bool IsOpen() const { return open_; }
    int64_t Size() const { return size_; }

    // Copies up to count bytes from offset on and answers how many (fewer at the end of the file),
    // or -1 for a read error or a negative offset.
    int64_t ReadAt(int64_t offset, void* out, size_t count) {
        // Readers read a few bytes at a time, mostly from the head: those are served right here.
        if (offset >= 0 && static_cast<uint64_t>(offset) + count <= head_.length) {
            std::memcpy(out, head_.bytes.get() + offset, count);
            return static_cast<int64_t>(count);
        }
        return ReadBeyondHead(offset, out, count);
    }
    // True when all count bytes were there.
    bool ReadExact(int64_t offset, void* out, size_t count) {
        return ReadAt(offset, out, count) == static_cast<int64_t>(count);
    }
    // The count bytes from offset on where the source holds them already, else nullptr (also
    // when the file ends before them). Valid until the next read or open.
    const uint8_t* Peek(int64_t offset, size_t count) const;

private:
    struct TWindow {
        int64_t offset = 0;
        size_t length = 0;
        size_t capacity = 0;
        std::unique_ptr<uint8_t[]> bytes;
    };

    // A tag's last frames and the first audio frames behind it come in one read.
    static constexpr size_t kMovingWindow = 8192;
    // Less than this between head and tail costs less to read than a second read does.
    static constexpr int64_t kJoinedGap = 4096;

    int64_t ReadBeyondHead(int64_t offset, void* out, size_t count);
    bool Fill(TWindow& window, int64_t offset, size_t count);
    // Where the moving window goes for a read that no window holds: from the read on, or, for a
    // read that ends where the tail or the window begins (a search backwards from the end), up to
    // the read's end.
    int64_t WindowStart(int64_t offset, size_t count) const;
    bool Serve(const TWindow& window, int64_t offset, void* out, size_t count, int64_t& copied) const;
    int64_t ReadFile(int64_t offset, void* out, size_t count);

    TFolderOpener opener_;
    int fd_ = -1;
    bool open_ = false;
    int64_t size_ = 0;
    std::string_view memory_;
    TWindow head_, tail_, moving_;
};

// Opens the file and lets the reader read it; a file that cannot be opened leaves the reader reset
// and answers false.
template <typename Reader>
bool ReadTagFile(Reader& reader, const std::string& fileName, size_t headBytes, size_t tailBytes) {
    TTagSource source;
    if (!source.Open(fileName, headBytes, tailBytes)) {
        reader.ResetData();
        return false;
    }
    return reader.ReadFromSource(source);
}
