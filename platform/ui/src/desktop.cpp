#include "plat/ui/desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"

namespace plat::ui {
namespace {
std::mutex g_mutex;
DesktopOpenHook g_hook;
}  // namespace

bool OpenWithDesktop(const std::string& path) {
    DesktopOpenHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook) return hook(path);
    const QString file = toQ(path.c_str());
    if (!QFileInfo(file).isFile() || !EnsureApplication()) return false;
    bool ok = false;
    RunOnUiThread([&] { ok = QDesktopServices::openUrl(QUrl::fromLocalFile(file)); });
    return ok;
}

void SetDesktopOpenHook(DesktopOpenHook hook) {
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}
}  // namespace plat::ui
