// The default skin's generator, run at build time:
//   skin-generator OUTPUT
// writes OUTPUT/Pictures/... (the JPEG files of the skin folder), OUTPUT/design_pictures.cpp (the
// forms' design-time pictures, compiled into the player) and OUTPUT/Sorvek.png, the program's
// icon for the start folder.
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
        // A catalogue name may contain subfolders, so the parent is made for each file; folders
        // that already exist are left as they are. The first failed write ends the run, with the
        // earlier pictures still on disk.
        fs::create_directories(target.parent_path());
        std::string error;
        if (!WriteJpegFile(file.Image, target.string(), kJpegQuality, error)) {
            std::fprintf(stderr, "skin-generator: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// One array of pixels a picture, premultiplied ARGB32 as the form layer keeps pictures, rounded
// through 8-bit unpremultiplied ARGB32 as a lossless picture file holds them.
void WritePixels(QTextStream& source, const std::string& array, const QImage& image) {
    const QImage pixels =
        image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    source << "alignas(16) const uint32_t " << QString::fromStdString(array) << "[] = {";
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (x % 8 == 0) source << "\n   ";
            source << " 0x" << QString::number(row[x], 16).rightJustified(8, '0') << ",";
        }
    }
    source << "\n};\n";
}

bool WriteDesignPictures(const fs::path& output) {
    QFile file(QString::fromStdString((output / "design_pictures.cpp").string()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream source(&file);
    source << "// Written by the skin generator.\n#include \"assets/skin/DesignPixels.h\"\n\nnamespace {\n\n";
    const std::vector<skin::TSkinFile> pictures = skin::DesignPictures();
    for (size_t k = 0; k < pictures.size(); ++k) WritePixels(source, "kPicture" + std::to_string(k), pictures[k].Image);
    source << "\n}  // namespace\n\nconst TDesignPixels kDesignPixels[] = {\n";
    for (size_t k = 0; k < pictures.size(); ++k)
        source << "    {\"" << QString::fromStdString(pictures[k].Name) << "\", " << pictures[k].Image.width() << ", "
               << pictures[k].Image.height() << ", kPicture" << k << "},\n";
    source << "};\nconst size_t kDesignPixelsCount = " << pictures.size() << ";\n";
    return source.status() == QTextStream::Ok;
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
