#pragma once
// Numbered list lines: "7. Yesterday".
#include <cstdint>
#include <string>
#include <string_view>

std::string NumberedText(std::string_view text, int64_t number);

// The text without its number: everything up to and including the first "." and the one
// character after it goes (a text without "." loses its first character).
std::string StripNumber(std::string_view text);
