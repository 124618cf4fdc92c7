#include "plugin/ErrorBox.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex showerMutex;
TErrorBoxShower shower;

}  // namespace

void ShowTarnwellError(HWND owner, const std::string& text) {
    TErrorBoxShower show;
    {
        std::lock_guard lock(showerMutex);
        show = shower;
    }
    if (show) show(owner, text, kTarnwellErrorCaption);
    else std::fprintf(stderr, "%s: %s\n", kTarnwellErrorCaption, text.c_str());
}

void SetErrorBoxShower(TErrorBoxShower newShower) {
    std::lock_guard lock(showerMutex);
    shower = std::move(newShower);
}
