#include "platform/win/TextFile.h"

#include <cstring>
#include <mutex>

#include "platform/win/AtomicFile.h"
#include "platform/win/FileSystem.h"

namespace {

constexpr size_t kChunk = 64 * 1024;
constexpr char kEndOfText = 26;

std::mutex hookMutex;
TReadFaultHook faultHook;

void InjectFault(const std::filesystem::path& file, uint64_t offset) {
    std::lock_guard lock(hookMutex);
    if (faultHook) faultHook(file, offset);
}

// Appends one piece of a line. Every CR goes: the CR of a CR LF ends the line, a lone CR is dropped.
void AppendLinePiece(std::string& line, const char* data, size_t size) {
    // Copies the runs between CRs, so "a\rb\r" appends "ab". As each CR is dropped by itself, a CR
    // LF split across two chunks needs no special care.
    const char* end = data + size;
    while (data < end) {
        const char* cr = static_cast<const char*>(std::memchr(data, '\r', static_cast<size_t>(end - data)));
        const char* stop = cr ? cr : end;
        line.append(data, static_cast<size_t>(stop - data));
        data = cr ? cr + 1 : end;
    }
}

}  // namespace

TTextLineReader::~TTextLineReader() { Close(); }

bool TTextLineReader::Open(const std::filesystem::path& file) {
    Close();
    path_ = ResolvePath(file);
    file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) return false;
    buffer_.resize(kChunk);
    begin_ = end_ = 0;
    offset_ = 0;
    ended_ = false;
    return true;
}

void TTextLineReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    buffer_.clear();
    begin_ = end_ = 0;
    ended_ = true;
}

bool TTextLineReader::Fill() {
    if (ended_ || !file_) return false;
    InjectFault(path_, offset_);
    size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    begin_ = 0;
    end_ = n;
    offset_ += n;
    if (n == 0) {
        ended_ = true;
        return false;
    }
    return true;
}

bool TTextLineReader::ReadLine(std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        // At the end of the file, any tells a last line without LF, which is still returned, from
        // no line at all.
        if (begin_ == end_ && !Fill()) return any;
        const char* start = buffer_.data() + begin_;
        size_t size = end_ - begin_;
        const char* stop = static_cast<const char*>(std::memchr(start, '\n', size));
        // The search stops at the LF: a character 26 behind it belongs to a later line and is met
        // by a later call.
        const char* eot = static_cast<const char*>(std::memchr(start, kEndOfText, stop ? static_cast<size_t>(stop - start) : size));
        if (eot) {
            AppendLinePiece(line, start, static_cast<size_t>(eot - start));
            any = any || eot > start;
            // Setting ended_ and emptying the window make later calls return false, even if bytes
            // follow in the file.
            ended_ = true;
            begin_ = end_ = 0;
            return any;
        }
        if (stop) {
            AppendLinePiece(line, start, static_cast<size_t>(stop - start));
            begin_ += static_cast<size_t>(stop - start) + 1;
            return true;
        }
        AppendLinePiece(line, start, size);
        // No line end in this chunk: its bytes are kept in line and the loop goes on with the next
        // chunk.
        any = true;
        begin_ = end_;
    }
}

std::vector<std::string> SplitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t eot = text.find(kEndOfText);
    if (eot != std::string_view::npos) text = text.substr(0, eot);
    size_t pos = 0;
    // An LF at the very end starts no further line: "a\n" gives one line, "a\n\nb" gives "a", ""
    // and "b", and empty text gives none.
    while (pos < text.size()) {
        size_t stop = text.find('\n', pos);
        size_t end = stop == std::string_view::npos ? text.size() : stop;
        std::string line;
        AppendLinePiece(line, text.data() + pos, end - pos);
        lines.push_back(std::move(line));
        pos = stop == std::string_view::npos ? text.size() : stop + 1;
    }
    return lines;
}

bool ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines,
                   bool (*keep)(std::string_view line)) {
    lines.clear();
    TTextLineReader reader;
    if (!reader.Open(file)) return false;
    std::string line;
    while (reader.ReadLine(line))
        if (!keep || keep(line)) lines.push_back(line);
    return true;
}

void SetReadFaultHook(TReadFaultHook hook) {
    std::lock_guard lock(hookMutex);
    faultHook = std::move(hook);
}

void DropByteOrderMark(std::string& firstLine) {
    if (std::string_view(firstLine).starts_with("\xEF\xBB\xBF")) firstLine.erase(0, 3);
}

bool TTextWriter::Commit(const std::filesystem::path& file, std::error_code& ec) const {
    return ReplaceFileContents(ResolvePath(file), text_, ec);
}
