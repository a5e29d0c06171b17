// The anaglyph settings window.
#include "AnagliphDlg.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>

#include "GlobalSettings.h"
#include "ResourceStrings.h"
#include "ViewStrings.h"
#include "plat/settings.h"
#include "plat/ui/controls.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/showevents.h"

// Owns the strings the dialog template points at. Each call looks up one text and appends it to
// the deque, whose push_back leaves earlier elements where they are, so pointers already handed
// out stay valid; a vector could move its strings as it grew. The object must live as long as t is
// in use.
struct AnagliphTemplate {
    std::deque<std::string> texts;
    DlgTemplate t;
    const char* operator()(int id) {
        texts.push_back(ViewerString(id));
        return texts.back().c_str();
    }
};

namespace {

// Ids of the template's texts among the viewer's strings.
enum : int {
    kStrViewer = 1800,
    kStrWriteError = 211,
    kStrCaption = 1859,
    kStrRed = 2153,
    kStrGreen = 2155,
    kStrBlue = 2154,
    kStrLeftGlass = 2161,
    kStrRightGlass = 2162,
    kStrExaggeration = 2163,
    kStrApply = 2164,
    kStrCancel = 2165,
};

void FillTemplate(AnagliphTemplate& tt) {
    DlgTemplate& t = tt.t;
    t.caption = tt(kStrCaption);
    t.cx = 196;
    t.cy = 112;
    // WS_GROUP on the first radio button of each glass starts a new group, so the keyboard treats
    // the red, green and blue of one glass as one choice.
    t.items = {
        {-1, DlgCtl::GroupBox, tt(kStrLeftGlass), 4, 4, 92, 58},
        {CAnagliphDlg::kLeftRed, DlgCtl::RadioButton, tt(kStrRed), 12, 16, 76, 10, WS_GROUP | WS_TABSTOP},
        {CAnagliphDlg::kLeftGreen, DlgCtl::RadioButton, tt(kStrGreen), 12, 30, 76, 10},
        {CAnagliphDlg::kLeftBlue, DlgCtl::RadioButton, tt(kStrBlue), 12, 44, 76, 10},
        {-1, DlgCtl::GroupBox, tt(kStrRightGlass), 100, 4, 92, 58},
        {CAnagliphDlg::kRightRed, DlgCtl::RadioButton, tt(kStrRed), 108, 16, 76, 10, WS_GROUP | WS_TABSTOP},
        {CAnagliphDlg::kRightGreen, DlgCtl::RadioButton, tt(kStrGreen), 108, 30, 76, 10},
        {CAnagliphDlg::kRightBlue, DlgCtl::RadioButton, tt(kStrBlue), 108, 44, 76, 10},
        {-1, DlgCtl::Static, tt(kStrExaggeration), 6, 70, 96, 10},
        {CAnagliphDlg::kOffsetEdit, DlgCtl::Edit, "0", 108, 68, 40, 12, WS_TABSTOP | WS_GROUP},
        {CAnagliphDlg::kOffsetSlider, DlgCtl::Slider, "", 4, 84, 188, 12, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, tt(kStrApply), 90, 96, 48, 13, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, tt(kStrCancel), 142, 96, 48, 13, WS_TABSTOP},
    };
}

// An id that is missing or names no button reads as unchecked.
bool Checked(const CWnd* d, int id) {
    const auto* b = dynamic_cast<const CButton*>(const_cast<CWnd*>(d)->GetDlgItem(id));
    return b && b->GetCheck() == BST_CHECKED;
}

void Check(CWnd* d, int id, bool on) {
    if (auto* b = dynamic_cast<CButton*>(d->GetDlgItem(id))) b->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
}

CSliderCtrl* Slider(CWnd* d) { return dynamic_cast<CSliderCtrl*>(d->GetDlgItem(CAnagliphDlg::kOffsetSlider)); }

// The index in these arrays is the eye code: 0 blue, 1 green, 2 red. ShowSettings compares the
// code with the index and ControlSettings computes the same code, so the order must not change.
const int kLeft[3] = {CAnagliphDlg::kLeftBlue, CAnagliphDlg::kLeftGreen, CAnagliphDlg::kLeftRed};
const int kRight[3] = {CAnagliphDlg::kRightBlue, CAnagliphDlg::kRightGreen, CAnagliphDlg::kRightRed};

}  // namespace

CAnagliphDlg::CAnagliphDlg(IDisplayToolOwner* owner) : m_owner(owner) {}

// The window goes first, while the spin object that is its child still exists; the spin was
// allocated in OnInitDialog and belongs to this dialog.
CAnagliphDlg::~CAnagliphDlg() {
    DestroyWindow();
    delete m_spin;
}

// The template has to be filled and set before CDialog::Create. It is a member, not a local,
// because its items point into strings it owns.
BOOL CAnagliphDlg::Create(CWnd* parent) {
    m_template = std::make_unique<AnagliphTemplate>();
    FillTemplate(*m_template);
    SetTemplate(&m_template->t);
    if (!CDialog::Create(parent)) return FALSE;
    plat::ui::SendShowMessages(this);
    return TRUE;
}

BOOL CAnagliphDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Kept for WindowProc, which falls back to it when the owner has no active title.
    m_caption = GetWindowText();
    m_spin = new CSpinButtonCtrl;
    m_spin->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
                   CRect(0, 0, 12, 12), this, 0);
    m_spin->SetBuddy(GetDlgItem(kOffsetEdit));
    m_spin->SetRange32(0, 255);
    m_spin->SetPos(0);
    if (CSliderCtrl* s = Slider(this)) {
        s->SetRange(0, 255);
        s->SetPos(0);
    }
    for (int i = 0; i < 3; ++i) {
        // Copied into the handlers by value, since these locals end with the loop pass while the
        // handlers run later.
        const int left = kLeft[i], right = kRight[i];
        OnCommandId(left, BN_CLICKED, [this, left] { ChooseGlass(true, left); });
        OnCommandId(right, BN_CLICKED, [this, right] { ChooseGlass(false, right); });
    }
    // Attached after the starting positions are set, so the text that the spin writes into its
    // buddy edit does not call OnChangeOffset here.
    OnCommandId(kOffsetEdit, EN_CHANGE, [this] { OnChangeOffset(); });
    m_updating = 0;
    return TRUE;
}

// An eye's code is 2 * red + green, so blue needs no test: it is what remains at 0. Green on the
// left and red on the right give leftEye 1 and rightEye 2.
AnagliphSettings CAnagliphDlg::ControlSettings() const {
    AnagliphSettings s;
    s.leftEye = 2 * Checked(this, kLeftRed) + Checked(this, kLeftGreen);
    s.rightEye = 2 * Checked(this, kRightRed) + Checked(this, kRightGreen);
    s.offset = m_spin ? m_spin->GetPos() : 0;
    return s;
}

// Checks the clicked button and clears the other two of the same glass before applying, so
// ControlSettings finds one colour for that glass.
void CAnagliphDlg::ChooseGlass(bool left, int id) {
    for (int other : left ? kLeft : kRight) Check(this, other, other == id);
    ApplyToView();
}

void CAnagliphDlg::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    if (bar && bar == GetDlgItem(kOffsetSlider) && m_spin) {
        // Setting the spin rewrites its buddy edit, which would call OnChangeOffset. The flag
        // makes that call return at once; it must be cleared again before ApplyToView, which also
        // does nothing while it is set.
        m_updating = 1;
        m_spin->SetPos(Slider(this)->GetPos());
        m_updating = 0;
        ApplyToView();
    }
    CDialog::OnHScroll(code, pos, bar);
}

void CAnagliphDlg::OnChangeOffset() {
    if (m_updating || !m_spin) return;
    // The spin follows its edit within 0 .. 255.
    char text[32] = {};
    GetDlgItemText(kOffsetEdit, text, sizeof text - 1);
    // Text without a number counts as 0, and 300 becomes 255. The spin is then written only if it
    // differs, which puts the clamped number into the edit.
    const int typed = std::clamp(std::atoi(text), 0, 255);
    if (m_spin->GetPos() != typed) {
        m_updating = 1;
        m_spin->SetPos(typed);
        m_updating = 0;
    }
    if (CSliderCtrl* s = Slider(this)) s->SetPos(m_spin->GetPos());
    ApplyToView();
}

// The settings come by value, so the view gets the address of a copy and cannot alter m_opening. A
// last argument of 0 hands settings to the view; WindowProc passes 1 to fetch them.
void CAnagliphDlg::SendToView(AnagliphSettings s) {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    view->ViewProc(25, &s, 0);
    m_owner->RedrawNow();
}

void CAnagliphDlg::ApplyToView() {
    if (!m_shown || m_updating || !m_owner->IsViewerFree()) return;
    SendToView(ControlSettings());
}

// The flag holds back OnChangeOffset and ApplyToView while the controls are loaded, so a
// half-loaded mixture is not sent to the view. A code outside 0 .. 2 leaves all three buttons of
// that glass clear.
void CAnagliphDlg::ShowSettings(const AnagliphSettings& s) {
    m_updating = 1;
    if (m_spin) m_spin->SetPos(s.offset);
    if (CSliderCtrl* sl = Slider(this)) sl->SetPos(s.offset);
    for (int k = 0; k < 3; ++k) {
        Check(this, kRight[k], s.rightEye == k);
        Check(this, kLeft[k], s.leftEye == k);
    }
    m_updating = 0;
}

// Showing the window loads the view's settings and remembers them in m_opening; hiding it sends
// m_opening back. m_shown is set only after loading, because ApplyToView sends nothing before
// that.
LRESULT CAnagliphDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_SHOWWINDOW) return CDialog::WindowProc(message, wParam, lParam);
    const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
    if (wParam) {
        const CString title = m_owner->GetActiveTitle();
        SetWindowText(title.IsEmpty() ? m_caption : title);
        CViewVirtual* view = m_owner->GetActiveView();
        if (view && (view->GetInfoEx() & 0x800000)) {
            AnagliphSettings s;
            if (view->ViewProc(25, &s, 1)) {
                m_opening = s;
                ShowSettings(s);
            }
        }
        m_shown = 1;
    } else {
        // After OnOK, m_opening already holds the accepted settings, so this same send keeps them
        // instead of undoing them.
        if (m_shown && m_owner->IsViewerFree()) SendToView(m_opening);
        m_shown = 0;
    }
    return r;
}

void CAnagliphDlg::SaveSettings() {
    const AnagliphSettings s = ControlSettings();
    plat::SettingsKey key;
    bool ok = key.Open(plat::SettingsStore::User(), std::string(AppRegKey) + "\\Viewer\\Anagliph", true) == plat::kOk;
    // The chain stops at the first failure, so later values are not written, and one message
    // reports it at the end.
    ok = ok && key.SetDword("LeftEye", static_cast<uint32_t>(s.leftEye)) == plat::kOk;
    ok = ok && key.SetDword("RightEye", static_cast<uint32_t>(s.rightEye)) == plat::kOk;
    ok = ok && key.SetDword("Offset", static_cast<uint32_t>(s.offset)) == plat::kOk;
    if (!ok)
        ::MessageBox(GetSafeHwnd(), static_cast<const char*>(GetResourceString(kStrWriteError)),
                     ViewerString(kStrViewer).c_str(), MB_OK);
}

void CAnagliphDlg::OnOK() {
    SaveSettings();
    // Must precede CDialog::OnOK: when the window hides, WindowProc sends m_opening to the view,
    // and the old value would undo the accepted settings.
    m_opening = ControlSettings();
    if (CWnd* p = GetParent()) p->SendMessage(kToolClosedMessage, kClosedCode, 0);
    CDialog::OnOK();
}

void CAnagliphDlg::OnCancel() {
    if (m_owner->IsViewerFree()) SendToView(m_opening);
    if (CWnd* p = GetParent()) p->SendMessage(kToolClosedMessage, kClosedCode, 0);
    m_shown = 0;  // the view has its opening settings back already
    CDialog::OnCancel();
}
