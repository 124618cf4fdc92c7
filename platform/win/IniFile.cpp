/*
 * Treats an INI file as a list of lines, so that comments, blank lines and order survive an edit.
 * ReadIni notes which section or key each line holds but keeps its raw bytes, and lookups go from
 * FindSection through SectionEnd to FindKey. Writes pass through RewriteIni, which takes the lock,
 * reads the file afresh, lets ApplyChange edit the lines and commits them all together. Reading
 * takes no lock.
 */
#include "platform/win/IniFile.h"

#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "platform/win/CodePage.h"
#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "platform/win/TextFile.h"

namespace {

// One line of the file with what it means.
struct IniLine {
    std::string text;
    // At most one of section and key is set. Blank lines, comments and lines without '=' have
    // neither and are merely carried along.
    std::optional<std::string> section;  // "[name]"
    std::optional<std::string> key;      // "key=value"
    std::string value;
};

std::string FoldCase(std::string_view text) { return Utf8LowerCase(text); }

IniLine ParseLine(std::string text) {
    IniLine line;
    std::string trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
        // Text after the bracket is ignored, and without a closing bracket the rest of the line is
        // the name: "[a]x" and "[a" both give "a".
        size_t close = trimmed.find(']');
        line.section = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    } else if (!trimmed.empty() && trimmed.front() != ';') {
        // Only the first '=' splits, so "a=b=c" is the key "a" with the value "b=c".
        size_t equals = trimmed.find('=');
        if (equals != std::string::npos) {
            line.key = Trim(trimmed.substr(0, equals));
            line.value = Trim(trimmed.substr(equals + 1));
            // A value in matching quotes loses them, as on Windows.
            if (line.value.size() >= 2 && (line.value.front() == '"' || line.value.front() == '\'') &&
                line.value.back() == line.value.front())
                line.value = line.value.substr(1, line.value.size() - 2);
        }
    }
    line.text = std::move(text);
    return line;
}

// The result of ReadTextLines is not looked at: a file that yields no lines is simply an INI file
// without sections.
std::vector<IniLine> ReadIni(const std::filesystem::path& file) {
    std::vector<std::string> texts;
    ReadTextLines(file, texts);
    std::vector<IniLine> lines;
    lines.reserve(texts.size());
    for (auto& text : texts) {
        // Matching works on the decoded text; the line's own bytes are what is written back.
        IniLine line = ParseLine(DecodeExternalText(text));
        line.text = std::move(text);
        lines.push_back(std::move(line));
    }
    return lines;
}

// foldedB must already be folded, which lets a search fold the wanted name once instead of at
// every line.
bool SameName(const std::string& a, const std::string& foldedB) { return FoldCase(a) == foldedB; }

// The index of the first line of the first section named section, or -1.
long FindSection(const std::vector<IniLine>& lines, const std::string& section) {
    const std::string folded = FoldCase(section);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].section && SameName(*lines[i].section, folded)) return static_cast<long>(i);
    return -1;
}

// The end of the section that starts at index start (the next section's line or the file's end).
size_t SectionEnd(const std::vector<IniLine>& lines, size_t start) {
    // The end is exclusive: with "[a]" at 0, keys at 1 and 2 and "[b]" at 3, a start of 0 gives 3.
    size_t i = start + 1;
    while (i < lines.size() && !lines[i].section) ++i;
    return i;
}

// Accepts the -1 of FindSection and passes it on, so callers can chain the two. The index counts
// from the start of the file, not of the section.
long FindKey(const std::vector<IniLine>& lines, long section, const std::string& key) {
    if (section < 0) return -1;
    const std::string folded = FoldCase(key);
    size_t end = SectionEnd(lines, static_cast<size_t>(section));
    for (size_t i = static_cast<size_t>(section) + 1; i < end; ++i)
        if (lines[i].key && SameName(*lines[i].key, folded)) return static_cast<long>(i);
    return -1;
}

std::string CutToBuffer(std::string_view text, size_t bufferSize) {
    // bufferSize counts the terminating NUL of a Windows buffer, so 64 leaves 63 bytes of text.
    // Zero must leave here, since 0 - 1 would wrap to a huge size.
    if (bufferSize == 0) return "";
    return std::string(Utf8CutBytes(text, bufferSize - 1));
}

// Holds the lock file beside an INI file while it lives.
class IniLock {
public:
    // A separate file is locked because the commit replaces the INI file, and a flock belongs to
    // the opened file, not to its name. Blocks until the present holder lets go.
    explicit IniLock(const std::filesystem::path& file) {
        std::string lockName = file.string() + ".lock";
        fd_ = ::open(lockName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~IniLock() {
        if (fd_ >= 0) {
            ::flock(fd_, LOCK_UN);
            ::close(fd_);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    IniLock(const IniLock&) = delete;
    IniLock& operator=(const IniLock&) = delete;

private:
    int fd_ = -1;
};

// Null counts as having no break, so the null key and value that ask for a deletion get through.
bool HasLineBreak(const char* text) { return text && std::string_view(text).find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::string GetPrivateProfileString(const char* section, const char* key, const std::string& fallback,
                                    size_t bufferSize, const std::filesystem::path& file) {
    const std::vector<IniLine> lines = ReadIni(ResolvePath(file));
    // A null section decides before the key is looked at. Sections "a" and "b" give the four bytes
    // a, NUL, b, NUL.
    if (!section) {
        std::string names;
        for (const auto& line : lines)
            if (line.section) names += *line.section + '\0';
        return CutToBuffer(names, bufferSize);
    }
    long start = FindSection(lines, section);
    if (!key) {
        std::string names;
        if (start >= 0) {
            size_t end = SectionEnd(lines, static_cast<size_t>(start));
            for (size_t i = static_cast<size_t>(start) + 1; i < end; ++i)
                if (lines[i].key) names += *lines[i].key + '\0';
        }
        return CutToBuffer(names, bufferSize);
    }
    long found = FindKey(lines, start, key);
    // A missing section ends here too, as FindKey hands on its -1. The fallback loses its trailing
    // blanks and is cut like a stored value.
    if (found < 0) return CutToBuffer(TrimRight(fallback), bufferSize);
    return CutToBuffer(lines[static_cast<size_t>(found)].value, bufferSize);
}

int32_t GetPrivateProfileInt(const char* section, const char* key, int32_t fallback,
                             const std::filesystem::path& file) {
    // Stands in for the fallback so that a missing key can be told from one whose value is empty
    // or has no digits, which gives 0.
    const char* const missing = "\x01missing";
    std::string value = GetPrivateProfileString(section, key, missing, 64, file);
    if (value == missing) return fallback;
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
    int64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = number * 10 + (value[i] - '0');
        // Clamping at every digit keeps the next multiplication far inside 64 bits, however many
        // digits follow.
        if (number > 0xFFFFFFFFll) number = 0xFFFFFFFFll;
    }
    // The number wraps to 32 bits: "-5" gives -5, "4294967295" gives -1 and "3000000000" gives
    // -1294967296.
    return static_cast<int32_t>(static_cast<uint32_t>(negative ? -number : number));
}

namespace {

// One write of WritePrivateProfileString on the file's lines.
void ApplyChange(std::vector<IniLine>& lines, const char* section, const char* key, const char* value) {
    long start = FindSection(lines, section);
    if (!key) {
        if (start < 0) return;
        size_t end = SectionEnd(lines, static_cast<size_t>(start));
        // Takes the header and everything up to the next one, comments and blank lines included.
        lines.erase(lines.begin() + start, lines.begin() + static_cast<long>(end));
    } else if (!value) {
        long found = FindKey(lines, start, key);
        if (found >= 0) lines.erase(lines.begin() + found);
    } else {
        // Parsed like a line from the file, so that a later change of the same batch can find it
        // by key.
        IniLine entry = ParseLine(std::string(key) + "=" + value);
        long found = FindKey(lines, start, key);
        if (found >= 0) {
            lines[static_cast<size_t>(found)] = std::move(entry);
        } else if (start >= 0) {
            // After the section's last entry, before the blank lines that part it from the next one.
            size_t at = SectionEnd(lines, static_cast<size_t>(start));
            while (at > static_cast<size_t>(start) + 1 && Trim(lines[at - 1].text).empty()) --at;
            // For "[a]", "x=1", a blank line and "[b]", the end is 3; the blank line moves it back
            // to 2, so the entry follows "x=1".
            lines.insert(lines.begin() + static_cast<long>(at), std::move(entry));
        } else {
            lines.push_back(ParseLine("[" + std::string(section) + "]"));
            lines.push_back(std::move(entry));
        }
    }
}

// Reads the file under its lock, lets change edit its lines and writes them back.
template <typename Change>
bool RewriteIni(const std::filesystem::path& file, const Change& change) {
    // Resolved once, so that lock, reading and commit all mean the same path.
    const std::filesystem::path resolved = ResolvePath(file);
    // Must come before the read and lasts until after the commit. Otherwise two writers could
    // start from the same lines and the later commit would lose the earlier change.
    IniLock lock(resolved);
    std::vector<IniLine> lines = ReadIni(resolved);
    change(lines);
    TTextWriter writer;
    for (const auto& line : lines) writer.Add(line.text);
    std::error_code ec;
    return writer.Commit(resolved, ec);
}

}  // namespace

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::filesystem::path& file) {
    // A line break would turn one entry into several lines at the next read.
    if (!section || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
    return RewriteIni(file, [&](std::vector<IniLine>& lines) { ApplyChange(lines, section, key, value); });
}

bool WritePrivateProfileChanges(const std::vector<TIniChange>& changes, const std::filesystem::path& file) {
    const auto breaks = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    // The whole batch is checked before the file is touched, so one bad change stops all of them.
    for (const TIniChange& change : changes)
        if (breaks(change.Section) || breaks(change.Key) || (change.Value && breaks(*change.Value))) return false;
    return RewriteIni(file, [&](std::vector<IniLine>& lines) {
        // Each change sees the result of those before it, so the last value set for a key wins.
        // The key passed is never null, so a batch cannot delete a whole section.
        for (const TIniChange& change : changes)
            ApplyChange(lines, change.Section.c_str(), change.Key.c_str(),
                        change.Value ? change.Value->c_str() : nullptr);
    });
}
