#include "plat/ui/tooltip.h"

#include <QWidget>

#include "internal.h"
#include "plat/ui/wnd.h"

namespace plat::ui {

bool SetToolTip(CWnd* control, const char* text) {
    QWidget* w = control ? widgetOf(control) : nullptr;
    if (!w) return false;
    w->setToolTip(toQ(text ? text : ""));
    return true;
}

std::string ToolTipOf(const CWnd* control) {
    const QWidget* w = control ? widgetOf(control) : nullptr;
    return w ? fromQ(w->toolTip()).str() : std::string();
}

}  // namespace plat::ui

BOOL CToolTipCtrl::Create(CWnd* parent) {
    m_parent = parent;
    m_active = TRUE;
    m_tools.clear();
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* control, const char* text) {
    if (!control || !control->GetSafeHwnd() || !plat::ui::widgetOf(control)) return FALSE;
    const HWND h = control->GetSafeHwnd();
    std::string tip = text ? text : "";
    bool replaced = false;
    for (auto& [hwnd, t] : m_tools)
        if (hwnd == h) {
            t = tip;
            replaced = true;
        }
    if (!replaced) m_tools.emplace_back(h, tip);
    if (m_active) apply(h, tip);
    return TRUE;
}

void CToolTipCtrl::Activate(BOOL active) {
    m_active = active;
    for (const auto& [hwnd, tip] : m_tools) apply(hwnd, active ? tip : std::string());
}

void CToolTipCtrl::apply(HWND control, const std::string& text) const {
    if (QWidget* w = plat::ui::widgetOf(control)) w->setToolTip(plat::ui::toQ(text.c_str()));
}
