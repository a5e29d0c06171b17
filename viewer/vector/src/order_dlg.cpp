#include <cstdlib>
#include <string>

#include "OrderDlg.h"
#include "ResourceStrings.h"
#include "VectorStrings.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace {

DlgTemplate makeTemplate(const char* title, const char* cancel) {
    DlgTemplate t;
    t.caption = title;
    t.cx = 186;
    t.cy = 62;
    t.items = {
        {COrderDlg::IDC_TEXT, DlgCtl::Static, "", 7, 9, 172, 10},
        {COrderDlg::IDC_ORDER, DlgCtl::Edit, "", 7, 22, 60, 13, ES_NUMBER},
        {IDOK, DlgCtl::DefButton, "OK", 75, 42, 50, 14},
        {IDCANCEL, DlgCtl::Button, cancel, 129, 42, 50, 14},
    };
    return t;
}

}  // namespace

const DlgTemplate* OrderDlgTemplate(int language) {
    static const DlgTemplate english = makeTemplate("Rectification parameters", "Cancel");
    static const DlgTemplate russian = makeTemplate("Параметры трансформирования", "Отмена");
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

COrderDlg::COrderDlg(CWnd* parent, int maxOrder, int order)
    : CDialog(OrderDlgTemplate(), parent), m_maxOrder(maxOrder), m_order(order) {}

BOOL COrderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, (VectorString(1936) + std::to_string(m_maxOrder + 1)).c_str());
    m_spin.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                  RECT{0, 0, 10, 10}, this, IDC_SPIN);
    m_spin.SetRange32(1, m_maxOrder);
    m_spin.SetBuddy(GetDlgItem(IDC_ORDER));
    m_spin.SetPos(m_order);
    return TRUE;
}

void COrderDlg::OnOK() {
    CString typed;
    GetDlgItemText(IDC_ORDER, typed);
    const int order = std::atoi(typed.GetString());
    const CString caption = GetResourceString(278);
    if (order > m_maxOrder) {
        RMessageBox(this, VectorString(1937).c_str(), caption.GetString(), MB_OK);
        return;
    }
    if (order < 1) {
        RMessageBox(this, VectorString(1938).c_str(), caption.GetString(), MB_OK);
        return;
    }
    if (m_pParentWnd) m_pParentWnd->SendMessage(WM_GCP_ORDER, static_cast<WPARAM>(order), 0);
    EndDialog(IDOK);
}
