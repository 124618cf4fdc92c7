/*
 * Cuts a Windows command line into arguments with a cursor, pos, that each helper moves past what
 * it has read. The program name follows simpler quoting rules and is read first by its own
 * function; SplitFrom then alternates between skipping blanks and reading one argument.
 */
#include "platform/win/CommandLine.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view text, size_t& pos) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

// Needs pos on an existing character. Without a closing quote the name runs to the end of the
// text.
std::string ReadProgramName(std::string_view text, size_t& pos) {
    if (text[pos] == '"') {
        size_t close = std::min(text.find('"', pos + 1), text.size());
        std::string name(text.substr(pos + 1, close - pos - 1));
        pos = std::min(close + 1, text.size());
        return name;
    }
    size_t end = std::min(text.find_first_of(" \t", pos), text.size());
    std::string name(text.substr(pos, end - pos));
    pos = end;
    return name;
}

// Starts on a non-blank character, so it always consumes something and SplitFrom can't stall.
// Quotes may open and close within one argument, and an empty pair alone gives an empty argument.
std::string ReadArgument(std::string_view text, size_t& pos) {
    std::string argument;
    bool quoted = false;
    while (pos < text.size() && (quoted || !IsBlank(text[pos]))) {
        size_t backslashes = 0;
        while (pos < text.size() && text[pos] == '\\') {
            ++backslashes;
            ++pos;
        }
        if (pos < text.size() && text[pos] == '"') {
            // Three backslashes and a quote give 3 / 2 = 1 backslash and, 3 being odd, a literal
            // quote.
            argument.append(backslashes / 2, '\\');
            if (backslashes % 2 == 1) {
                argument += '"';
            } else if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
                argument += '"';
                // Skips the first quote of the pair; the shared step below skips the second, and
                // quoted stays on.
                ++pos;
            } else {
                quoted = !quoted;
            }
            ++pos;
        } else {
            argument.append(backslashes, '\\');
            // Tested again because the backslashes may have ended at a blank or at the end.
            if (pos < text.size() && (quoted || !IsBlank(text[pos]))) argument += text[pos++];
        }
    }
    return argument;
}

std::vector<std::string> SplitFrom(std::string_view text, size_t pos, std::vector<std::string> arguments) {
    for (SkipBlanks(text, pos); pos < text.size(); SkipBlanks(text, pos))
        arguments.push_back(ReadArgument(text, pos));
    return arguments;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    size_t pos = 0;
    SkipBlanks(commandLine, pos);
    if (pos == commandLine.size()) return {};
    std::vector<std::string> arguments{ReadProgramName(commandLine, pos)};
    return SplitFrom(commandLine, pos, std::move(arguments));
}

std::string_view CommandTail(std::string_view commandLine) {
    size_t pos = 0;
    SkipBlanks(commandLine, pos);
    // Called only to move pos.
    if (pos < commandLine.size()) ReadProgramName(commandLine, pos);
    SkipBlanks(commandLine, pos);
    return commandLine.substr(pos);
}

std::vector<std::string> SplitCommandArguments(std::string_view arguments) {
    return SplitFrom(arguments, 0, {});
}
