/*
 * Asks the user for a colour, through Qt's dialog on the UI thread or through a test hook that
 * answers in its place. On either path DoModal changes the stored colour only for IDOK.
 */
#include "plat/ui/colordialog.h"

#include <QColorDialog>

#include <algorithm>
#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"

namespace {
std::mutex g_hookMutex;
CColorDialog::Hook g_hook;

CColorDialog::Hook currentHook() {
    // Copied under the lock and called outside it, so a hook may itself call SetTestHook.
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}
}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_color(initial), m_flags(flags), m_parent(parent) {}

void CColorDialog::SetTestHook(Hook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

INT_PTR CColorDialog::DoModal() {
    if (Hook hook = currentHook()) {
        COLORREF c = m_color;
        const INT_PTR r = hook(c, m_flags);
        if (r == IDOK) m_color = c;
        return r == IDOK ? IDOK : IDCANCEL;
    }
    if (!plat::ui::EnsureApplication()) return IDCANCEL;
    INT_PTR result = IDCANCEL;
    plat::ui::RunOnUiThread([&] {
        plat::ui::followUiLanguage();
        // Qt's custom colours are shared by the whole process, so the caller's are loaded before
        // the dialog and read back only after it was accepted.
        const int count = std::min(QColorDialog::customCount(), kCustomColors);
        if (m_custom)
            for (int i = 0; i < count; ++i)
                QColorDialog::setCustomColor(i, plat::ui::toQColor(m_custom[i]));
        QColorDialog dlg(plat::ui::toQColor(m_color), plat::ui::widgetOf(m_parent));
        if (dlg.exec() != QDialog::Accepted) return;
        m_color = plat::ui::fromQColor(dlg.selectedColor());
        if (m_custom)
            for (int i = 0; i < count; ++i)
                m_custom[i] = plat::ui::fromQColor(QColorDialog::customColor(i));
        result = IDOK;
    });
    return result;
}
