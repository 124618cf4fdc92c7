#include "platform/win/ShellLink.h"

#include <sys/stat.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/CommandLine.h"

namespace {

constexpr std::string_view kReservedCharacters = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view kEscapedInQuotes = "\"`$\\";

// A field code starts with "%"; a literal one is written twice.
std::string DoublePercents(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

void AddLine(std::string& text, std::string_view key, std::string_view value) {
    text.append(key).append("=").append(value).append("\n");
}

}  // namespace

// An empty argument becomes "" so that it is not lost; 50% needs no quotes and becomes 50%%.
std::string QuoteExecArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(kReservedCharacters) == std::string_view::npos)
        return DoublePercents(argument);
    std::string quoted = "\"";
    for (char c : argument) {
        if (kEscapedInQuotes.find(c) != std::string_view::npos) quoted += '\\';
        quoted += c;
        if (c == '%') quoted += '%';
    }
    return quoted + "\"";
}

std::string EscapeDesktopString(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string TShellLink::Contents() const {
    std::string exec = QuoteExecArgument(program_);
    for (const std::string& argument : SplitCommandArguments(arguments_)) exec += " " + QuoteExecArgument(argument);
    std::string name = description_.empty() ? std::filesystem::path(program_).stem().string() : description_;

    std::string text = "[Desktop Entry]\n";
    AddLine(text, "Type", "Application");
    AddLine(text, "Name", EscapeDesktopString(name));
    if (!description_.empty()) AddLine(text, "Comment", EscapeDesktopString(description_));
    AddLine(text, "Exec", EscapeDesktopString(exec));
    if (!workingFolder_.empty()) AddLine(text, "Path", EscapeDesktopString(workingFolder_));
    if (!icon_.empty()) AddLine(text, "Icon", EscapeDesktopString(icon_));
    AddLine(text, "Terminal", "false");
    return text;
}

bool TShellLink::Save(const std::filesystem::path& file, std::error_code& ec) const {
    if (!ReplaceFileContents(file, Contents(), ec)) return false;
    // Runs after the replacement, so when it fails Save answers false although the new entry is
    // already in place.
    if (::chmod(file.c_str(), 0755) != 0) ec.assign(errno, std::generic_category());
    return !ec;
}
