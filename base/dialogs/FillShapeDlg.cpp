/*
 * Builds and runs the modeless area fill dialog. The combo selection sets mode flags, from which
 * UpdateDialog enables the matching edits; OnCommand routes the control events and reads the edits
 * into m_values on each change. Apply copies m_values and the type name into the record and sends
 * it to the owner. The twelve numbers keep one order in kValueIds, m_values and the pointer list
 * of OnApplyFill, so a change of order has to be made in all three.
 */
#include "FillShapeDlg.h"

#include "plat/resources.h"
#include "plat/ui/colordialog.h"
#include "plat/ui/dc.h"

const char* const CFillShapeDlg::kTypeNames[8] = {
    "Constant", "Majority", "Max", "Mean", "Median", "Min", "Minority", "Perimeter Mean"};

namespace {

// The twelve value edits in the record's order: colour, maximums, minimums, outside colour.
constexpr int kValueIds[12] = {IDC_FILL_RED,     IDC_FILL_GREEN,     IDC_FILL_BLUE,
                               IDC_FILL_RED_MAX, IDC_FILL_GREEN_MAX, IDC_FILL_BLUE_MAX,
                               IDC_FILL_RED_MIN, IDC_FILL_GREEN_MIN, IDC_FILL_BLUE_MIN,
                               IDC_FILL_OUT_RED, IDC_FILL_OUT_GREEN, IDC_FILL_OUT_BLUE};

// The visible texts of one language; fillTemplate fills the fields by position, so their order
// matters.
struct Texts {
    const char *caption, *apply, *exit, *function, *colorIn, *colorOut, *on, *color, *min, *max;
};

DlgTemplate makeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 203;
    d.cy = 190;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // ES_NUMBER lets only digits be typed, so the edits take no typed minus sign.
    const DWORD num = WS_TABSTOP | ES_NUMBER;
    d.items = {
        {IDC_FILL_FUNCTION_LABEL, DlgCtl::Static, t.function, 8, 10, 40, 8},
        {IDC_FILL_TYPE, DlgCtl::DropList, "", 50, 8, 90, 100, WS_TABSTOP},
        {IDC_FILL_GROUP_IN, DlgCtl::GroupBox, t.colorIn, 6, 26, 191, 70},
        {IDC_FILL_R_LABEL, DlgCtl::Static, "R", 14, 42, 10, 8},
        {IDC_FILL_RED, DlgCtl::Edit, "", 26, 40, 30, 12, num},
        {IDC_FILL_G_LABEL, DlgCtl::Static, "G", 74, 42, 10, 8},
        {IDC_FILL_GREEN, DlgCtl::Edit, "", 86, 40, 30, 12, num},
        {IDC_FILL_B_LABEL, DlgCtl::Static, "B", 134, 42, 10, 8},
        {IDC_FILL_BLUE, DlgCtl::Edit, "", 146, 40, 30, 12, num},
        {IDC_FILL_RMIN_LABEL, DlgCtl::Static, t.min, 8, 60, 18, 8},
        {IDC_FILL_RED_MIN, DlgCtl::Edit, "", 26, 58, 30, 12, num},
        {IDC_FILL_GMIN_LABEL, DlgCtl::Static, t.min, 68, 60, 18, 8},
        {IDC_FILL_GREEN_MIN, DlgCtl::Edit, "", 86, 58, 30, 12, num},
        {IDC_FILL_BMIN_LABEL, DlgCtl::Static, t.min, 128, 60, 18, 8},
        {IDC_FILL_BLUE_MIN, DlgCtl::Edit, "", 146, 58, 30, 12, num},
        {IDC_FILL_RMAX_LABEL, DlgCtl::Static, t.max, 8, 78, 18, 8},
        {IDC_FILL_RED_MAX, DlgCtl::Edit, "", 26, 76, 30, 12, num},
        {IDC_FILL_GMAX_LABEL, DlgCtl::Static, t.max, 68, 78, 18, 8},
        {IDC_FILL_GREEN_MAX, DlgCtl::Edit, "", 86, 76, 30, 12, num},
        {IDC_FILL_BMAX_LABEL, DlgCtl::Static, t.max, 128, 78, 18, 8},
        {IDC_FILL_BLUE_MAX, DlgCtl::Edit, "", 146, 76, 30, 12, num},
        {IDC_FILL_GROUP_OUT, DlgCtl::GroupBox, t.colorOut, 6, 100, 191, 48},
        {IDC_FILL_OUT_ON, DlgCtl::CheckBox, t.on, 14, 112, 40, 10, WS_TABSTOP},
        {IDC_FILL_OUT_RED_ON, DlgCtl::CheckBox, "", 14, 130, 10, 10, WS_TABSTOP},
        {IDC_FILL_OUT_R_LABEL, DlgCtl::Static, "R", 26, 131, 8, 8},
        {IDC_FILL_OUT_RED, DlgCtl::Edit, "", 36, 129, 28, 12, num},
        {IDC_FILL_OUT_GREEN_ON, DlgCtl::CheckBox, "", 74, 130, 10, 10, WS_TABSTOP},
        {IDC_FILL_OUT_G_LABEL, DlgCtl::Static, "G", 86, 131, 8, 8},
        {IDC_FILL_OUT_GREEN, DlgCtl::Edit, "", 96, 129, 28, 12, num},
        {IDC_FILL_OUT_BLUE_ON, DlgCtl::CheckBox, "", 134, 130, 10, 10, WS_TABSTOP},
        {IDC_FILL_OUT_B_LABEL, DlgCtl::Static, "B", 146, 131, 8, 8},
        {IDC_FILL_OUT_BLUE, DlgCtl::Edit, "", 156, 129, 28, 12, num},
        {IDC_FILL_COLOR_LABEL, DlgCtl::Static, t.color, 150, 10, 24, 8},
        {IDC_FILL_PREVIEW, DlgCtl::Static, "", 176, 6, 16, 14},
        {IDC_FILL_APPLY, DlgCtl::DefButton, t.apply, 40, 166, 50, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.exit, 112, 166, 50, 14, WS_TABSTOP},
    };
    return d;
}

// Both language variants are built at the first call and live until the program ends, so the
// returned pointer stays valid for as long as a dialog needs it. The language is asked for on each
// call, so a switch shows in the next dialog constructed.
const DlgTemplate* fillTemplate() {
    static const DlgTemplate en =
        makeTemplate({"Fill AOI", "Apply", "Exit", "Function:", "Color AOI", "Color out AOI", "On",
                      "Color", "Min", "Max"});
    static const DlgTemplate ru =
        makeTemplate({"Заливка области", "Применить", "Выход", "Функция:", "Цвет области",
                      "Цвет вне области", "Вкл.", "Цвет", "Мин", "Макс"});
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

// The record lives as long as the dialog and is freed with it, so a receiver that needs the values
// later has to copy them. It is filled only by Apply; until then Parameters() shows the record's
// own defaults, with upper limits of 0 and not the 255 of the edits.
CFillShapeDlg::CFillShapeDlg(CWnd* parent)
    : CDialog(fillTemplate(), parent), m_params(new CFillParameters) {}

CFillShapeDlg::~CFillShapeDlg() {
    delete m_params;
}

void CFillShapeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FILL_TYPE, m_type);
    DDX_Control(dx, IDC_FILL_OUT_ON, m_outOn);
    DDX_Control(dx, IDC_FILL_OUT_RED_ON, m_outRedOn);
    DDX_Control(dx, IDC_FILL_OUT_GREEN_ON, m_outGreenOn);
    DDX_Control(dx, IDC_FILL_OUT_BLUE_ON, m_outBlueOn);
    DDX_Control(dx, IDC_FILL_PREVIEW, m_preview);
    for (int i = 0; i < 12; ++i) DDX_Text(dx, kValueIds[i], m_values[i]);
}

BOOL CFillShapeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The preview control only marks a place: it is hidden, and the dialog paints the colour there
    // itself and tests clicks against the same rectangle.
    m_preview.ShowWindow(SW_HIDE);
    // The entries have to stay in array order, since the selection number serves as the index into
    // kTypeNames and picks the case in OnSelchangeTypeFill.
    for (const char* n : kTypeNames) m_type.AddString(n);
    m_type.SetCurSel(0);
    if (CWnd* g = GetDlgItem(IDC_FILL_GROUP_OUT)) g->EnableWindow(TRUE);
    m_outOn.SetCheck(0);
    m_outRedOn.SetCheck(1);
    m_outGreenOn.SetCheck(1);
    m_outBlueOn.SetCheck(1);
    m_preview.GetWindowRect(&m_previewRect);
    // GetWindowRect yields screen coordinates, while painting and mouse points use client
    // coordinates.
    ScreenToClient(&m_previewRect);
    // Until here, change messages from the first fill of the edits are ignored; reading the dialog
    // back halfway would overwrite values whose edits are still empty.
    m_ready = true;
    UpdateDialog();
    return TRUE;
}

// Brings the enabled state of the controls in line with the mode flags and the check boxes. It
// alters none of the twelve values, so it can be called again at any time once the controls exist.
void CFillShapeDlg::UpdateDialog() {
    const auto enable = [this](int id, bool on) {
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    };
    for (int id : {IDC_FILL_GROUP_IN, IDC_FILL_R_LABEL, IDC_FILL_G_LABEL, IDC_FILL_B_LABEL,
                   IDC_FILL_RED, IDC_FILL_GREEN, IDC_FILL_BLUE})
        enable(id, m_constantMode != 0);
    for (int id : {IDC_FILL_RMAX_LABEL, IDC_FILL_GMAX_LABEL, IDC_FILL_BMAX_LABEL, IDC_FILL_RED_MAX,
                   IDC_FILL_GREEN_MAX, IDC_FILL_BLUE_MAX, IDC_FILL_RED_MIN, IDC_FILL_GREEN_MIN,
                   IDC_FILL_BLUE_MIN})
        enable(id, m_limitsMode != 0);
    m_checks[0] = m_outOn.GetCheck();
    m_checks[1] = m_outRedOn.GetCheck();
    m_checks[2] = m_outGreenOn.GetCheck();
    m_checks[3] = m_outBlueOn.GetCheck();
    const bool on = m_checks[0] != 0;
    for (int id : {IDC_FILL_OUT_RED_ON, IDC_FILL_OUT_GREEN_ON, IDC_FILL_OUT_BLUE_ON})
        enable(id, on);
    // An outside component needs both the main box and its own. Turning the main box off leaves
    // the other three checked as they were, so turning it on again brings back the same edits.
    enable(IDC_FILL_OUT_R_LABEL, on && m_checks[1]);
    enable(IDC_FILL_OUT_RED, on && m_checks[1]);
    enable(IDC_FILL_OUT_G_LABEL, on && m_checks[2]);
    enable(IDC_FILL_OUT_GREEN, on && m_checks[2]);
    enable(IDC_FILL_OUT_B_LABEL, on && m_checks[3]);
    enable(IDC_FILL_OUT_BLUE, on && m_checks[3]);
}

void CFillShapeDlg::OnSelchangeTypeFill() {
    // With no selection the index is -1, no branch matches and both modes stay as they were.
    m_typeIndex = m_type.GetCurSel();
    if (m_typeIndex == 0) {
        m_constantMode = 1;
        m_limitsMode = 0;
    } else if (m_typeIndex >= 1 && m_typeIndex <= 6) {
        m_constantMode = 0;
        m_statsChosen = 1;
        m_limitsMode = 0;
    } else if (m_typeIndex == 7) {
        m_constantMode = 0;
        m_limitsMode = 1;
    }
    UpdateDialog();
}

void CFillShapeDlg::RectPaint(CDC* dc) {
    if (dc) {
        dc->FillSolidRect(&m_previewRect, m_previewColor);
        return;
    }
    // Without a paint context, as after a colour choice, a client DC draws at once instead of
    // waiting for WM_PAINT.
    CClientDC client(this);
    client.FillSolidRect(&m_previewRect, m_previewColor);
}

void CFillShapeDlg::OnPaint() {
    CPaintDC dc(this);
    RectPaint(&dc);
}

void CFillShapeDlg::OnLButtonDown(UINT flags, CPoint point) {
    // The colour is the constant fill's: the picker works while "Constant" is chosen.
    const CRect& r = m_previewRect;
    const bool inside =
        point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom;
    if (m_constantMode && inside) {
        CColorDialog dlg(m_previewColor, CC_FULLOPEN | CC_RGBINIT, this);
        if (dlg.DoModal() == IDOK) {
            m_previewColor = dlg.GetColor();
            // The picked colour also becomes the first three values: RGB(10, 20, 30) puts 10, 20
            // and 30 into the red, green and blue edits.
            m_values[0] = GetRValue(m_previewColor);
            m_values[1] = GetGValue(m_previewColor);
            m_values[2] = GetBValue(m_previewColor);
            RectPaint(nullptr);
            Invalidate();
            m_ready = false;  // the edits follow the values; their changes are no input
            UpdateData(FALSE);
            m_ready = true;
        }
        return;
    }
    CDialog::OnLButtonDown(flags, point);
}

void CFillShapeDlg::OnApplyFill() {
    UpdateDialog();
    // An index outside 0 to 7, such as -1 for no selection, falls back to "Constant" and keeps the
    // array access in range.
    const int i = m_typeIndex >= 0 && m_typeIndex < 8 ? m_typeIndex : 0;
    m_params->function = kTypeNames[i];
    int32_t* out[12] = {&m_params->constRed,   &m_params->constGreen,   &m_params->constBlue,
                        &m_params->upper[0],   &m_params->upper[1],     &m_params->upper[2],
                        &m_params->lower[0],   &m_params->lower[1],     &m_params->lower[2],
                        &m_params->outsideRed, &m_params->outsideGreen, &m_params->outsideBlue};
    for (int k = 0; k < 12; ++k) *out[k] = m_values[k];
    CWnd* owner = m_pParentWnd ? m_pParentWnd : GetParent();
    // SendMessage returns only after the receiver has handled the message, so the record is not
    // refilled while it is being read.
    if (owner) owner->SendMessage(WM_FILL_PARAMETERS, 0, reinterpret_cast<LPARAM>(m_params));
}

BOOL CFillShapeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_FILL_APPLY && code == BN_CLICKED) {
        OnApplyFill();
        return TRUE;
    }
    if (id == IDC_FILL_TYPE && code == CBN_SELCHANGE) {
        OnSelchangeTypeFill();
        return TRUE;
    }
    if ((id == IDC_FILL_OUT_ON || id == IDC_FILL_OUT_RED_ON || id == IDC_FILL_OUT_GREEN_ON ||
         id == IDC_FILL_OUT_BLUE_ON) &&
        code == BN_CLICKED) {
        UpdateDialog();
        return TRUE;
    }
    if (code == EN_CHANGE && m_ready) {
        for (int v : kValueIds)
            if (v == id) {
                // One changed edit reloads all twelve values, as UpdateData works on the whole
                // dialog.
                UpdateData(TRUE);
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}
