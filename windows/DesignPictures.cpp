#include "windows/DesignPictures.h"

#include <QImage>
#include <QPixmap>
#include <QString>
#include <mutex>

// The resource's registration lives in a static library, so it is pulled in by name.
static void RegisterDesignResource() { Q_INIT_RESOURCE(design); }

TBitmap DesignPicture(std::string_view name) {
    static std::once_flag registered;
    std::call_once(registered, RegisterDesignResource);
    const QString path = ":/design/" + QString::fromUtf8(name.data(), qsizetype(name.size())) + ".png";
    return TBitmap(QImage(path));
}

QIcon ProgramIcon() { return QIcon(QPixmap::fromImage(DesignPicture("Sorvek").Image())); }
