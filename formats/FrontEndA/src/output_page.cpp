// The output page: the units as checkable lines, their states taken when the page goes.
#include "OutputPage.h"
#include "PathParts.h"
#include "plat/resources.h"

int CCheckListBox::AddString(const char* text) {
    return InsertItem(GetItemCount(), text);
}

// While the window exists the answer comes live from the control. After that it comes from
// m_saved, where any index outside the saved range reads as unchecked.
bool CCheckListBox::IsChecked(int index) const {
    if (m_hWnd) return GetCheck(index) != FALSE;
    return index >= 0 && index < static_cast<int>(m_saved.size()) &&
           m_saved[static_cast<size_t>(index)];
}

// The check marks are copied before the base class runs, while the items can still be read. This
// lets a caller ask IsChecked after the window has gone.
void CCheckListBox::OnDestroy() {
    m_saved.clear();
    for (int i = 0; i < GetItemCount(); ++i) m_saved.push_back(GetCheck(i) != FALSE);
    CListCtrl::OnDestroy();
}

Dlg_prop_output::Dlg_prop_output(CWnd* parent, const FrontEndIds& ids)
    : CDialog(nullptr, parent), m_ids(ids) {
    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    m_tmpl.cx = 350;
    m_tmpl.cy = 225;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, ru ? "Изображения" : "Images", 0, 0, 350, 225},
        {ids.outputList, DlgCtl::ListCtrl, "", 7, 12, 336, 206, WS_BORDER | LVS_NOCOLUMNHEADER},
    };
    SetTemplate(&m_tmpl);
}

Dlg_prop_output::~Dlg_prop_output() = default;

void Dlg_prop_output::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, m_ids.outputList, m_list);
}

BOOL Dlg_prop_output::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    if (m_list.GetColumnCount() == 0) m_list.InsertColumn(0, "", LVCFMT_LEFT, 600);
    return TRUE;
}

BOOL Dlg_prop_output::OnCommand(WPARAM wParam, LPARAM lParam) {
    // OK and Cancel clicks stop here, so the base dialog can't take them as a request to close
    // this child page.
    if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

void Dlg_prop_output::FillUnits(const OutputUnitList& units) {
    m_units.clear();
    for (const auto& u : units) {
        // These are raw pointers, so the units must outlive the page: OnDestroy writes to them.
        // Position in m_units stands for the row number.
        m_units.push_back(u.get());
        const std::string line =
            u->GetName() + " -> \"" + PathParts(u->GetFileName()).FileName() + "\"";
        const int i = m_list.AddString(line.c_str());
        // Only the low byte of the state counts: 0x01 shows as checked, 0x100 as unchecked.
        if (i >= 0) m_list.SetCheck(i, (u->GetState() & 0xFF) != 0);
    }
}

// Every unit gets 1 or 0, so other state bits are lost here. IsChecked works whether or not the
// list window still exists.
void Dlg_prop_output::OnDestroy() {
    for (size_t i = 0; i < m_units.size(); ++i)
        m_units[i]->SetState(m_list.IsChecked(static_cast<int>(i)) ? 1 : 0);
    CDialog::OnDestroy();
}
