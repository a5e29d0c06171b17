// CSelectSizeDlg: the output size of a run without input rasters.
#include "SelectSizeDlg.h"

#include <memory>

#include "CalculatorStrings.h"
#include "FileDialogSettings.h"
#include "KZRegKey.h"
#include "ResourceStrings.h"
#include "plat/resources.h"
#include "plat/ui/msgbox.h"

using namespace calcui;

namespace {

// Asks for the width and height of a result that has no input raster to take them from. The
// members are filled from the settings before the fields are shown, and OnOK reads the fields
// back, checks them, stores them and closes. The caller may use m_width and m_height once DoModal
// has returned IDOK.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Файловый калькулятор" : "File calculator";
    t.cx = ru ? 166 : 168;
    t.cy = 106;
    t.fontName = "MS Sans Serif";
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Укажите размеры файла результатов" : "Select result file dimension",
         7, 7, ru ? 152 : 154, 66},
        {-1, DlgCtl::Static, ru ? "Ширина:" : "Width:", 16, 26, 44, 8},
        {CSelectSizeDlg::kWidth, DlgCtl::Edit, "", 66, 24, 84, 12, WS_TABSTOP | ES_NUMBER},
        {-1, DlgCtl::Static, ru ? "Высота:" : "Height:", 16, 48, 44, 8},
        {CSelectSizeDlg::kHeight, DlgCtl::Edit, "", 66, 46, 84, 12, WS_TABSTOP | ES_NUMBER},
        {IDOK, DlgCtl::DefButton, ru ? "Применить" : "Apply", 16, 82, 64, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отменить" : "Cancel", ru ? 86 : 88, 82, 64, 14,
         WS_TABSTOP},
    };
    return t;
}

const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

CSelectSizeDlg::CSelectSizeDlg(CWnd* parent) : CDialog(Template(), parent) {}

void CSelectSizeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kWidth, m_width);
    DDX_Text(dx, kHeight, m_height);
}

BOOL CSelectSizeDlg::OnInitDialog() {
    m_caption = GetResourceString(kStrToolName);
    CKZRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER, SettingsKeyPath(kSettingsKey).GetString())) {
        for (auto [name, value] : {std::pair{"Size_Width", &m_width}, {"Size_Height", &m_height}}) {
            // The returned array belongs to the caller, and the unique_ptr frees it. A missing
            // value gives null and leaves the member at 0.
            std::unique_ptr<DWORD[]> stored(reg.GetDWORDValue(name));
            if (stored) *value = stored[0];
        }
    }
    // Called last because it copies the members to the fields; values loaded after it would not be
    // shown.
    return CDialog::OnInitDialog();
}

void CSelectSizeDlg::OnOK() {
    // A field that cannot be converted to a number makes the exchange fail, and the dialog stays
    // open.
    if (!UpdateData(TRUE)) return;
    if (m_width == 0 || m_height == 0) {
        RMessageBox(this, GetResourceString(kStrNoSize), m_caption, MB_OK | MB_ICONWARNING);
        return;
    }
    CKZRegKey reg;
    if (reg.Create(HKEY_CURRENT_USER, SettingsKeyPath(kSettingsKey).GetString())) {
        // SetDWORDValue is given the address of a DWORD, hence copies instead of the UINT members.
        DWORD width = m_width, height = m_height;
        reg.SetDWORDValue(&width, "Size_Width");
        reg.SetDWORDValue(&height, "Size_Height");
    }
    CDialog::OnOK();
}
