/*
 * Turns a location number into a folder, builds the shortcut's path from it and the target's name,
 * and saves the link there. Failure is told by an empty string all the way through: an empty
 * folder path ends the work early, and a failed save gives the same answer.
 */
#include "windows/IconCreater.h"

#include <filesystem>
#include <optional>

#include "platform/win/FileSystem.h"
#include "platform/win/ShellFolders.h"
#include "platform/win/ShellLink.h"

namespace fs = std::filesystem;

namespace {

// Names match exactly, case included.
std::optional<TShellFolder> ShellFolderNamed(const std::string& name) {
    if (name == "Desktop") return TShellFolder::Desktop;
    if (name == "SendTo") return TShellFolder::SendTo;
    if (name == "Start Menu") return TShellFolder::StartMenu;
    if (name == "Programs") return TShellFolder::Programs;
    return std::nullopt;
}

// An unknown number gives an empty path, and so does slGivenFolder with an empty SubFolder.
fs::path LocationFolder(uint8_t location, const std::string& subFolder) {
    switch (location) {
    case slDesktop: return ShellFolderPath(TShellFolder::Desktop);
    case slQuickLaunch: return ShellFolderPath(TShellFolder::QuickLaunch);
    case slSendTo: return ShellFolderPath(TShellFolder::SendTo);
    case slStartMenu: return ShellFolderPath(TShellFolder::StartMenu);
    case slGivenFolder: return subFolder;
    default: return {};
    }
}

}  // namespace

std::string CreateShortcut(const std::string& Target, uint8_t Location, const std::string& SubFolder,
                           const std::string& WorkingFolder, const std::string& Arguments,
                           const std::string& Description, const std::string& IconFile) {
    const fs::path folder = LocationFolder(Location, SubFolder);
    if (folder.empty()) return "";
    const std::string name = ChangeFileExt(ExtractFileName(Target), kShortcutExtension);
    // For slGivenFolder the folder already is SubFolder; joining it again would turn a relative
    // "a" into "a/a".
    const fs::path file = !SubFolder.empty() && Location != slGivenFolder ? folder / SubFolder / name : folder / name;
    TShellLink link;
    link.SetPath(Target);
    link.SetArguments(Arguments);
    link.SetDescription(Description);
    link.SetWorkingDirectory(WorkingFolder.empty() ? ExtractFilePath(Target) : WorkingFolder);
    link.SetIconLocation(IconFile);
    std::error_code ec;
    // The error code is dropped, so the caller learns only that saving failed.
    return link.Save(file, ec) ? file.string() : "";
}

std::string GetShellFolder(const std::string& Name) {
    const std::optional<TShellFolder> folder = ShellFolderNamed(Name);
    const fs::path path = folder ? ShellFolderPath(*folder) : fs::path();
    // An empty path stays empty, since adding the slash would make it the root folder.
    return path.empty() ? "" : path.string() + "/";
}

// Unlike GetShellFolder, this gives no slash at the end.
std::string GetProgramsFolder() { return ShellFolderPath(TShellFolder::Programs).string(); }
