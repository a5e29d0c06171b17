/*
 * Shows message boxes, or answers them without a display, according to the application type.
 * MessageBox is the common path: the AfxMessageBox forms and the exception reporter lead into it,
 * and it picks between a line on stderr, a fixed answer, the installed hook and a real Qt box. The
 * box and the default answer both read their buttons from one table indexed by the low bits of the
 * type. The hook is shared between threads and guarded by a mutex.
 */
#include "plat/ui/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <mutex>

#include "internal.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/exceptions.h"
#include "plat/ui/app.h"

namespace plat::ui {
namespace {
std::mutex g_hookMutex;
MessageBoxHook g_hook;

// Buttons of each button set with their answers, in order.
struct ButtonSet {
    int count;
    int ids[3];
};
// The position is the MB_ button set value, from MB_OK at 0 to MB_CANCELTRYCONTINUE at 6, so rows
// must not be reordered.
constexpr ButtonSet kSets[] = {
    {1, {IDOK}},
    {2, {IDOK, IDCANCEL}},
    {3, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {IDYES, IDNO, IDCANCEL}},
    {2, {IDYES, IDNO}},
    {2, {IDRETRY, IDCANCEL}},
    {3, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}},
};

// Try Again shares Retry, and Continue falls to Ignore by default. showBox can still map a button
// back to one id because no set in kSets holds both ids of such a pair.
QMessageBox::StandardButton standardOf(int id) {
    switch (id) {
        case IDOK:
            return QMessageBox::Ok;
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        case IDTRYAGAIN:
            return QMessageBox::Retry;
        default:
            return QMessageBox::Ignore;
    }
}

int showBox(HWND owner, const char* text, const char* caption, UINT type) {
    const UINT set = type & MB_TYPEMASK;
    if (set >= std::size(kSets)) return 0;
    QMessageBox box(widgetOf(owner));
    box.setWindowTitle(toQ(caption));
    box.setText(toQ(text));
    switch (type & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
    }
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowModality(owner && !(type & (MB_SYSTEMMODAL | MB_TASKMODAL))
                              ? Qt::WindowModal
                              : Qt::ApplicationModal);
    const ButtonSet& b = kSets[set];
    for (int i = 0; i < b.count; ++i) box.addButton(standardOf(b.ids[i]));
    // The default button number sits in bits 8 to 11: MB_DEFBUTTON2 is 0x100, giving index 1,
    // which is No in a Yes/No/Cancel box. A number past the end is cut to the last button.
    const int def = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), b.count - 1);
    box.setDefaultButton(standardOf(b.ids[def]));
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < b.count; ++i)
        if (clicked && clicked == box.button(standardOf(b.ids[i]))) return b.ids[i];
    // Closed without a button: Cancel where there is one, else the single button.
    for (int i = 0; i < b.count; ++i)
        if (b.ids[i] == IDCANCEL) return IDCANCEL;
    return b.count == 1 ? b.ids[0] : IDCANCEL;
}

int reportException(const char* text, UINT type) {
    // MB_OK is 0, so a plain MB_OK also gets the exclamation icon.
    return ::MessageBox(nullptr, text, ApplicationName(), type ? type : MB_OK | MB_ICONEXCLAMATION);
}
// The comma expression registers the reporter during static initialisation; the bool exists only
// to carry that side effect.
const bool g_reporterInstalled = (AfxSetExceptionReporter(reportException), true);
}  // namespace

// Gives the answer of the default button without showing anything. A default number beyond the set
// yields the first button, and set 7, which has no row, yields 0.
int DefaultMessageBoxAnswer(UINT type) {
    const UINT set = type & 7;
    if (set >= std::size(kSets)) return 0;
    const ButtonSet& b = kSets[set];
    const int def = static_cast<int>((type & 0x300) >> 8);
    return def < b.count ? b.ids[def] : b.ids[0];
}

void SetMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

}  // namespace plat::ui

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
    const int appType = plat::ui::ApplicationType();
    if (appType == 1) {
        std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
        return plat::ui::DefaultMessageBoxAnswer(type);
    }
    // Types other than 0 and 1 get IDOK with no output at all.
    if (appType != 0) return IDOK;
    if (!plat::ui::EnsureApplication()) return plat::ui::DefaultMessageBoxAnswer(type);
    plat::ui::MessageBoxHook hook;
    {
        std::lock_guard lock(plat::ui::g_hookMutex);
        // The hook is copied and the lock released before it runs, so a hook may itself open a
        // message box or replace the hook without deadlock.
        hook = plat::ui::g_hook;
    }
    int result = 0;
    plat::ui::RunOnUiThread([&] {
        result = hook ? hook(plat::ui::MessageBoxRequest{owner, text ? text : "",
                                                         caption ? caption : "", type})
                      : plat::ui::showBox(owner, text, caption, type);
    });
    return result;
}

int AfxMessageBox(const char* text, UINT type, UINT) {
    return MessageBox(nullptr, text, plat::ui::ApplicationName(), type);
}

int AfxMessageBox(UINT promptId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(promptId);
    return AfxMessageBox(text, type, helpId);
}
