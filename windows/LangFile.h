#pragma once
// Language files: plain UTF-8 text, one entry a line, entry k on line k. A line ends at LF (CR LF
// or a lone LF); its entry is the text up to the first CR or LF, without its leading blanks and
// control characters (trailing blanks stay). The character 26 ends the text, and a byte-order
// mark at the start is dropped.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The entries from index 1; index 0 stays empty. It holds some empty entries past the last line.
using TmasRab = std::vector<std::string>;

// A language file that cannot be opened.
class ELangFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads entries 1..count of a file (through ResolvePath), and no more of it than their lines;
// raises ELangFileError when it cannot be opened.
TmasRab ReadLangLines(const std::filesystem::path& fileName, size_t count);
// Entries 1..count of text held in memory.
TmasRab SplitLangLines(std::string_view text, size_t count);
// Entry k of the lines; an empty text past their end.
const std::string& LangEntry(const TmasRab& lines, size_t k);
