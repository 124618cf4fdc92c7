#pragma once
// Text files of lines: a line ends at LF or CR LF, a CR not followed by LF is dropped, and the
// character 26 ends the text. Written lines all end with CR LF.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Reads a file line by line without holding it whole.
class TTextLineReader {
public:
    TTextLineReader() = default;
    ~TTextLineReader();
    TTextLineReader(const TTextLineReader&) = delete;
    TTextLineReader& operator=(const TTextLineReader&) = delete;

    // The path goes through ResolvePath. False when the file cannot be opened.
    bool Open(const std::filesystem::path& file);
    // The next line without its end; false at the end of the text.
    bool ReadLine(std::string& line);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

private:
    bool Fill();
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    uint64_t offset_ = 0;  // of the next block
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
};

// Drops a UTF-8 byte-order mark from the start of a file's first line.
void DropByteOrderMark(std::string& firstLine);

// Splits text held in memory by the same rules.
std::vector<std::string> SplitTextLines(std::string_view text);

// Reads the lines of a file, all of them or those that keep accepts; false when it cannot be
// opened.
bool ReadTextLines(const std::filesystem::path& file, std::vector<std::string>& lines,
                   bool (*keep)(std::string_view line) = nullptr);

// Test hook: runs before each block of a file is read, offset where the block starts; it may
// throw to stand for a read that fails there.
using TReadFaultHook = std::function<void(const std::filesystem::path& file, uint64_t offset)>;
void SetReadFaultHook(TReadFaultHook hook);

// Collects lines and writes them at once, each ending with CR LF, by atomic replace.
class TTextWriter {
public:
    void Add(std::string_view line) {
        text_.append(line);
        text_.append("\r\n");
    }
    void Reserve(size_t bytes) { text_.reserve(bytes); }
    const std::string& Text() const { return text_; }
    bool Commit(const std::filesystem::path& file, std::error_code& ec) const;

private:
    std::string text_;
};
