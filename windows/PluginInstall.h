#pragma once
// The CD plug-in copied into the external player's "Plug-ins" folder: the player is ended, the
// file copied from the start folder's "ForApollo", and the player started again, hidden.
#include <filesystem>
#include <string>

#include "platform/win/Messages.h"

inline constexpr char kPluginFileName[] = "Tarnwell.so";
inline constexpr char kPluginSourceFolder[] = "ForApollo";

// The external player as the install reaches it: over the window-message bus.
class TPlayerBus {
public:
    virtual ~TPlayerBus() = default;
    virtual HWND FindPlayer();
    virtual LRESULT Send(HWND window, WPARAM code, LPARAM argument);
    virtual bool Post(HWND window, uint32_t msg);
    virtual bool Start(const std::filesystem::path& program, int showCommand);
    virtual bool Show(HWND window, int showCommand);
};

enum class TPluginInstall {
    Present,      // the plug-in is in place: nothing done
    NotPossible,  // no player program, no plug-in file or no Plug-ins folder: nothing done
    PlayerStayed, // the running player did not end in time: nothing copied
    Installed,    // copied, and the player started again (hidden once its window came)
    CopyFailed,   // not copied, the player started again all the same; the next try repeats it
};

// Installs the plug-in into the folder of the player program playerPath when it is missing or
// differs from the start folder's copy (a cut or older file).
TPluginInstall InstallPlayerPlugin(const std::string& playerPath, const std::filesystem::path& startFolder,
                                   TPlayerBus& bus);
