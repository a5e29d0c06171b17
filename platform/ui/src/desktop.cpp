#include "plat/ui/desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <memory>
#include <mutex>

#include "internal.h"
#include "plat/process.h"
#include "plat/ui/app.h"

namespace plat::ui {
namespace {
std::mutex g_mutex;
DesktopOpenHook g_hook;

// Polls the opener on the user-interface thread until it ends; a failure it reports by its
// exit code goes to failed there.
void watchOpener(std::shared_ptr<plat::Process> opener, DesktopOpenFailed failed) {
    RunOnUiThread([opener = std::move(opener), failed = std::move(failed)] {
        auto* timer = new QTimer(QCoreApplication::instance());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, opener, failed] {
            if (opener->Running()) return;
            timer->stop();
            timer->deleteLater();
            if (opener->State() == ProcessState::Exited && opener->ExitCode() != 0)
                failed(opener->ExitCode());
        });
        timer->start(50);
    });
}
}  // namespace

bool OpenWithDesktop(const std::string& path, DesktopOpenFailed failed) {
    DesktopOpenHook hook;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
    }
    if (hook) return hook(path);
    if (!QFileInfo(toQ(path.c_str())).isFile()) return false;
    // The desktop's opener, as an argument vector. Its output and that of the program it
    // starts stay on our own streams: a pipe would outlive the opener in a browser it starts.
    auto opener = std::make_shared<plat::Process>();
    ProcessOptions options;
    options.captureStdout = false;
    if (opener->Start({"xdg-open", path}, options) != kOk) return false;
    if (failed && EnsureApplication()) watchOpener(std::move(opener), std::move(failed));
    return true;
}

void SetDesktopOpenHook(DesktopOpenHook hook) {
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}
}  // namespace plat::ui
