#pragma once
// The player's main window: what plays and where, its transport, its plug-ins' dialogs, and its
// face on the window-message bus as "Apollo - Main Window", which answers the command codes, the
// file to play, the E key (the equalizer window) and WM_CLOSE. Its volume and equalizer gains
// live in the section "Apollo" of the player's INI file.
#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "apollo/EqualizerWindow.h"
#include "apollo/Player.h"
#include "apollo/PluginHost.h"
#include "platform/win/Messages.h"

class QLabel;
class QMenu;
class QPushButton;
class QTimer;

class TMainWindow : public QMainWindow {
public:
    // Registers on the bus, then loads the plug-ins beside program, which get this window.
    TMainWindow(TPluginHost& plugins, const std::filesystem::path& program);
    ~TMainWindow() override;

    HWND Handle() const { return handle_; }
    // Shows the window as a started program was asked to (SORVEK_SHOWCMD).
    void ShowAtStart(int showCommand);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnMessage(TMessage& message);
    // The answer to the command message.
    LRESULT Command(WPARAM code, LPARAM argument);
    void BuildMenus();
    void FillPluginMenu();
    void OpenFile();
    void Refresh();
    void LoadSettings();
    void SaveSettings() const;

    TPluginHost& plugins_;
    std::filesystem::path iniFile_;
    HWND handle_;
    TPlayer player_;
    TEqualizerWindow equalizer_;
    QLabel* title_ = nullptr;
    QLabel* time_ = nullptr;
    QPushButton* pause_ = nullptr;
    QMenu* pluginMenu_ = nullptr;
    QTimer* timer_ = nullptr;
};

// "m:ss", or "h:mm:ss" from an hour on.
QString TimeText(uint32_t ms);
