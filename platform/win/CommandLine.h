#pragma once
// Windows command lines split into arguments by the rules Windows programs use: blanks and tabs
// separate; double quotes group; 2n backslashes before a quote give n and the quote groups,
// 2n+1 give n and a literal quote; "" inside quotes is a literal quote; other backslashes stay.
#include <string>
#include <string_view>
#include <vector>

// A whole command line: the program name first, which ends at the next blank, or at the closing
// quote when it starts with one (what follows begins the next argument), and takes backslashes
// as they are.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// What follows the program name, blanks before it taken off.
std::string_view CommandTail(std::string_view commandLine);

// Arguments only (a command tail), every one by the argument rules.
std::vector<std::string> SplitCommandArguments(std::string_view arguments);
