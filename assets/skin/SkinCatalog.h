#pragma once
// Every picture of the default skin: the JPEG files of the skin folder, loaded by the windows at
// creation, and the pictures the forms are designed with, kept losslessly in the program.
#include <QImage>
#include <string>
#include <vector>

namespace skin {

struct TSkinFile {
    std::string Name;  // below the skin folder ("play/play1.jpg"), or a component's name
    QImage Image;
};

// The skin folder's files, sub-folders and names spelt as the windows load them.
std::vector<TSkinFile> SkinFolderPictures();

// The design-time pictures by component name: frame, header stripes and captions, the tab
// strip and tabs, the hidden pictures of the list bars and list boxes, the mini window's bar.
std::vector<TSkinFile> DesignPictures();

// The program's icon (windows, tray and shortcuts), square, on a transparent ground.
inline constexpr int kProgramIconSize = 256;
QImage ProgramIcon(int size);

}  // namespace skin
