/*
 * Finds a picture compiled into the program by its exact name and wraps its pixels as a bitmap.
 * Pixels take 4 bytes and rows have no padding, so a picture 10 wide has rows of 40 bytes.
 */
#include "windows/DesignPictures.h"

#include <QImage>
#include <QPixmap>
#include <algorithm>

#include "assets/skin/DesignPixels.h"

TBitmap DesignPicture(std::string_view name) {
    const TDesignPixels* end = kDesignPixels + kDesignPixelsCount;
    const TDesignPixels* picture =
        std::find_if(kDesignPixels, end, [name](const TDesignPixels& p) { return p.Name == name; });
    // An unknown name has to leave here, before the end pointer is read as a picture.
    if (picture == end) return TBitmap(QImage());
    // Read-only pixels of the program: the picture copies them when it is changed.
    return TBitmap(QImage(reinterpret_cast<const uchar*>(picture->Pixels), picture->Width, picture->Height,
                          picture->Width * 4, QImage::Format_ARGB32_Premultiplied));
}

QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(DesignPicture("Sorvek").Image())); }
