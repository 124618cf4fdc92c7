/*
 * Loads shared objects from a folder, makes one plug-in object from each that offers the entry
 * point, and lets those objects claim files; the destructor releases the objects but leaves the
 * libraries loaded.
 */
#include "apollo/PluginHost.h"

#include <algorithm>
#include <cstdio>

#include "platform/win/Library.h"

namespace {

using TGetInputModule = TInputPlugin* (*)(uint32_t unused, HWND window);

}  // namespace

TPluginHost::~TPluginHost() {
    for (auto& plugin : plugins_) plugin.object->Entries()->Release(plugin.object);
}

void TPluginHost::LoadFolder(const std::filesystem::path& folder, HWND window) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // With error given, a missing folder yields an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".so" && entry.is_regular_file(error)) files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the order in which Claimant asks the plug-ins
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        HMODULE library = LoadLibrary(file.c_str());
        auto make = reinterpret_cast<TGetInputModule>(GetProcAddress(library, "Apollo_GetInputModule2"));
        TInputPlugin* object = make ? make(0, window) : nullptr;
        if (!object) {
            std::fprintf(stderr, "apollo: %s is no input plug-in\n", file.c_str());
            if (library) FreeLibrary(library);
            continue;
        }
        const char* description = object->Entries()->GetDescription(object);
        // A plug-in without a description is listed under its file name.
        plugins_.push_back({file, object, description ? description : file.filename().string()});
    }
}

TInputPlugin* TPluginHost::Claimant(const std::string& file) const {
    for (const auto& plugin : plugins_)
        if (plugin.object->Entries()->IsOurFile(plugin.object, file.c_str()) == kPluginTrue) return plugin.object;
    return nullptr;
}
