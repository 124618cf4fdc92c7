/*
 * Keeps a mutex-guarded table of the announced forms and passes their creation, renaming and
 * destruction on to the installed hooks. Each entry point reads or changes the table under the
 * lock but calls the hook only after releasing it, so a hook may announce or install again without
 * deadlocking.
 */
#include "platform/vcl/FormHooks.h"

#include "platform/win/WindowBus.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    TFormHooks hooks;
    std::map<HWND, TFormWindow> forms;
};

Registry& State() {
    static Registry* registry = new Registry;  // forms may outlive static destruction
    return *registry;
}

}  // namespace

void SetFormHooks(TFormHooks hooks) {
    Registry& r = State();
    // Forms announced before the hooks were installed are copied here and replayed to Created
    // outside the lock.
    std::vector<TFormWindow> existing;
    {
        std::lock_guard lock(r.mutex);
        r.hooks = hooks;
        for (const auto& [handle, window] : r.forms) existing.push_back(window);
    }
    if (!hooks.Created) return;
    for (const TFormWindow& window : existing) hooks.Created(window);
}

void AnnounceFormCreated(TFormWindow window) {
    Registry& r = State();
    std::function<void(const TFormWindow&)> created;
    {
        std::lock_guard lock(r.mutex);
        r.forms[window.Handle] = window;
        created = r.hooks.Created;
    }
    if (created) created(window);
}

void AnnounceFormDestroyed(HWND handle) {
    Registry& r = State();
    std::function<void(HWND)> destroyed;
    {
        std::lock_guard lock(r.mutex);
        // A handle that is not in the table ends here, so a repeated call for the same form
        // reaches no hook.
        if (r.forms.erase(handle) == 0) return;
        destroyed = r.hooks.Destroyed;
    }
    if (destroyed) destroyed(handle);
}

void AnnounceFormTitle(HWND handle, const std::string& title) {
    Registry& r = State();
    std::function<void(HWND, const std::string&)> changed;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.forms.find(handle);
        // An unchanged title stops here: renaming "A" to "A" updates nothing and calls no hook.
        if (it == r.forms.end() || it->second.Title == title) return;
        it->second.Title = title;
        changed = r.hooks.TitleChanged;
    }
    if (changed) changed(handle, title);
}

void ConnectFormsToBus() {
    SetFormHooks({[](const TFormWindow& window) {
                      RegisterWindow(window.Handle, window.ClassName, window.Title, window.Deliver);
                      SetWindowCommandHandler(window.Handle, {window.ShowWindow, window.SetTopmost});
                  },
                  [](HWND handle) { UnregisterWindow(handle); },
                  [](HWND handle, const std::string& title) { SetWindowTitle(handle, title); }});
}
