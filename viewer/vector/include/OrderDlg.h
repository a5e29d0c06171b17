#pragma once
// COrderDlg: the "Rectification parameters" dialog that asks for the order of a polynomial
// transformation, 1 .. maxOrder. An order outside the range is refused with a message and the
// dialog stays open; an accepted order is sent to the parent as message 6976 (wParam the
// order) before the dialog ends with IDOK.
#include "SpinButtonCtrl32.h"
#include "plat/ui/dialog.h"

constexpr UINT WM_GCP_ORDER = 6976;

class COrderDlg : public CDialog {
public:
    enum { IDD = 1927, IDC_ORDER = 2214, IDC_SPIN = 2215, IDC_TEXT = 2216 };
    COrderDlg(CWnd* parent, int maxOrder, int order);
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_maxOrder;
    int m_order;
    CSpinButtonCtrl32 m_spin;
};

const DlgTemplate* OrderDlgTemplate(int language = 0);
