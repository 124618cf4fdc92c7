#include "windows/LangFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/win/FileSystem.h"

namespace {

constexpr char kEndOfText = 26;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr size_t kGrowth = 50;

std::string_view EntryOf(std::string_view line) {
    line = line.substr(0, line.find('\r'));
    size_t first = 0;
    while (first < line.size() && static_cast<unsigned char>(line[first]) <= ' ') ++first;
    return line.substr(first);
}

}  // namespace

TmasRab SplitLangLines(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    text = text.substr(0, text.find(kEndOfText));
    TmasRab lines(1);
    size_t k = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        ++k;
        if (lines.size() < k + 2) lines.resize(k + kGrowth);
        lines[k] = EntryOf(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

TmasRab ReadLangLines(const std::filesystem::path& fileName) {
    std::ifstream file(ResolvePath(fileName), std::ios::binary);
    if (!file)
        throw ELangFileError("Cannot open file \"" + fileName.string() + "\". " + std::strerror(errno ? errno : ENOENT));
    std::ostringstream text;
    text << file.rdbuf();
    return SplitLangLines(text.view());
}

const std::string& LangEntry(const TmasRab& lines, size_t k) {
    static const std::string empty;
    return k < lines.size() ? lines[k] : empty;
}
