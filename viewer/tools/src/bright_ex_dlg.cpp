/*
 * Runs the brightness and contrast tool on the active view with two copies of its display state: a
 * saved one as read from the view, and a working one that follows the controls. RefreshFromView
 * fills both when the window is shown. Edits and sliders then end in ApplyTables, which rebuilds
 * the working tables from their settings and hands them to the view, while RestoreView hands back
 * the saved copy. m_pseudo chooses between the palette block and the brightness set, so it must
 * match the view that was read last.
 */
#include <algorithm>
#include <cstring>

#include "BrightExDlg.h"
#include "DisplayTables.h"
#include "SpinButtonCtrl32.h"
#include "ToolDialogs.h"
#include "ToolStrings.h"
#include "plat/ui/controls.h"

namespace {

// Percent in either direction. OnChangeEdit and the table code clamp to a literal 100, so a wider
// range here would have no effect beyond that.
constexpr int kSliderRange = 100;

// The captions are held by tt.texts, so the template must not outlive the ToolTemplate that holds
// both. Controls with id -1 are labels that no code looks up.
void FillTemplate(ToolTemplate& tt) {
    TemplateTexts& texts = tt.texts;
    DlgTemplate& t = tt.t;
    t.caption = texts(kStrBrightCaption);
    t.cx = 264;
    t.cy = 104;
    t.items = {
        {-1, DlgCtl::GroupBox, texts(kStrChannel), 4, 4, 256, 78},
        {CBrightExDlg::kChannelCombo, DlgCtl::DropList, "", 64, 16, 72, 84, WS_TABSTOP},
        {-1, DlgCtl::Static, texts(kStrBrightness), 10, 33, 52, 9},
        {CBrightExDlg::kBrightnessEdit, DlgCtl::Edit, "0", 64, 31, 30, 12, WS_TABSTOP},
        {CBrightExDlg::kBrightnessSlider, DlgCtl::Slider, "", 98, 31, 156, 12, WS_TABSTOP},
        {-1, DlgCtl::Static, "-100%", 98, 45, 24, 8},
        {-1, DlgCtl::Static, "0", 172, 45, 8, 8},
        {-1, DlgCtl::Static, "+100%", 230, 45, 24, 8},
        {-1, DlgCtl::Static, texts(kStrContrast), 10, 61, 52, 9},
        {CBrightExDlg::kContrastEdit, DlgCtl::Edit, "0", 64, 59, 30, 12, WS_TABSTOP},
        {CBrightExDlg::kContrastSlider, DlgCtl::Slider, "", 98, 59, 156, 12, WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, texts(kStrApply), 150, 86, 52, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, texts(kStrCancel), 208, 86, 52, 14, WS_TABSTOP},
    };
}

// Null when the id has no control or one of another class.
CSliderCtrl* Slider(CWnd* d, int id) { return dynamic_cast<CSliderCtrl*>(d->GetDlgItem(id)); }
CComboBox* Combo(CWnd* d, int id) { return dynamic_cast<CComboBox*>(d->GetDlgItem(id)); }

}  // namespace

CBrightExDlg::CBrightExDlg(IDisplayToolOwner* owner) : CDisplayToolDlg(owner, kToolBrightness, FillTemplate) {
    InitBrightnessSet(m_saved);
    InitBrightnessSet(m_work);
    InitPaletteBlock(m_savedPalette);
    InitPaletteBlock(m_workPalette);
}

// The window goes here, not in the base destructor, because its child spin buttons and the
// template belong to the base and must still exist while it is destroyed.
CBrightExDlg::~CBrightExDlg() { DestroyWindow(); }

BOOL CBrightExDlg::OnInitDialog() {
    // The base call comes first: it stores the bare caption that RefreshFromView later extends
    // with the view's title.
    CDisplayToolDlg::OnInitDialog();
    for (int edit : {kBrightnessEdit, kContrastEdit}) AddSpin(edit, -kSliderRange, kSliderRange);
    for (int id : {kBrightnessSlider, kContrastSlider})
        if (CSliderCtrl* s = Slider(this, id)) {
            s->SetRange(-kSliderRange, kSliderRange);
            s->SetPos(0);
        }
    OnCommandId(kChannelCombo, CBN_SELCHANGE, [this] { OnSelchangeChannel(); });
    OnCommandId(kBrightnessEdit, EN_CHANGE, [this] { OnChangeEdit(true); });
    OnCommandId(kContrastEdit, EN_CHANGE, [this] { OnChangeEdit(false); });
    return TRUE;
}

void CBrightExDlg::RefreshFromView() {
    CViewVirtual* view = m_owner->GetActiveView();
    SetWindowText(CaptionWithTitle(m_caption, m_owner->GetActiveTitle()).c_str());
    // A view without brightness support leaves the controls and blocks as they were; only the
    // caption and the modified mark change.
    if (view && (view->GetInfoEx() & kInfoBrightness)) {
        CComboBox* combo = Combo(this, kChannelCombo);
        combo->ResetContent();
        if (view->GetColorMode() == 2) {
            m_trueColour = 1;
            m_pseudo = 0;
            // The four names go in block order, so the combo index serves directly as the index
            // into m_work, with 0 the master.
            for (int id = 312; id <= 315; ++id) combo->AddString(ToolString(id).c_str());
            combo->SetCurSel(0);
            combo->EnableWindow(TRUE);
            view->ViewProc(0, m_saved, 1);
            std::memcpy(m_work, m_saved, sizeof m_work);
            // The base curves are built once per refresh. Brightness and contrast do not alter
            // them, so ApplyTables can reuse them for each change.
            BuildToolCurves(view, m_work, 0, 4, m_curves);
        } else {
            m_trueColour = 0;
            m_pseudo = (view->GetInfoEx() & kInfoPseudoColour) ? 1 : 0;
            combo->AddString(ToolString(316).c_str());
            combo->SetCurSel(0);
            combo->EnableWindow(FALSE);
            if (m_pseudo) {
                view->ViewProc(3, &m_savedPalette, 1);
                m_workPalette = m_savedPalette;
            } else {
                view->ViewProc(0, m_saved, 1);
                std::memcpy(m_work, m_saved, sizeof m_work);
                BuildToolCurves(view, m_work, 0, 1, m_curves);
            }
        }
        m_channel = -1;
        OnSelchangeChannel();
    }
    m_modified = 0;
}

void CBrightExDlg::RestoreView() {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    // Relies on m_pseudo from the last refresh to send back the kind of block that was read.
    if (m_pseudo)
        view->ViewProc(3, &m_savedPalette, 0);
    else
        view->ViewProc(0, m_saved, 0);
    m_modified = 0;
    m_owner->RedrawNow();
}

void CBrightExDlg::OnSelchangeChannel() {
    CComboBox* combo = Combo(this, kChannelCombo);
    // GetCurSel gives -1 when nothing is selected, which the clamp turns into block 0.
    m_channel = std::clamp(combo ? combo->GetCurSel() : 0, 0, 3);
    if (m_pseudo) {
        m_brightness = m_workPalette.settings[kPalBrightness];
        m_contrast = m_workPalette.settings[kPalContrast];
    } else {
        m_brightness = m_work[m_channel].settings[kBrBrightness];
        m_contrast = m_work[m_channel].settings[kBrContrast];
    }
    // Writing the edits raises EN_CHANGE. Without the flag, OnChangeEdit would see the first
    // number change and apply tables although only the channel was switched.
    m_updating = 1;
    SetEditNumber(this, kBrightnessEdit, m_brightness);
    SetEditNumber(this, kContrastEdit, m_contrast);
    m_updating = 0;
    if (CSliderCtrl* s = Slider(this, kBrightnessSlider)) s->SetPos(m_brightness);
    if (CSliderCtrl* s = Slider(this, kContrastSlider)) s->SetPos(m_contrast);
}

void CBrightExDlg::OnChangeEdit(bool brightness) {
    if (m_updating || !m_owner->IsViewerFree()) return;
    // The clamped value goes to the slider and the tables but not back into the edit: typing 150
    // applies 100 while the edit still shows 150.
    const int v = std::clamp(EditNumber(this, brightness ? kBrightnessEdit : kContrastEdit), -100, 100);
    m_updating = 1;
    int& current = brightness ? m_brightness : m_contrast;
    if (v != current) {
        current = v;
        if (CSliderCtrl* s = Slider(this, brightness ? kBrightnessSlider : kContrastSlider)) s->SetPos(v);
        ApplyTables();
    }
    m_updating = 0;
}

void CBrightExDlg::OnHScroll(UINT code, UINT pos, CWnd* bar) {
    // These codes close a gesture whose earlier notifications have already delivered the position.
    if (code == SB_THUMBPOSITION || code == TB_ENDTRACK) return;  // TB_THUMBPOSITION is 4
    if (m_owner->IsViewerFree() && bar) {
        if (bar == GetDlgItem(kBrightnessSlider)) SetSliderValue(Slider(this, kBrightnessSlider)->GetPos(), true);
        if (bar == GetDlgItem(kContrastSlider)) SetSliderValue(Slider(this, kContrastSlider)->GetPos(), false);
    }
    CDialog::OnHScroll(code, pos, bar);
}

void CBrightExDlg::SetSliderValue(int value, bool brightness) {
    int& current = brightness ? m_brightness : m_contrast;
    if (value == current) return;
    // Stored before the edit is written, so the EN_CHANGE this raises finds an equal value in
    // OnChangeEdit and the tables are applied once, not twice.
    current = value;
    if (!m_updating) SetEditNumber(this, brightness ? kBrightnessEdit : kContrastEdit, value);
    if (CSliderCtrl* s = Slider(this, brightness ? kBrightnessSlider : kContrastSlider)) s->SetPos(value);
    ApplyTables();
}

void CBrightExDlg::ApplyTables() {
    CViewVirtual* view = m_owner->GetActiveView();
    if (!view) return;
    // From here on, hiding or cancelling the window puts the saved state back, until OnOK or a
    // refresh clears the mark.
    m_modified = 1;
    if (m_pseudo) {
        m_workPalette.settings[kPalBrightness] = m_brightness;
        m_workPalette.settings[kPalContrast] = m_contrast;
        BuildPaletteTables(m_workPalette);
        view->ViewProc(3, &m_workPalette, 0);
    } else {
        // m_channel is -1 only until a channel has been selected; the maximum keeps the index
        // valid.
        const int k = std::max(m_channel, 0);
        m_work[k].settings[kBrBrightness] = m_brightness;
        m_work[k].settings[kBrContrast] = m_contrast;
        // All three colour tables are rebuilt even for a change to one channel, since the master's
        // settings enter into each of them.
        if (m_trueColour)
            BuildTrueColourTables(m_work, m_curves);
        else
            BuildSingleBandTable(m_work[0], m_curves[0]);
        view->ViewProc(0, m_work, 0);
    }
    m_owner->RedrawNow();
}
