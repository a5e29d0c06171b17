// The affine transform dialog.
#include "GeometricTransformDlg.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "AffineRules.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

namespace {

using D = CGeometricTransformDlg;

// Filled by position from the two string lists in GeometricTransformTemplate, so a field added or
// moved here has to move in both lists too.
struct Texts {
    const char *caption, *rotate, *angle, *user, *direction, *cw, *ccw, *mirror, *none, *lr, *ud,
        *both, *scale, *x, *y, *prop, *size, *initial, *transformed, *reset, *apply, *close;
};

// Items with id -1 are labels and frames that no code looks up later. WS_GROUP opens a new group,
// so the order of the items matters: a radio button moved past the next WS_GROUP joins another
// group.
DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 332;
    d.cy = 180;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    d.items = {
        {-1, DlgCtl::GroupBox, t.rotate, 4, 2, 170, 108},
        {-1, DlgCtl::GroupBox, t.angle, 10, 12, 62, 80},
        {D::IDC_ANGLE_0, DlgCtl::RadioButton, "0°", 16, 24, 50, 12, WS_GROUP},
        {D::IDC_ANGLE_90, DlgCtl::RadioButton, "90°", 16, 40, 50, 12},
        {D::IDC_ANGLE_180, DlgCtl::RadioButton, "180°", 16, 56, 50, 12},
        {D::IDC_ANGLE_USER, DlgCtl::RadioButton, t.user, 16, 72, 50, 12},
        {-1, DlgCtl::GroupBox, t.direction, 78, 12, 92, 46},
        {D::IDC_CLOCKWISE, DlgCtl::RadioButton, t.cw, 84, 24, 84, 12, WS_GROUP},
        {D::IDC_COUNTER_CLOCKWISE, DlgCtl::RadioButton, t.ccw, 84, 40, 84, 12},
        {D::IDC_ANGLE, DlgCtl::Edit, "0", 80, 70, 50, 13, WS_GROUP},
        {-1, DlgCtl::GroupBox, t.mirror, 178, 2, 150, 44},
        {D::IDC_MIRROR_NONE, DlgCtl::RadioButton, t.none, 184, 14, 68, 12, WS_GROUP},
        {D::IDC_MIRROR_H, DlgCtl::RadioButton, t.lr, 254, 14, 72, 12},
        {D::IDC_MIRROR_V, DlgCtl::RadioButton, t.ud, 184, 30, 68, 12},
        {D::IDC_MIRROR_BOTH, DlgCtl::RadioButton, t.both, 254, 30, 72, 12},
        {-1, DlgCtl::GroupBox, t.scale, 178, 48, 150, 62},
        {-1, DlgCtl::Static, t.x, 184, 62, 40, 10},
        {D::IDC_SCALE_X, DlgCtl::Edit, "1", 226, 60, 50, 13, WS_GROUP},
        {-1, DlgCtl::Static, t.y, 184, 78, 40, 10},
        {D::IDC_SCALE_Y, DlgCtl::Edit, "1", 226, 76, 50, 13},
        {D::IDC_PROPORTIONAL, DlgCtl::CheckBox, t.prop, 184, 94, 140, 12},
        {-1, DlgCtl::GroupBox, t.size, 4, 114, 324, 40},
        {-1, DlgCtl::Static, t.initial, 10, 126, 100, 10},
        {D::IDC_SIZE_BEFORE, DlgCtl::Edit, "", 10, 137, 150, 13, ES_READONLY},
        {-1, DlgCtl::Static, t.transformed, 170, 126, 100, 10},
        {D::IDC_SIZE_AFTER, DlgCtl::Edit, "", 170, 137, 152, 13, ES_READONLY},
        {D::IDC_INITIAL_STATE, DlgCtl::Button, t.reset, 4, 160, 100, 14},
        {IDOK, DlgCtl::DefButton, t.apply, 208, 160, 58, 14},
        {IDCANCEL, DlgCtl::Button, t.close, 270, 160, 58, 14},
    };
    return d;
}

}  // namespace

// Both templates are built once, on the first call, and live until the program ends, so the
// returned pointer can be kept. Language 0 means the language of the user interface; a value other
// than kLangRussian gives English.
const DlgTemplate* GeometricTransformTemplate(int language) {
    static const DlgTemplate english = MakeTemplate(
        {"Affine transformation", "Rotate", "Angle", "User's", "Direction", "Clockwise",
         "Counter-clockwise", "Mirror", "None", "Left-right", "Upside down", "Both", "Scale",
         "X axis", "Y axis", "Proportionaly", "Image size", "Initial", "Transformed",
         "Initial state", "Apply", "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Аффинное преобразование", "Поворот", "Угол", "Свой", "Направление", "По часовой",
         "Против часовой", "Отражение", "Нет", "Слева направо", "Сверху вниз", "Оба", "Масштаб",
         "Ось X", "Ось Y", "Пропорционально", "Размер изображения", "Исходный",
         "Преобразованный", "Исходное состояние", "Применить", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

CGeometricTransformDlg::CGeometricTransformDlg(AffineTarget& target, CWnd* parent)
    : CDialog(GeometricTransformTemplate(), parent), m_target(target) {}

BOOL CGeometricTransformDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // While m_busy is set, Apply, LimitRatio and the copying between the scale fields do nothing,
    // so values written by the code are not taken for the user's input.
    m_busy = true;
    // The bare caption is kept because LoadFromWindow builds the title from it each time; reading
    // the title back there would add one view name after another.
    GetWindowText(m_caption);
    // UDS_ALIGNRIGHT moves the spin to the right edge of its buddy, so the rectangle is a
    // placeholder. UDS_SETBUDDYINT writes the position into the buddy, hence SetPos follows
    // SetBuddy.
    m_spin.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                      UDS_ARROWKEYS,
                  RECT{10, 10, 50, 50}, this, IDC_ANGLE_SPIN);
    m_spin.SetRange32(-359, 359);
    m_spin.SetBuddy(GetDlgItem(IDC_ANGLE));
    m_spin.SetPos(0);
    // The range starts at IDC_ANGLE_90 although the 0° button stands first in the window:
    // CheckRadioButton goes by id and clears the buttons whose ids lie between the first and the
    // last.
    CheckRadioButton(IDC_ANGLE_90, IDC_ANGLE_USER, IDC_ANGLE_0);
    CheckRadioButton(IDC_CLOCKWISE, IDC_COUNTER_CLOCKWISE, IDC_COUNTER_CLOCKWISE);
    CheckRadioButton(IDC_MIRROR_H, IDC_MIRROR_BOTH, IDC_MIRROR_NONE);
    m_busy = false;
    return TRUE;
}

// atof reads the leading number and drops the rest: "1.5x" gives 1.5, while an empty field or one
// without a number gives 0.
double CGeometricTransformDlg::EditValue(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return std::atof(text.GetString());
}

// %g keeps six significant digits, so 0.33333333 is shown as 0.333333, and EditValue later reads
// that shorter number back.
void CGeometricTransformDlg::SetEditValue(int id, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    SetDlgItemText(id, buf);
}

void CGeometricTransformDlg::ShowSizes(bool before) {
    char buf[64];
    if (before) {
        std::snprintf(buf, sizeof buf, "%d x %d", m_target.ImageWidth(), m_target.ImageHeight());
        SetDlgItemText(IDC_SIZE_BEFORE, buf);
    }
    std::snprintf(buf, sizeof buf, "%d x %d", m_target.AffineImageWidth(),
                  m_target.AffineImageHeight());
    SetDlgItemText(IDC_SIZE_AFTER, buf);
}

// m_shown lets Apply through. The fields are reloaded at each showing, since the view and its
// transform may have changed while the window was hidden.
void CGeometricTransformDlg::Show(bool show) {
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    m_shown = show;
    if (show) LoadFromWindow();
}

void CGeometricTransformDlg::LoadFromWindow() {
    m_busy = true;
    SetWindowText((std::string(m_caption.GetString()) + " ( " + m_target.ActiveTitle() + " )").c_str());
    int flipV = 0, flipH = 0;
    double sx = 1, sy = 1, angle = 0;
    // A failed call may have left some of the five values altered, so the identity transform is
    // set again: no flips, scale 1 by 1, angle 0.
    if (!m_target.GetAffineData(flipV, flipH, sx, sy, angle)) {
        flipV = flipH = 0;
        sx = sy = 1;
        angle = 0;
    }
    const AffineShownAngle shown = AffineShowAngle(angle);
    CheckRadioButton(IDC_CLOCKWISE, IDC_COUNTER_CLOCKWISE,
                     shown.clockwise ? IDC_CLOCKWISE : IDC_COUNTER_CLOCKWISE);
    const int choice = shown.choice == AffineChoice::HalfTurn ? IDC_ANGLE_180
                       : shown.choice == AffineChoice::Ninety ? IDC_ANGLE_90
                       : shown.choice == AffineChoice::Zero   ? IDC_ANGLE_0
                                                              : IDC_ANGLE_USER;
    CheckRadioButton(IDC_ANGLE_90, IDC_ANGLE_USER, choice);
    SetEditValue(IDC_ANGLE, shown.value);
    GetDlgItem(IDC_ANGLE)->EnableWindow(choice == IDC_ANGLE_USER);
    CheckRadioButton(IDC_MIRROR_H, IDC_MIRROR_BOTH, AffineMirrorButton(flipV != 0, flipH != 0));
    CheckDlgButton(IDC_PROPORTIONAL, std::fabs(sx - sy) < 1e-9 ? BST_CHECKED : BST_UNCHECKED);
    SetEditValue(IDC_SCALE_X, sx);
    SetEditValue(IDC_SCALE_Y, sy);
    ShowSizes(true);
    m_busy = false;
}

// The number comes from the field for the fixed angles as well, so whoever ticks a fixed button
// has to write its angle there first, as ChooseAngle does.
double CGeometricTransformDlg::GetAngle() const {
    return AffineAngleToSend(EditValue(IDC_ANGLE), IsDlgButtonChecked(IDC_CLOCKWISE) == BST_CHECKED);
}

// Shows an angle without sending it to the target. The direction becomes counter-clockwise and the
// sign stays in the field: -30 appears as "-30".
void CGeometricTransformDlg::SetAngle(double angle) {
    m_busy = true;
    SetEditValue(IDC_ANGLE, angle);
    CheckRadioButton(IDC_CLOCKWISE, IDC_COUNTER_CLOCKWISE, IDC_COUNTER_CLOCKWISE);
    CheckRadioButton(IDC_ANGLE_90, IDC_ANGLE_USER, IDC_ANGLE_USER);
    GetDlgItem(IDC_ANGLE)->EnableWindow(TRUE);
    m_busy = false;
}

void CGeometricTransformDlg::Apply() {
    // Nothing is sent while the code fills the fields, while the window is hidden or while the
    // viewer is not free; the call then ends without a message.
    if (m_busy || !m_shown || !m_target.ViewerFree()) return;
    bool flipV = false, flipH = false;
    AffineFlipsOf(GetCheckedRadioButton(IDC_MIRROR_H, IDC_MIRROR_BOTH), flipV, flipH);
    CString x, y;
    GetDlgItemText(IDC_SCALE_X, x);
    GetDlgItemText(IDC_SCALE_Y, y);
    m_target.SetAffineData(1, flipV, flipH, AffineScaleOf(x.GetString()),
                           AffineScaleOf(y.GetString()), GetAngle());
    ShowSizes(false);
}

// A fixed angle is written into the field because GetAngle reads it there. The user's choice keeps
// the number that was shown: after 90 it starts from 90.
void CGeometricTransformDlg::ChooseAngle(int id) {
    CheckRadioButton(IDC_ANGLE_90, IDC_ANGLE_USER, id);
    if (id != IDC_ANGLE_USER) {
        m_busy = true;
        SetDlgItemText(IDC_ANGLE, id == IDC_ANGLE_0 ? "0" : id == IDC_ANGLE_90 ? "90" : "180");
        m_busy = false;
    }
    GetDlgItem(IDC_ANGLE)->EnableWindow(id == IDC_ANGLE_USER);
    Apply();
}

void CGeometricTransformDlg::LimitRatio(bool xEdited) {
    if (m_busy || IsDlgButtonChecked(IDC_PROPORTIONAL) == BST_CHECKED) return;
    double x = EditValue(IDC_SCALE_X), y = EditValue(IDC_SCALE_Y);
    const double x0 = x, y0 = y;
    AffineLimitRatio(x, y, xEdited);
    // The fields are rewritten only on a change, else SetEditValue would turn a typed "1.50" into
    // "1.5". Exact comparison is enough, as x0 and y0 are plain copies.
    if (x == x0 && y == y0) return;
    m_busy = true;
    SetEditValue(IDC_SCALE_X, x);
    SetEditValue(IDC_SCALE_Y, y);
    m_busy = false;
}

// Enter leaves the focus in the field, so EN_KILLFOCUS has not come and the ratio is limited here
// before the values are sent. The base OnOK is not called, which keeps the window open.
void CGeometricTransformDlg::OnOK() {
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus == GetDlgItem(IDC_SCALE_X)) LimitRatio(true);
    if (focus && focus == GetDlgItem(IDC_SCALE_Y)) LimitRatio(false);
    Apply();
}

// The window is hidden, not ended, so Show can bring it back. m_shown is cleared before the parent
// is told, so an Apply called during that message does nothing.
void CGeometricTransformDlg::OnCancel() {
    m_shown = false;
    if (m_pParentWnd) m_pParentWnd->SendMessage(kClosedMessage, 14, 0);
    ShowWindow(SW_HIDE);
}

BOOL CGeometricTransformDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case IDC_ANGLE_0:
        case IDC_ANGLE_90:
        case IDC_ANGLE_180:
        case IDC_ANGLE_USER:
            ChooseAngle(id);
            return TRUE;
        case IDC_MIRROR_NONE:
        case IDC_MIRROR_H:
        case IDC_MIRROR_V:
        case IDC_MIRROR_BOTH:
            CheckRadioButton(IDC_MIRROR_H, IDC_MIRROR_BOTH, id);
            Apply();
            return TRUE;
        case IDC_CLOCKWISE:
        case IDC_COUNTER_CLOCKWISE:
            CheckRadioButton(IDC_CLOCKWISE, IDC_COUNTER_CLOCKWISE, id);
            Apply();
            return TRUE;
        case IDC_PROPORTIONAL:
            if (IsDlgButtonChecked(IDC_PROPORTIONAL) == BST_CHECKED) {
                CString x;
                GetDlgItemText(IDC_SCALE_X, x);
                m_busy = true;
                SetDlgItemText(IDC_SCALE_Y, x.GetString());
                m_busy = false;
            }
            return TRUE;
        case IDC_INITIAL_STATE:
            if (m_target.ViewerFree()) {
                m_target.SetAffineData(0, 0, 0, 1.0, 1.0, 0);
                LoadFromWindow();
            }
            return TRUE;
        default:
            break;
        }
    } else if (code == EN_CHANGE && (id == IDC_SCALE_X || id == IDC_SCALE_Y)) {
        // m_busy stops the echo: the text written to the other field sends its own EN_CHANGE,
        // which would copy it back.
        if (!m_busy && IsDlgButtonChecked(IDC_PROPORTIONAL) == BST_CHECKED) {
            CString text;
            GetDlgItemText(id, text);
            m_busy = true;
            SetDlgItemText(id == IDC_SCALE_X ? IDC_SCALE_Y : IDC_SCALE_X, text.GetString());
            m_busy = false;
        }
        return TRUE;
    } else if (code == EN_KILLFOCUS && (id == IDC_SCALE_X || id == IDC_SCALE_Y)) {
        LimitRatio(id == IDC_SCALE_X);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
