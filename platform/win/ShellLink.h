#pragma once
// Shortcuts that start a program: desktop entries (".desktop" files) whose Exec line is quoted
// by the Desktop Entry rules, so every argument reaches the program unchanged.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

inline constexpr char kShortcutExtension[] = ".desktop";

class TShellLink {
public:
    void SetPath(std::string program) { program_ = std::move(program); }
    // A Windows command tail, split into the program's arguments.
    void SetArguments(std::string arguments) { arguments_ = std::move(arguments); }
    void SetDescription(std::string description) { description_ = std::move(description); }
    void SetWorkingDirectory(std::string folder) { workingFolder_ = std::move(folder); }
    // The picture file the desktop shows for the shortcut.
    void SetIconLocation(std::string icon) { icon_ = std::move(icon); }

    // The desktop entry's text.
    std::string Contents() const;
    // Writes the entry (by temporary file and rename), executable as desktops want it. The
    // folder must exist. False with ec set when it cannot be written.
    bool Save(const std::filesystem::path& file, std::error_code& ec) const;

private:
    std::string program_;
    std::string arguments_;
    std::string description_;
    std::string workingFolder_;
    std::string icon_;
};

// One argument of an Exec line, quoted where the Desktop Entry rules want it, before the
// escapes of a string value.
std::string QuoteExecArgument(std::string_view argument);
// A string value of a desktop entry with its escapes (\\, \n, \t, \r).
std::string EscapeDesktopString(std::string_view text);
