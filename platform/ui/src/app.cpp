/*
 * Holds the process-wide application state: its type and name, the one QApplication, Qt's Russian
 * texts and the message loop. EnsureApplication creates the QApplication on the first thread that
 * needs it, which thereby becomes the UI thread. RunOnUiThread then brings work from other threads
 * there and waits until it is done.
 */
#include "plat/ui/app.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <atomic>
#include <mutex>
#include <string>

#include "internal.h"
#include "plat/resources.h"

namespace plat::ui {
namespace {
std::atomic<int> g_type{0};
std::mutex g_nameMutex;
std::string g_name = "Darur";
// QApplication keeps references to argc and argv, so both must live as long as it does.
int g_argc = 1;
char g_arg0[] = "Darur";
char* g_argv[] = {g_arg0, nullptr};

// The translator of Qt's own texts into Russian while it is installed (UI thread only).
QTranslator* g_qtRussian = nullptr;
}  // namespace

// Qt's own texts (standard buttons, the colour and file dialogs) in Russian while the user
// interface is, from the translations the system installed beside Qt; none found leaves them
// English.
void followUiLanguage() {
    auto* app = QCoreApplication::instance();
    if (!app) return;
    const bool russian = UiLanguage() == kLangRussian;
    // A non-null g_qtRussian means Russian is installed, so a repeated call changes nothing.
    if (russian == (g_qtRussian != nullptr)) return;
    if (!russian) {
        QCoreApplication::removeTranslator(g_qtRussian);
        delete g_qtRussian;
        g_qtRussian = nullptr;
        return;
    }
    auto* qt = new QTranslator(app);
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        g_qtRussian = qt;
    } else {
        delete qt;
    }
}

int ApplicationType() {
    return g_type.load();
}
int SetApplicationType(int type) {
    return g_type.exchange(type);
}

void SetApplicationName(const char* name) {
    std::lock_guard lock(g_nameMutex);
    g_name = name ? name : "";
}

const char* ApplicationName() {
    std::lock_guard lock(g_nameMutex);
    // The pointer returned belongs to the calling thread and holds until that thread asks again; a
    // later SetApplicationName does not disturb it.
    thread_local std::string copy;
    copy = g_name;
    return copy.c_str();
}

bool EnsureApplication() {
    // Type 1 refuses a user interface, even when a QApplication already exists.
    if (ApplicationType() == 1) return false;
    static std::once_flag once;
    std::call_once(once, [] {
        if (!QCoreApplication::instance()) {
            new QApplication(g_argc, g_argv);  // lives for the process
            followUiLanguage();
        }
    });
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool IsUiThread() {
    auto* app = QCoreApplication::instance();
    // Before the application exists, any thread counts as the UI thread, so RunOnUiThread runs its
    // work directly.
    return !app || QThread::currentThread() == app->thread();
}

int RunMessageLoop() {
    return EnsureApplication() ? QApplication::exec() : 0;
}

void QuitMessageLoop(int code) {
    if (QCoreApplication::instance()) QCoreApplication::exit(code);
}

void flushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProcessEvents(int waitMs) {
    if (!QCoreApplication::instance() || !IsUiThread()) return;
    if (waitMs > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, waitMs);
    else
        QCoreApplication::processEvents();
    // processEvents does not carry out deleteLater requests made outside a running loop, so they
    // are flushed here.
    flushDeferredDeletes();
}

void RunOnUiThread(const std::function<void()>& fn) {
    if (IsUiThread()) {
        fn();
        return;
    }
    // The call blocks until fn has returned, which is why capturing it by reference is enough.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

}  // namespace plat::ui
