// The output page: the units as checkable lines, the option boxes and the projection test.
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <strings.h>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "ImportPagesB.h"
#include "PathParts.h"
#include "plat/file_checks.h"
#include "plat/resources.h"
#include "plat/status.h"

namespace frontb {

namespace {
// 256L << 20 is 268435456 bytes (256 MiB). The value fits a 32-bit long, and a text of that length
// still fits the int that the XML parser call takes.
constexpr long kMaxXmlBytes = 256L << 20;
}

Dlg_prop_out::Dlg_prop_out(CWnd* parent) : CDialog(nullptr, parent) {
    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    m_tmpl.cx = 336;
    m_tmpl.cy = 150;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, ru ? "Изображения" : "Images", 0, 0, 336, 90},
        {IDC_UNITS, DlgCtl::ListCtrl, "", 7, 12, 322, 72, WS_BORDER | LVS_NOCOLUMNHEADER},
        {IDC_RECALC, DlgCtl::CheckBox,
         ru ? "Пересчитать координаты углов" : "Recalculate corner coordinates", 7, 96, 240, 10},
        {IDC_DEBURST, DlgCtl::CheckBox,
         ru ? "Склеить бёрсты полос режима IW" : "Deburst IW mode swathes", 7, 109, 240, 10},
        {IDC_DERAMP, DlgCtl::CheckBox,
         ru ? "Дерампинг бёрстов режима IW" : "Deramping of IW mode bursts", 7, 122, 240, 10},
        {IDC_MERGE, DlgCtl::CheckBox,
         ru ? "Объединить полосы режима IW" : "Merge IW mode swathes", 7, 135, 240, 10},
    };
    // The template is a member and is passed by address, so it has to be complete here and stay in
    // place for as long as the dialog can be created from it.
    SetTemplate(&m_tmpl);
}

Dlg_prop_out::~Dlg_prop_out() = default;

void Dlg_prop_out::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_UNITS, m_list);
    DDX_Control(dx, IDC_RECALC, m_recalc);
    DDX_Control(dx, IDC_DEBURST, m_deburst);
    DDX_Control(dx, IDC_DERAMP, m_deramp);
    DDX_Control(dx, IDC_MERGE, m_merge);
}

// The show flags and m_xmlFile are read here and nowhere later on this page, so they must be set
// before Create(). Setting them afterwards leaves the boxes as they were.
BOOL Dlg_prop_out::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The column header is hidden by style, but the rows still need a column to hold their text.
    // The count check keeps a repeated initialisation from adding a second one.
    if (m_list.GetColumnCount() == 0) m_list.InsertColumn(0, "", LVCFMT_LEFT, 600);
    m_merge.ShowWindow(SW_HIDE);
    if (!m_showBursts) {
        m_deburst.ShowWindow(SW_HIDE);
        m_deramp.ShowWindow(SW_HIDE);
    }
    if (!m_showRecalc) m_recalc.ShowWindow(SW_HIDE);
    if (m_xmlFile.empty()) return TRUE;

    // The product's projection: corners can be recalculated for slant-range products only.
    // Read as an input: a FIFO or device is refused without being waited on.
    std::string text;
    const int rc = plat::ReadInputFile(m_xmlFile, kMaxXmlBytes, text);
    // A missing or unreadable file leaves the recalculation box in its current state and the page
    // usable. Other read errors and an empty file end the initialisation with FALSE.
    if (rc == plat::kNotFound || rc == plat::kAccessDenied) return TRUE;
    if (rc != plat::kOk || text.empty()) return FALSE;
    BXMLElement root;
    if (iParseXML(BFStringA(text.data(), int(text.size())), root) != 0) return TRUE;
    const BXMLElement* projection = root.pGetElByPath("level1Product.productInfo.productVariantInfo.projection");
    // The comparison ignores case, so "SlantRange" enables the box and any other projection text
    // disables it. If the element is absent, the box is not touched.
    if (projection)
        m_recalc.EnableWindow(strcasecmp(static_cast<const char*>(projection->m_bfsaText), "SLANTRANGE") == 0);
    return TRUE;
}

// Expects a created, empty list: row i must stand for m_units[i], because OnDestroy() writes the
// check marks back by index.
void Dlg_prop_out::FillUnits(const std::vector<std::shared_ptr<sentinel::IOutputUnit>>& units) {
    m_units = units;
    for (const auto& u : units) {
        const std::string line = u->GetName() + " -> \"" + PathParts(u->GetFileName()).FileName() + "\"";
        const int i = m_list.AddString(line.c_str());
        if (i >= 0) m_list.SetCheck(i, u->GetState() ? TRUE : FALSE);
    }
}

// Sets the controls and the public flags together, since setting a check from code sends no
// BN_CLICKED and OnCommand() would not update the flags. With offered true the result is deburst
// on and deramp off; with false both are off and greyed. The controls must already exist.
void Dlg_prop_out::SetBurstOptions(bool offered) {
    m_deburst.SetCheck(offered ? BST_CHECKED : BST_UNCHECKED);
    m_deburst.EnableWindow(offered);
    m_deramp.SetCheck(BST_UNCHECKED);
    m_deramp.EnableWindow(offered);
    m_merge.SetCheck(BST_UNCHECKED);
    m_merge.EnableWindow(FALSE);
    deburst = offered;
    deramp = false;
}

void Dlg_prop_out::DisableRecalculate() {
    m_recalc.SetCheck(BST_UNCHECKED);
    m_recalc.EnableWindow(FALSE);
    recalculate = false;
}

BOOL Dlg_prop_out::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        bool* flag = id == IDC_RECALC    ? &recalculate
                     : id == IDC_DEBURST ? &deburst
                     : id == IDC_DERAMP  ? &deramp
                     : id == IDC_MERGE   ? &merge
                                         : nullptr;
        if (flag) {
            *flag = IsDlgButtonChecked(id) == BST_CHECKED;
            UpdateData(FALSE);
            return TRUE;
        }
        // A page has no OK or Cancel of its own.
        if (id == IDOK || id == IDCANCEL) return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The list is still alive at this point, so the check marks are copied to the units before the
// base class handles the message. This happens however the sheet was closed, not just after Apply.
void Dlg_prop_out::OnDestroy() {
    for (size_t i = 0; i < m_units.size(); ++i)
        m_units[i]->SetState(m_list.IsChecked(static_cast<int>(i)) ? 1 : 0);
    CDialog::OnDestroy();
}

}  // namespace frontb
