/*
 * Shows a product's settings as property pages: file name and subset with a preview, a parameter
 * table, an XML tree and the output options. Data is kept in page members first and copied to the
 * controls in OnInitDialog(), so it has to be supplied before a page's window is created. On the
 * main page the subset window is the single source for both the edit fields and the preview
 * selection, and typed values are clamped before they reach it. The output page updates its flags
 * on each click, but writes the unit states back just before its window is destroyed.
 */
#include <cstdio>
#include <string>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "ImportPagesB.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/ui/messages.h"

namespace frontb {

namespace {

std::string Str(int id) {
    return static_cast<const char*>(GetResourceString(plat::ThisModule(), id));
}

const DlgTemplate kMain{"", 371, 239, {
    {-1, DlgCtl::GroupBox, "File name", 7, 7, 357, 28},
    {IDC_FILE_NAME, DlgCtl::Static, "", 14, 18, 343, 12},
    {IDC_SUBSET, DlgCtl::CheckBox, "Subset", 7, 42, 60, 12},
    {-1, DlgCtl::Static, "X", 7, 60, 30, 10},
    {IDC_X, DlgCtl::Edit, "", 40, 58, 50, 12, ES_NUMBER},
    {-1, DlgCtl::Static, "Y", 7, 76, 30, 10},
    {IDC_Y, DlgCtl::Edit, "", 40, 74, 50, 12, ES_NUMBER},
    {-1, DlgCtl::Static, "Width", 7, 92, 30, 10},
    {IDC_WIDTH, DlgCtl::Edit, "", 40, 90, 50, 12, ES_NUMBER},
    {-1, DlgCtl::Static, "Height", 7, 108, 30, 10},
    {IDC_HEIGHT, DlgCtl::Edit, "", 40, 106, 50, 12, ES_NUMBER},
    {IDC_PREVIEW, DlgCtl::Custom, "", 100, 42, 190, 190, SS_SUNKEN},
    {IDC_PICT_UP, DlgCtl::Static, "", 300, 42, 10, 66},
    {IDC_PICT_LOOK, DlgCtl::Static, "", 314, 70, 40, 10},
    {IDC_PICT_SAT_UP, DlgCtl::Static, "", 300, 112, 24, 24},
    {IDC_PICT_SAT_DOWN, DlgCtl::Static, "", 300, 140, 24, 24},
    {IDC_PICT_SPARE, DlgCtl::Static, "", 330, 112, 24, 24},
    {IDC_PICT_ANTENNA, DlgCtl::Static, "", 330, 140, 24, 24},
}};

const DlgTemplate kTable{"", 364, 235, {{IDC_LIST, DlgCtl::ListCtrl, "", 7, 7, 350, 221}}};
const DlgTemplate kTree{"", 362, 205, {{IDC_TREE, DlgCtl::TreeCtrl, "", 7, 7, 348, 191}}};
const DlgTemplate kOutput{"", 336, 150, {
    {-1, DlgCtl::GroupBox, "Images", 7, 7, 322, 86},
    {IDC_UNITS, DlgCtl::ListCtrl, "", 14, 18, 308, 70},
    {IDC_RECALC, DlgCtl::CheckBox, "Recalculate corner coordinates", 7, 98, 200, 10},
    {IDC_DEBURST, DlgCtl::CheckBox, "Deburst IW mode swathes", 7, 112, 200, 10},
    {IDC_DERAMP, DlgCtl::CheckBox, "Deramping of IW mode bursts", 7, 124, 200, 10},
    {IDC_MERGE, DlgCtl::CheckBox, "Merge IW mode swathes", 7, 136, 200, 10},
}};

// An empty or non-numeric field gives 0, because sscanf then leaves v untouched.
int EditInt(const CWnd& w, int id) {
    CString t;
    w.GetDlgItemText(id, t);
    int v = 0;
    std::sscanf(static_cast<const char*>(t), "%d", &v);
    return v;
}

}  // namespace

// Adds the attributes of el under parent, then its child elements, each followed by its own
// subtree. Returns 3 as soon as an insertion fails, and every level passes that on, leaving a
// partly filled tree. Elements below the depth limit are left out and still count as success,
// which also bounds the recursion.
int FillXmlTree(CTreeCtrl& tree, const BXMLElement& el, HTREEITEM parent, int depth) {
    if (depth > kXmlMaxDepth) return 0;
    for (int i = 0; i < el.iGetCountAttr(); ++i) {
        const BXMLAttr* a = el.pGetAttr(i);
        if (!a) continue;
        const std::string text = std::string(static_cast<const char*>(a->m_bfsaName)) + " = " +
                                 static_cast<const char*>(a->m_bfsaValue);
        if (!tree.InsertItem(text.c_str(), parent)) return 3;
    }
    // Wide elements: every 2000 children go one level deeper, under a "...>=i" item.
    HTREEITEM current = parent;
    for (int i = 0; i < el.iGetCountEl(); ++i) {
        const BXMLElement* c = el.pGetEl(i);
        if (!c) continue;
        // Each group is inserted under the previous one, so the groups form a chain. With 4500
        // children, 0 to 1999 sit under parent, 2000 to 3999 under "...>=2000", and 4000 to 4499
        // under "...>=4000", which is itself inside the former. Groups do not count towards depth.
        if (i > 0 && i % 2000 == 0) {
            char group[32];
            std::snprintf(group, sizeof group, "...>=%d", i);
            current = tree.InsertItem(group, current);
            if (!current) return 3;
        }
        std::string text = static_cast<const char*>(c->m_bfsaName);
        // An element a with the text 5 is shown as "a->5"; without text only the name appears.
        if (!c->m_bfsaText.IsEmpty()) text += std::string("->") + static_cast<const char*>(c->m_bfsaText);
        HTREEITEM item = tree.InsertItem(text.c_str(), current);
        if (!item) return 3;
        if (FillXmlTree(tree, *c, item, depth + 1) == 3) return 3;
    }
    return 0;
}

MainPage::MainPage(std::string pass, int width, int height)
    : CPropertyPage(&kMain, Str(28033).c_str()), m_pass(std::move(pass)), m_imageWidth(width),
      m_imageHeight(height) {
    // The window starts as the whole image, so switching the subset on first selects everything.
    m_window = {0, 0, width, height};
}

void MainPage::SetPreview(const std::vector<uint8_t>& bgr, int w, int h) { m_preview.SetPicture(bgr, w, h); }

BOOL MainPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The preview object must be attached to its control before anything is drawn through it. The
    // image size follows, since apply() sets a selection that is mapped with that size.
    m_preview.SubclassDlgItem(IDC_PREVIEW, this);
    m_preview.SetImageSize(m_imageWidth, m_imageHeight);
    SetDlgItemText(IDC_FILE_NAME, m_fileName.c_str());
    const Pictogram p = PictogramFor(m_pass);
    SetDlgItemText(p.arrowStatic, p.arrowBitmap == 28108 ? "\xE2\x86\x93" : "\xE2\x86\x91");
    SetDlgItemText(p.satelliteStatic, "\xE2\x97\x86");
    SetDlgItemText(IDC_PICT_LOOK, "\xE2\x86\x92");
    CheckDlgButton(IDC_SUBSET, m_subset ? 1 : 0);
    GetDlgItem(IDC_SUBSET)->EnableWindow(m_subsetAllowed);
    apply();
    return TRUE;
}

// Pushes m_subset and m_window out to the edit fields and the preview. It reads nothing back, so
// the members must be final before the call.
void MainPage::apply() {
    // Setting the text of an edit field raises EN_CHANGE at once. Without this flag OnCommand()
    // would run after the first field and read a mix of new and old values into m_window.
    m_updating = true;
    const int ids[4] = {IDC_X, IDC_Y, IDC_WIDTH, IDC_HEIGHT};
    const int v[4] = {m_window.x, m_window.y, m_window.width, m_window.height};
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(ids[i], std::to_string(v[i]).c_str());
        GetDlgItem(ids[i])->EnableWindow(m_subset);
    }
    // An empty rectangle means no selection, so nothing is outlined or draggable while the subset
    // is off.
    m_preview.SetSelection(m_subset ? CRect(m_window.x, m_window.y, m_window.x + m_window.width,
                                            m_window.y + m_window.height)
                                    : CRect(0, 0, 0, 0));
    m_updating = false;
}

BOOL MainPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_SUBSET && code == BN_CLICKED) {
        m_subset = IsDlgButtonChecked(IDC_SUBSET) != 0;
        // Switching the subset off discards the typed window; switching it on again starts from
        // the full image.
        if (!m_subset) m_window = {0, 0, m_imageWidth, m_imageHeight};
        apply();
        return TRUE;
    }
    // The range test needs the four edit ids to be consecutive, with IDC_X lowest and IDC_HEIGHT
    // highest.
    if (code == EN_CHANGE && id >= IDC_X && id <= IDC_HEIGHT && !m_updating) {
        const Window typed{EditInt(*this, IDC_X), EditInt(*this, IDC_Y), EditInt(*this, IDC_WIDTH),
                           EditInt(*this, IDC_HEIGHT)};
        const Window w = ClampWindow(typed, m_imageWidth, m_imageHeight);
        m_window = w;
        // The fields are rewritten only if clamping changed a number. Otherwise just the preview
        // follows, so the text and caret are left alone while the user types.
        if (w.x != typed.x || w.y != typed.y || w.width != typed.width || w.height != typed.height)
            apply();
        else
            m_preview.SetSelection(CRect(w.x, w.y, w.x + w.width, w.y + w.height));
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// With the subset off the full image is returned, whatever m_window holds.
GeoTiffSubset MainPage::GetSubset() const {
    if (!m_subset) return {0, 0, m_imageWidth, m_imageHeight};
    return {m_window.x, m_window.y, m_window.width, m_window.height};
}

TablePage::TablePage() : CPropertyPage(&kTable, Str(28034).c_str()) {}

BOOL TablePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_LIST));
    list->InsertColumn(0, Str(28037).c_str(), LVCFMT_LEFT, 200);
    list->InsertColumn(1, Str(28038).c_str(), LVCFMT_LEFT, 300);
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The index returned by the insertion is used for the second column, so both cells land in
        // the same row.
        const int item = list->InsertItem(int(i), m_rows[i].first.c_str());
        list->SetItemText(item, 1, m_rows[i].second.c_str());
    }
    return TRUE;
}

TreePage::TreePage(const std::string& title) : CPropertyPage(&kTree, title.c_str()) {}

// Only checks that the file opens and is not empty, then remembers its path; parsing waits for
// OnInitDialog(). Returns 1 if it cannot be opened and 2 if it is empty or its size is unknown,
// since ftell() reports failure as -1. In both cases the earlier path is kept.
int TreePage::LoadFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    if (size <= 0) return 2;
    m_path = path;
    return 0;
}

BOOL TreePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (m_path.empty()) return TRUE;
    std::FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f) return TRUE;
    std::string text;
    char buf[65536];
    // The limit is tested before each append, so the text can pass 256 MiB by less than one 64 KiB
    // buffer. That still fits the int length given to the parser.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (256u << 20);)
        text.append(buf, n);
    std::fclose(f);
    BXMLElement root;
    // A file that does not parse leaves the tree empty, and the page still opens.
    if (iParseXML(BFStringA(text.c_str(), int(text.size())), root) != 0) return TRUE;
    auto* tree = static_cast<CTreeCtrl*>(GetDlgItem(IDC_TREE));
    tree->DeleteAllItems();
    FillXmlTree(*tree, root, TVI_ROOT, 0);
    return TRUE;
}

OutputPage::OutputPage() : CPropertyPage(&kOutput, Str(28039).c_str()) {}

// Copies the members into the controls once, so the units, show flags and check states must be set
// before the window is created.
BOOL OutputPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_UNITS));
    list->SetExtendedStyle(LVS_EX_CHECKBOXES);
    list->InsertColumn(0, "", LVCFMT_LEFT, 600);
    // Row i belongs to m_units[i]; StoreStates() uses the same index to write the marks back.
    for (size_t i = 0; i < m_units.size(); ++i) {
        std::string line = m_units[i]->GetName() + " -> \"" + m_units[i]->GetFileName() + "\"";
        const int item = list->InsertItem(int(i), line.c_str());
        list->SetCheck(item, m_units[i]->GetState());
    }
    GetDlgItem(IDC_RECALC)->ShowWindow(m_showRecalc ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_RECALC)->EnableWindow(m_recalcEnabled);
    CheckDlgButton(IDC_RECALC, recalculate ? 1 : 0);
    // The merge box is hidden in every case and OnCommand() does not handle it.
    GetDlgItem(IDC_MERGE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_DEBURST)->ShowWindow(m_showBursts ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_DERAMP)->ShowWindow(m_showBursts ? SW_SHOW : SW_HIDE);
    CheckDlgButton(IDC_DEBURST, deburst ? 1 : 0);
    CheckDlgButton(IDC_DERAMP, deramp ? 1 : 0);
    GetDlgItem(IDC_DEBURST)->EnableWindow(m_burstsOffered);
    GetDlgItem(IDC_DERAMP)->EnableWindow(m_burstsOffered);
    return TRUE;
}

BOOL OutputPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == IDC_DEBURST || id == IDC_DERAMP || id == IDC_RECALC)) {
        (id == IDC_DEBURST ? deburst : id == IDC_DERAMP ? deramp : recalculate) = IsDlgButtonChecked(id) != 0;
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void OutputPage::StoreStates() {
    // Without a window there are no check marks to read, so the units keep the states they had.
    // The loop also stops at the shorter of the unit list and the rows.
    if (!m_hWnd) return;
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_UNITS));
    if (!list) return;
    for (size_t i = 0; i < m_units.size() && int(i) < list->GetItemCount(); ++i)
        m_units[i]->SetState(list->GetCheck(int(i)) ? 1 : 0);
}

BOOL OutputPage::DestroyWindow() {
    // Must precede the base call, because the list and its check marks disappear with the window.
    StoreStates();
    return CPropertyPage::DestroyWindow();
}

}  // namespace frontb
