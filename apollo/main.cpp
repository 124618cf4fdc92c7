// apollo: a small audio player that hosts input plug-ins and is driven through the window-message
// bus. Plug-ins come from the "Plug-ins" folder beside the program; its INI file is the program's
// path with ".ini".
#include <QApplication>
#include <clocale>

#include "apollo/MainWindow.h"
#include "apollo/PluginHost.h"
#include "platform/cdrom/CdDrives.h"
#include "platform/win/BusDelivery.h"
#include "platform/win/Shell.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    application.setApplicationName("Apollo");
    InstallBusDelivery();
    InstallCdDrives();
    TPluginHost plugins;
    int exitCode = 0;
    {
        TMainWindow window(plugins, ProgramFile());
        window.ShowAtStart(StartupShowCommand());
        exitCode = application.exec();
    }
    return exitCode;
}
