/*
 * Hands message boxes to the functions installed with SetMessageBoxShower, or prints them to
 * standard error where none is set. Show returns an answer to the caller, while Post returns none.
 */
#include "platform/win/MessageBox.h"

#include <cstdio>
#include <iterator>
#include <mutex>

namespace {

std::mutex& ShowerMutex() {
    static std::mutex mutex;
    return mutex;
}

TMessageBoxShower& Shower() {
    static TMessageBoxShower shower;
    return shower;
}

// Returns a copy, so the shower runs with the mutex released and may itself show a box or install
// another shower.
TMessageBoxShower CurrentShower() {
    std::lock_guard lock(ShowerMutex());
    return Shower();
}

// Answers IDOK whatever buttons were asked for.
int PrintToStandardError(const std::string& text, const std::string& caption) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return IDOK;
}

}  // namespace

int MessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
    TMessageBoxShower shower = CurrentShower();
    if (!shower.Show) return PrintToStandardError(text, caption);
    return shower.Show(owner, text, caption, flags);
}

void PostMessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
    TMessageBoxShower shower = CurrentShower();
    if (!shower.Post) {
        PrintToStandardError(text, caption);
        return;
    }
    shower.Post(owner, text, caption, flags);
}

void SetMessageBoxShower(TMessageBoxShower shower) {
    std::lock_guard lock(ShowerMutex());
    Shower() = std::move(shower);
}

int DefaultMessageBoxAnswer(uint32_t flags) {
    // Rows follow the MB_ type and columns the default button; short rows repeat their last
    // button. MB_YESNO (4) with MB_DEFBUTTON2 (0x100) is row 4, column 1: IDNO.
    static constexpr int kButtons[][3] = {
        {IDOK, IDOK, IDOK},           {IDOK, IDCANCEL, IDCANCEL},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL},      {IDYES, IDNO, IDNO},         {IDRETRY, IDCANCEL, IDCANCEL},
    };
    uint32_t type = flags & MB_TYPEMASK;
    if (type >= std::size(kButtons)) type = 0;
    uint32_t button = (flags & MB_DEFMASK) >> 8;
    if (button > 2) button = 0;
    return kButtons[type][button];
}
