/*
 * Adds and removes the number before a line's text; after the dot a whole UTF-8 character is
 * skipped, not one byte.
 */
#include "windows/NumberedText.h"

#include "platform/win/CodePage.h"

std::string NumberedText(std::string_view text, int64_t number) {
    std::string line = std::to_string(number);
    line += ". ";
    line += text;
    return line;
}

std::string StripNumber(std::string_view text) {
    size_t dot = text.find('.');
    size_t pos = dot == std::string_view::npos ? 0 : dot + 1;
    if (pos < text.size()) Utf8Next(text, pos);
    return std::string(text.substr(pos));
}
