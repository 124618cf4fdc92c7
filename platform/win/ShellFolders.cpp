/*
 * Works out folder paths from environment variables, the home folder and the desktop entry in
 * user-dirs.dirs, without creating anything. SORVEK_SHELL_FOLDERS, when not empty, replaces the
 * desktop and applications lookups but not the Windows directory. Nothing is cached here, so each
 * call reads the environment again.
 */
#include "platform/win/ShellFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

#include "platform/win/TextFile.h"

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // With HOME unset or empty the password database is asked, and the root folder is the last
    // resort.
    const passwd* user = ::getpwuid(::getuid());
    return user && user->pw_dir ? fs::path(user->pw_dir) : fs::path("/");
}

fs::path BaseFolder(const char* variable, const char* fallbackBelowHome) {
    std::string folder = Environment(variable);
    // An empty or relative value counts as unset.
    return fs::path(folder).is_absolute() ? fs::path(folder) : HomeFolder() / fallbackBelowHome;
}

// The value of XDG_DESKTOP_DIR="..." in user-dirs.dirs: "$HOME/..." or an absolute path.
fs::path ConfiguredDesktop() {
    std::vector<std::string> lines;
    if (!ReadTextLines(BaseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", lines)) return {};
    constexpr std::string_view key = "XDG_DESKTOP_DIR=\"";
    for (const std::string& line : lines) {
        std::string_view text(line);
        if (!text.starts_with(key) || !text.ends_with('"')) continue;
        text = text.substr(key.size(), text.size() - key.size() - 1);
        std::string value;
        for (size_t i = 0; i < text.size(); ++i) {
            // A backslash is dropped and the next character kept as it is, even a quote or another
            // backslash.
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            value += text[i];
        }
        // For "$HOME/Desk" the rest is "/Desk"; relative_path takes its slash off, since joining
        // an absolute path would discard the home folder.
        if (value.starts_with("$HOME")) return HomeFolder() / fs::path(value.substr(5)).relative_path();
        if (fs::path(value).is_absolute()) return value;
    }
    return {};
}

fs::path DesktopFolder() {
    fs::path configured = ConfiguredDesktop();
    return configured.empty() ? HomeFolder() / "Desktop" : configured;
}

fs::path ApplicationsFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share") / "applications"; }

}  // namespace

fs::path ShellFolderPath(TShellFolder folder) {
    std::string standIn = Environment("SORVEK_SHELL_FOLDERS");
    switch (folder) {
    case TShellFolder::Desktop: return standIn.empty() ? DesktopFolder() : fs::path(standIn) / "Desktop";
    case TShellFolder::QuickLaunch:
    case TShellFolder::StartMenu:
    case TShellFolder::Programs: return standIn.empty() ? ApplicationsFolder() : fs::path(standIn) / "applications";
    case TShellFolder::SendTo: break;
    }
    return {};
}

fs::path GetWindowsDirectory() { return BaseFolder("XDG_CONFIG_HOME", ".config") / "sorvek"; }
