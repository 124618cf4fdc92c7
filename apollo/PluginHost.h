#pragma once
// The input plug-ins of the player: every shared object in its "Plug-ins" folder that exports
// Apollo_GetInputModule2. Plug-ins stay loaded until the program ends; their objects are
// released when the host goes. Every entry is called on the GUI thread.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "plugin/InputPluginUnit.h"

struct TLoadedPlugin {
    std::filesystem::path file;
    TInputPlugin* object = nullptr;
    std::string description;
};

class TPluginHost {
public:
    TPluginHost() = default;
    ~TPluginHost();
    TPluginHost(const TPluginHost&) = delete;
    TPluginHost& operator=(const TPluginHost&) = delete;

    // Loads the plug-ins of folder (in name order) for the player window; those that fail to
    // load are reported on standard error and left out.
    void LoadFolder(const std::filesystem::path& folder, HWND window);

    const std::vector<TLoadedPlugin>& Plugins() const { return plugins_; }
    // The first plug-in that claims the file, or null.
    TInputPlugin* Claimant(const std::string& file) const;

private:
    std::vector<TLoadedPlugin> plugins_;
};
