// The player program.
#include <filesystem>

#include "library/LibraryCommit.h"
#include "platform/cdrom/CdDrives.h"
#include "platform/vcl/FormHooks.h"
#include "platform/vcl/Forms.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/SessionPower.h"
#include "platform/win/WindowBus.h"
#include "windows/DataFolders.h"
#include "windows/DesignPictures.h"
#include "windows/Main.h"
#include "windows/PlayerStart.h"

int main(int argc, char** argv) {
    // A running player owns the mini window's class: this start ends at once.
    if (!ReserveWindowClass("TMinFrm")) return 0;
    InstallSessionPowerService();
    InstallCdDrives();
    Application.Initialize(argc, argv);
    // After Qt's set-up, which maps its plug-ins: a thread growing its heap meanwhile slows both.
    StartReadingSlotFiles(std::filesystem::current_path());
    InstallBusDelivery();
    ConnectFormsToBus();
    Application.Title = kApplicationTitle;
    Application.Icon = ProgramIcon();
    CreateDataFolders(std::filesystem::current_path());
    FinishLibraryCommits(std::filesystem::current_path());
    CreatePlayerWindows();
    StartPlayer();
    return Application.Run();
}
