#pragma once
// CSelectSizeDlg: the modal question for the output size of a run without input rasters.
// It shows the size last confirmed ("Size_Width", "Size_Height" under the calculator's key;
// 0 when absent) and accepts only a width and a height that are both nonzero, which it then
// stores there; otherwise it shows "Enter image size !" and stays open.
#include <cstdint>

#include "plat/ui/dialog.h"

class CSelectSizeDlg : public CDialog {
public:
    enum : int { kWidth = 3501, kHeight = 3508 };
    explicit CSelectSizeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    UINT m_width = 0;
    UINT m_height = 0;

private:
    CString m_caption;
};
