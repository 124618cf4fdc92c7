// The default skin's generator, run at build time:
//   skin-generator OUTPUT
// writes OUTPUT/Pictures/... (the JPEG files of the skin folder) and OUTPUT/design/NAME.png with
// OUTPUT/design.qrc (the forms' design-time pictures, compiled into the player), and
// OUTPUT/Sorvek.png, the program's icon for the start folder.
#include <QGuiApplication>
#include <QTextStream>
#include <QFile>
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/skin/JpegFile.h"
#include "assets/skin/SkinCatalog.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJpegQuality = 95;

bool WriteSkinFolder(const fs::path& pictures) {
    for (const skin::TSkinFile& file : skin::SkinFolderPictures()) {
        const fs::path target = pictures / file.Name;
        fs::create_directories(target.parent_path());
        std::string error;
        if (!WriteJpegFile(file.Image, target.string(), kJpegQuality, error)) {
            std::fprintf(stderr, "skin-generator: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

bool WriteDesignPictures(const fs::path& output) {
    const fs::path design = output / "design";
    fs::create_directories(design);
    QFile qrc(QString::fromStdString((output / "design.qrc").string()));
    if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream list(&qrc);
    list << "<RCC>\n  <qresource prefix=\"/design\">\n";
    for (const skin::TSkinFile& file : skin::DesignPictures()) {
        const std::string name = file.Name + ".png";
        if (!file.Image.save(QString::fromStdString((design / name).string()), "PNG")) {
            std::fprintf(stderr, "skin-generator: cannot write %s\n", name.c_str());
            return false;
        }
        list << "    <file alias=\"" << QString::fromStdString(name) << "\">design/" << QString::fromStdString(name)
             << "</file>\n";
    }
    list << "  </qresource>\n</RCC>\n";
    return list.status() == QTextStream::Ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin-generator OUTPUT\n");
        return 2;
    }
    QGuiApplication app(argc, argv);  // fonts for the captions
    const fs::path output = argv[1];
    fs::remove_all(output / "Pictures");
    const bool icon = skin::ProgramIcon(skin::kProgramIconSize).save(QString::fromStdString((output / "Sorvek.png").string()), "PNG");
    return WriteSkinFolder(output / "Pictures") && WriteDesignPictures(output) && icon ? 0 : 1;
}
