/*
 * Builds the welcome dialog; the constructor leaves the global pointer alone, the destructor
 * clears it.
 */
#include "windows/OtherWindows.h"

#include "windows/FormParts.h"

TWelcome* Welcome = nullptr;

TWelcome::TWelcome() : TForm("TWelcome") {
    SetName("Welcome");
    SetBorderStyle(bsDialog);
    SetCaption("Welcome");
    SetBounds(0, 0, 420, 320);
}

TWelcome::~TWelcome() {
    if (Welcome == this) Welcome = nullptr;
}
