#pragma once
// The pictures the forms are designed with (frame, header stripes, tabs, the hidden pictures of
// the list bars and list boxes), compiled into the program by name.
#include <QIcon>
#include <string_view>

#include "platform/vcl/Graphics.h"

// The design picture of that name, or an empty one when there is none.
TBitmap DesignPicture(std::string_view name);

// The program's icon, for its windows and the tray.
QIcon ProgramIcon();
