/*
 * Puts the player's controls in a window and answers the same requests from the message bus.
 * Transport buttons, opened files and bus commands act on player_ directly and then call Refresh,
 * which rebuilds the labels from the player's state; a timer does so too, as the position moves on
 * by itself. Settings are read from the INI file in the constructor and written in the destructor,
 * while the player still exists. Plug-ins are loaded after the handle is on the bus, since they
 * receive that handle.
 */
#include "apollo/MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/FileSystem.h"
#include "platform/win/IniFile.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"

namespace {

constexpr char kSection[] = "Apollo";

QString StateText(uint8_t state) {
    switch (state) {
    case kPlaying: return "Playing";
    case kPaused: return "Paused";
    default: return "Stopped";
    }
}

}  // namespace

// Whole seconds, rounded down: 125999 gives "2:05" and 3725000 gives "1:02:05".
QString TimeText(uint32_t ms) {
    const uint32_t seconds = ms / 1000;
    if (seconds >= 3600)
        return QString::asprintf("%u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return QString::asprintf("%u:%02u", seconds / 60, seconds % 60);
}

TMainWindow::TMainWindow(TPluginHost& plugins, const std::filesystem::path& program)
    : plugins_(plugins),
      iniFile_(ChangeFileExt(program.string(), kApolloIniExtension)),
      handle_(AllocateWindowHandle()),
      player_(plugins, [this] { Refresh(); }),
      equalizer_(player_) {
    setWindowTitle("Apollo");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    title_ = new QLabel(central);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    title_->setFont(bold);
    setMinimumWidth(360);
    time_ = new QLabel(central);
    auto* buttons = new QHBoxLayout;
    pause_ = new QPushButton("Pause", central);
    auto* stop = new QPushButton("Stop", central);
    buttons->addWidget(pause_);
    buttons->addWidget(stop);
    buttons->addStretch();
    layout->addWidget(title_);
    layout->addWidget(time_);
    layout->addLayout(buttons);
    setCentralWidget(central);
    connect(pause_, &QPushButton::clicked, this, [this] {
        player_.TogglePause();
        Refresh();
    });
    connect(stop, &QPushButton::clicked, this, [this] {
        player_.Stop();
        Refresh();
    });
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
    timer_->start(200);

    // Before the window is on the bus, so that a volume command from there isn't overwritten by
    // the stored value.
    LoadSettings();
    RegisterWindow(handle_, kApolloMainWindowClass, "Apollo", [this](TMessage& message) { OnMessage(message); });
    SetWindowCommandHandler(handle_, {[this](int showCommand) { ApplyShowCommand(*this, showCommand); },
                                      [this](bool topmost) {
                                          // Changing the flag hides the window, so it is shown
                                          // again only if it was visible; a hidden player stays
                                          // hidden.
                                          const bool shown = isVisible();
                                          setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
                                          if (shown) show();
                                      }});
    plugins_.LoadFolder(program.parent_path() / kApolloPluginFolder, handle_);
    // After LoadFolder, because the plug-in menu is filled from the loaded list.
    BuildMenus();
    Refresh();
}

TMainWindow::~TMainWindow() {
    UnregisterWindow(handle_);
    // The members are destroyed after this body, so the volume and gains can still be read.
    SaveSettings();
}

void TMainWindow::ShowAtStart(int showCommand) {
    if (showCommand == SW_HIDE) return;
    ApplyShowCommand(*this, showCommand);
}

// The main window's close ends the player, also while it is hidden.
void TMainWindow::closeEvent(QCloseEvent* event) {
    // The equalizer has no parent widget, so closing the main window would leave it open.
    equalizer_.close();
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

// Only the state and position queries carry an answer; the other codes, unknown ones included,
// give 0.
LRESULT TMainWindow::Command(WPARAM code, LPARAM argument) {
    LRESULT answer = 0;
    switch (code) {
    case kApolloGetState: answer = player_.State(); break;
    case kApolloGetPosition: answer = player_.PositionMs(); break;
    case kApolloStop: case kApolloFinish: player_.Stop(); break;
    case kApolloPauseResume: player_.TogglePause(); break;
    // A negative position becomes 0 here, since the cast would turn -1 into 4294967295.
    case kApolloSeek: player_.Seek(static_cast<uint32_t>(std::max<LPARAM>(argument, 0))); break;
    case kApolloSetVolume: player_.SetVolume(argument); break;
    default: break;
    }
    Refresh();
    return answer;
}

void TMainWindow::OnMessage(TMessage& message) {
    switch (message.Msg) {
    case WM_APOLLO_COMMAND: message.Result = Command(message.WParam, message.LParam); break;
    case WM_COPYDATA:
        if (message.LParam == static_cast<LPARAM>(kApolloPlayFileDataKind)) {
            // The text ends at the first NUL; without one find gives npos and the whole data is
            // the name.
            const std::string file = message.Data.substr(0, message.Data.find('\0'));
            message.Result = player_.Play(file) ? 1 : 0;
            Refresh();
        }
        break;
    case WM_KEYDOWN:
        if ((message.WParam & 0xFF) == (VkKeyScan(kApolloOpenEqualizerKey) & 0xFF)) equalizer_.Open();
        break;
    case WM_CLOSE: close(); break;
    default: break;
    }
}

void TMainWindow::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction("&Open...", this, [this] { OpenFile(); });
    file->addSeparator();
    file->addAction("E&xit", this, [this] { close(); });
    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(kApolloEqualizerTitle, this, [this] { equalizer_.Open(); });
    pluginMenu_ = menuBar()->addMenu("&Plug-ins");
    connect(pluginMenu_, &QMenu::aboutToShow, this, [this] { FillPluginMenu(); });
    FillPluginMenu();
}

// Each plug-in's Configure and About, and the Info Box of the track it plays.
void TMainWindow::FillPluginMenu() {
    // Rebuilt each time the menu opens, because which Info Box is enabled depends on the track of
    // that moment.
    pluginMenu_->clear();
    if (plugins_.Plugins().empty()) pluginMenu_->addAction("(none)")->setEnabled(false);
    for (const TLoadedPlugin& plugin : plugins_.Plugins()) {
        QMenu* menu = pluginMenu_->addMenu(QString::fromStdString(plugin.description));
        TInputPlugin* object = plugin.object;
        menu->addAction("&Configure...", this, [object] { object->Entries()->Configure(object); });
        menu->addAction("&About...", this, [object] { object->Entries()->About(object); });
        QAction* info = menu->addAction("&Info Box...", this, [this, object] {
            object->Entries()->InfoBox(object, player_.Track().file.c_str());
        });
        // With nothing playing, or a track of the audio core, the track's plugin is null and the
        // entry is disabled for all.
        info->setEnabled(player_.Track().plugin == object);
    }
}

void TMainWindow::OpenFile() {
    const QString file = QFileDialog::getOpenFileName(this, "Open");
    if (file.isEmpty()) return;
    // A file that can't be played leaves no track, which Refresh shows as "Nothing plays".
    player_.Play(file.toStdString());
    Refresh();
}

void TMainWindow::Refresh() {
    const TTrack& track = player_.Track();
    title_->setText(track.file.empty() ? "Nothing plays" : QString::fromStdString(track.title));
    QString time = StateText(player_.State());
    if (!track.file.empty()) {
        time += "  " + TimeText(player_.PositionMs());
        // Only plug-in tracks get a length, and 0 means unknown; then the position stands alone.
        if (track.lengthMs > 0) time += " / " + TimeText(static_cast<uint32_t>(track.lengthMs));
    }
    time_->setText(time);
    pause_->setText(player_.State() == kPaused ? "Resume" : "Pause");
    setWindowTitle(track.file.empty() ? "Apollo" : QString::fromStdString(track.title) + " - Apollo");
}

void TMainWindow::LoadSettings() {
    player_.SetVolume(GetPrivateProfileInt(kSection, "Volume", static_cast<int32_t>(kMaxVolume), iniFile_));
    std::array<int, kEqualizerBands> gains{};
    // Keys run from Band1 to Band8 for the indexes 0 to 7; a missing key gives 0 dB.
    for (int band = 0; band < kEqualizerBands; ++band)
        gains[band] = GetPrivateProfileInt(kSection, ("Band" + std::to_string(band + 1)).c_str(), 0, iniFile_);
    // The player clamps the gains, so the sliders are refreshed from it and not from the file.
    player_.SetEqualizer(gains);
    equalizer_.Refresh();
}

// Writes the same keys that LoadSettings reads, with the values already clamped by the player.
void TMainWindow::SaveSettings() const {
    WritePrivateProfileString(kSection, "Volume", std::to_string(player_.Volume()).c_str(), iniFile_);
    for (int band = 0; band < kEqualizerBands; ++band)
        WritePrivateProfileString(kSection, ("Band" + std::to_string(band + 1)).c_str(),
                                  std::to_string(player_.Equalizer()[band]).c_str(), iniFile_);
}
