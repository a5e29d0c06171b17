// The parameter table page, the XML tree page and the filling of the tree.
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "BXMLElement.h"
#include "BXMLText.h"
#include "ImportPagesB.h"
#include "ResourceStrings.h"
#include "plat/file_checks.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/status.h"

namespace frontb {

namespace {

// Returns a copy the caller owns, so its c_str() stays valid as long as the caller keeps the
// string.
std::string Str(int id) {
    return static_cast<const char*>(GetResourceString(plat::ThisModule(), id));
}

// Larger files are refused as if their text found no memory.
constexpr long kMaxXmlBytes = 256L << 20;

}  // namespace

// ---- table page ------------------------------------------------------------------------

CPropList::CPropList(CWnd* parent) : CDialog(nullptr, parent) {
    // The template is a member because SetTemplate is given its address; it lives as long as the
    // dialog. The list covers the whole page, 364 x 235.
    m_tmpl.cx = 364;
    m_tmpl.cy = 235;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {{IDC_LIST, DlgCtl::ListCtrl, "", 0, 0, 364, 235, WS_BORDER}};
    SetTemplate(&m_tmpl);
}

CPropList::~CPropList() = default;

void CPropList::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_LIST, m_grid);
}

BOOL CPropList::OnInitDialog() {
    // The base call comes first: in the MFC manner it runs DoDataExchange, which attaches m_grid
    // to the list control that the calls below work on.
    CDialog::OnInitDialog();
    // Both strings stay in locals because the columns hold bare pointers into them while
    // SetColumns runs.
    const std::string parameter = Str(IDS_PARAMETERS), value = Str(IDS_VALUE);
    const CGridEdit::Column columns[2] = {{parameter.c_str(), 170}, {value.c_str(), 330}};
    m_grid.SetColumns(columns, 2);
    m_grid.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

void CPropList::AddRow(const char* name, const char* value) {
    auto row = std::make_unique<GridRow>();
    row->name = name ? name : "";
    row->value = value ? value : "";
    // The pointer is tested before its first character, so null and "" both give the heading
    // colour, while "IW" gives the value colour.
    row->colour = value && *value ? kRowValueColour : kRowHeadingColour;
    m_grid.InsertRow(std::move(row), -1);
}

BOOL CPropList::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The row colouring sees each notification first; what it takes goes no further.
    if (ColourGridRows(m_grid, hdr, result)) return TRUE;
    // No cell opens for editing; a right click does nothing.
    if (hdr && (hdr->code == kGridBeginEdit || hdr->code == NM_RCLICK)) {
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPropList::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Swallowed here because MFC's base class answers these two with EndDialog, which would hide
    // this modeless page inside the sheet.
    if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// ---- tree page -------------------------------------------------------------------------

CDlgTreeXML::CDlgTreeXML(CWnd* parent) : CDialog(nullptr, parent) {
    m_tmpl.cx = 362;
    m_tmpl.cy = 205;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {{IDC_TREE, DlgCtl::TreeCtrl, "", 0, 0, 362, 205,
                     TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT}};
    SetTemplate(&m_tmpl);
}

CDlgTreeXML::~CDlgTreeXML() = default;

void CDlgTreeXML::DoDataExchange(CDataExchange* dx) {
    DDX_Control(dx, IDC_TREE, m_tree);
}

BOOL CDlgTreeXML::OnCommand(WPARAM wParam, LPARAM lParam) {
    if ((LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && HIWORD(wParam) == BN_CLICKED)
        return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

int CDlgTreeXML::LoadFile(const std::string& path) {
    // Read as an input: a FIFO or device is refused without being waited on.
    std::string text;
    // The cap is passed to the read, so an oversized file comes back as kMoreData and is answered
    // like a lack of memory.
    const int rc = plat::ReadInputFile(path, kMaxXmlBytes, text);
    if (rc == plat::kMoreData) return 3;
    if (rc != plat::kOk) return 1;
    if (text.empty()) return 2;
    BXMLElement root;
    // The size fits an int: the cap is 268,435,456 bytes. Parsing goes into a local root, so a
    // failure returns before the tree is touched.
    if (iParseXML(BFStringA(text.data(), int(text.size())), root) != 0) return 0;
    m_tree.DeleteAllItems();
    FillXmlTree(m_tree, root, TVI_ROOT, 0);
    return 0;
}

// Walks depth first, attributes before children. The element el itself gets no item here, since
// the caller has made it; for the root that LoadFile passes, only its attributes and children
// appear.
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
        // With 4500 children, 0 to 1999 sit under parent, "...>=2000" is added there and takes
        // 2000 to 3999, and "...>=4000" goes inside that group and takes the rest.
        if (i > 0 && i % 2000 == 0) {
            char group[32];
            std::snprintf(group, sizeof group, "...>=%d", i);
            current = tree.InsertItem(group, current);
            if (!current) return 3;
        }
        std::string text = static_cast<const char*>(c->m_bfsaName);
        if (!c->m_bfsaText.IsEmpty()) text += std::string("->") + static_cast<const char*>(c->m_bfsaText);
        HTREEITEM item = tree.InsertItem(text.c_str(), current);
        if (!item) return 3;
        // Only real nesting raises depth; group items do not count. A 3 from below ends the walk
        // at every level.
        if (FillXmlTree(tree, *c, item, depth + 1) == 3) return 3;
    }
    return 0;
}

}  // namespace frontb
