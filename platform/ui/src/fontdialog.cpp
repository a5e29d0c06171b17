/*
 * Runs a modal font choice and writes the result back into the dialog object's record. DoModal
 * first looks for a hook, shared by every dialog and guarded by a mutex; without one it turns the
 * record into a QFont, runs Qt's dialog on the UI thread and converts the selection back. A
 * cancelled run leaves the record as it was.
 */
#include "plat/ui/fontdialog.h"

#include <QFontDialog>

#include <algorithm>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "internal.h"
#include "plat/ui/app.h"

namespace {
std::mutex g_hookMutex;
CFontDialog::Hook g_hook;

CFontDialog::Hook currentHook() {
    std::lock_guard lock(g_hookMutex);
    return g_hook;
}

QFont toQFont(const FontRecord& f) {
    // The face name may fill its array with no terminator, so the read is bounded.
    QFont q(QString::fromLocal8Bit(f.faceName, int(strnlen(f.faceName, sizeof f.faceName))));
    if (f.height) q.setPixelSize(std::abs(f.height));
    if (f.weight > 0) q.setWeight(QFont::Weight(std::clamp(int(f.weight), 100, 900)));
    q.setItalic(f.italic != 0);
    q.setUnderline(f.underline != 0);
    q.setStrikeOut(f.strikeOut != 0);
    return q;
}

void fromQFont(const QFont& q, FontRecord& f) {
    const QByteArray face = q.family().toLocal8Bit();
    std::memset(f.faceName, 0, sizeof f.faceName);
    std::strncpy(f.faceName, face.constData(), sizeof f.faceName - 1);
    // A character height, as the system's dialog gives.
    const int pixels = q.pixelSize() > 0 ? q.pixelSize() : int(q.pointSizeF() * 96 / 72 + 0.5);
    // 12 points with no pixel size give int(16.5), stored as -16; toQFont takes the absolute
    // value.
    f.height = -pixels;
    f.weight = int32_t(q.weight());
    f.italic = q.italic() ? 1 : 0;
    f.underline = q.underline() ? 1 : 0;
    f.strikeOut = q.strikeOut() ? 1 : 0;
}
}  // namespace

CFontDialog::CFontDialog(const FontRecord& initial, DWORD flags, COLORREF color, CWnd* parent)
    : m_font(initial), m_flags(flags), m_color(color), m_parent(parent) {}

void CFontDialog::SetTestHook(Hook hook) {
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

INT_PTR CFontDialog::DoModal() {
    if (Hook hook = currentHook()) {
        // The hook edits copies, which are dropped unless it returns IDOK.
        FontRecord f = m_font;
        COLORREF c = m_color;
        const INT_PTR r = hook(f, c, m_flags);
        if (r != IDOK) return IDCANCEL;
        m_font = f;
        m_color = c;
        return IDOK;
    }
    if (!plat::ui::EnsureApplication()) return IDCANCEL;
    INT_PTR result = IDCANCEL;
    plat::ui::RunOnUiThread([&] {
        QFontDialog dlg(toQFont(m_font), plat::ui::widgetOf(m_parent));
        if (dlg.exec() != QDialog::Accepted) return;
        fromQFont(dlg.selectedFont(), m_font);
        result = IDOK;
    });
    return result;
}
