/*
 * Reads a language file in blocks until enough lines are in memory, then cuts the text into
 * entries. Splitting happens only after reading, so a line or a character that spans two blocks
 * comes out whole.
 */
#include "windows/LangFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/win/FileSystem.h"

namespace {

constexpr char kEndOfText = 26;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kGrowth = 50;
constexpr size_t kBlockBytes = 4096;

std::string_view EntryOf(std::string_view line) {
    // Without a CR, find gives npos and the whole line is kept.
    line = line.substr(0, line.find('\r'));
    size_t first = 0;
    while (first < line.size() && static_cast<unsigned char>(line[first]) <= ' ') ++first;
    return line.substr(first);
}

}  // namespace

TmasRab SplitLangLines(std::string_view text, size_t count) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    // The cut may fall inside a line; what stands before it is still an entry.
    text = text.substr(0, text.find(kEndOfText));
    TmasRab lines(1);
    size_t k = 0;
    while (!text.empty() && k < count) {
        const size_t end = text.find('\n');
        ++k;
        if (lines.size() < k + 2) lines.resize(k + kGrowth);
        lines[k] = EntryOf(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

TmasRab ReadLangLines(const std::filesystem::path& fileName, size_t count) {
    std::ifstream file(ResolvePath(fileName), std::ios::binary);
    if (!file)
        throw ELangFileError("Cannot open file \"" + fileName.string() + "\". " + std::strerror(errno ? errno : ENOENT));
    // Whole blocks up to the one that ends line count or the text; the lines after it are unused.
    std::string text;
    std::array<char, kBlockBytes> block;
    // A count of 0 reads nothing. A last line without LF is ended by the empty read.
    for (size_t lineEnds = 0; lineEnds < count;) {
        file.read(block.data(), block.size());
        const std::string_view read(block.data(), size_t(file.gcount()));
        if (read.empty()) break;
        text.append(read);
        if (read.find(kEndOfText) != read.npos) break;
        lineEnds += size_t(std::count(read.begin(), read.end(), '\n'));
    }
    return SplitLangLines(text, count);
}

const std::string& LangEntry(const TmasRab& lines, size_t k) {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::string empty;
    return k < lines.size() ? lines[k] : empty;
}
