// CPropertyDlg with its Parameters and Information pages.
#include <algorithm>

#include "HelpSystem.h"
#include "LibAllMgr.h"
#include "ImportPropertyDlg.h"
#include "ResourceStrings.h"
#include "TransvertExStrings.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/ui/clipboard.h"

using namespace transvertex;

namespace {

// List styles of the system that the windowing layer may ignore (hot underline, one-click
// activation).
constexpr DWORD kUnderlineHot = 0x0800;
constexpr DWORD kOneClickActivate = 0x0040;

bool Russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

DlgTemplate SheetTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Свойства импорта/экспорта" : "Import/Export properties";
    t.cx = 370;
    t.cy = 268;
    t.fontName = "MS Sans Serif";
    t.items = {
        {CPropertyDlg::kTab, DlgCtl::TabCtrl, "", 4, 4, 362, 16, WS_TABSTOP},
        {CPropertyDlg::kPageArea, DlgCtl::GroupBox, ru ? "Свойства" : "Properties", 4, 22, 362,
         222},
        {IDOK, DlgCtl::DefButton, "OK", 198, 250, 52, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отмена" : "Cancel", 254, 250, 52, 14, WS_TABSTOP},
        {CPropertyDlg::kHelp, DlgCtl::Button, ru ? "Справка" : "Help", 310, 250, 52, 14,
         WS_TABSTOP},
    };
    return t;
}

DlgTemplate ParamTemplate(bool ru) {
    DlgTemplate t;
    t.cx = 340;
    t.cy = 196;
    t.style = WS_CHILD;
    t.fontName = "MS Sans Serif";
    const DWORD num = WS_TABSTOP | ES_NUMBER;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Имя файла" : "File name", 2, 0, 336, 26},
        {CParamDlg::kName, DlgCtl::Static, "", 8, 12, 324, 10},
        {-1, DlgCtl::GroupBox, "", 2, 30, 120, 76},
        {CParamDlg::kSubset, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 8, 30, 56, 10,
         WS_TABSTOP},
        {-1, DlgCtl::Static, "X", 8, 46, 40, 8},
        {CParamDlg::kX, DlgCtl::Edit, "", 52, 44, 64, 12, num},
        {-1, DlgCtl::Static, "Y", 8, 60, 40, 8},
        {CParamDlg::kY, DlgCtl::Edit, "", 52, 58, 64, 12, num},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 8, 74, 40, 8},
        {CParamDlg::kWidth, DlgCtl::Edit, "", 52, 72, 64, 12, num},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 8, 88, 40, 8},
        {CParamDlg::kHeight, DlgCtl::Edit, "", 52, 86, 64, 12, num},
        {CParamDlg::kPicture, DlgCtl::Frame, "", 2, 112, 120, 82},
        {CParamDlg::kFrame, DlgCtl::Custom, "", 128, 32, 210, 162, SS_SUNKEN},
    };
    return t;
}

DlgTemplate ListTemplate() {
    DlgTemplate t;
    t.cx = 340;
    t.cy = 196;
    t.style = WS_CHILD;
    t.fontName = "MS Sans Serif";
    t.items = {{CPropList::kList, DlgCtl::ListCtrl, "", 0, 0, 340, 196, WS_TABSTOP}};
    return t;
}

// Both language versions are built once per Make function and live until the program ends, so the
// dialogs can hold plain pointers to them. The language is asked again on each call, so a change
// takes effect with the next dialog created.
template <DlgTemplate (*Make)(bool)>
const DlgTemplate* Localized() {
    static const DlgTemplate en = Make(false), ru = Make(true);
    return Russian() ? &ru : &en;
}

// One template serves both languages because the list page holds no text; its column titles come
// from the resources.
const DlgTemplate* ListPage() {
    static const DlgTemplate t = ListTemplate();
    return &t;
}

// The interface a format fills the dialog through, for one command 16.
class InterfaceTransvert final : public ITransvert {
public:
    // Keeps a reference to the dialog and lives on the stack of CPropertyDlg::OnInitDialog, so a
    // format must not hold on to it after command 16 returns.
    explicit InterfaceTransvert(CPropertyDlg& dlg) : m_dlg(dlg) {}
    CDialog* GetParamPage() override { return &m_dlg.Parameters(); }
    // The page is handed over as well as shown: TakePage records it in m_taken. The two built-in
    // pages skip that step because m_params and m_info already own them.
    void InsertPage(const char* caption, CWnd* page) override {
        m_dlg.AddPage(caption, page);
        m_dlg.TakePage(page);
    }
    void AddInfoRow(const char* name, const char* value) override {
        m_dlg.Information().AddRow(name, value);
    }

private:
    CPropertyDlg& m_dlg;
};

}  // namespace

// ---- frame control ----

void CTransvertFrame::OnLButtonDown(UINT flags, CPoint point) {
    // Position and selection are kept from before the base class handles the press, as OnMouseMove
    // computes the drag from this starting state.
    m_press = point;
    m_atPress = GetSelection();
    CFramePreview::OnLButtonDown(flags, point);
}

void CTransvertFrame::OnMouseMove(UINT flags, CPoint point) {
    if (!IsDragging() || Fit().scale <= 0.0f) return CStatic::OnMouseMove(flags, point);
    // The offset is the whole way from the press, not the step since the last move, so rounding
    // and clamping don't add up during a drag. A scale of 0 or less has been turned away above.
    const Selection s = DragSelection(
        {m_atPress.left, m_atPress.top, m_atPress.right, m_atPress.bottom}, point.x - m_press.x,
        point.y - m_press.y, Fit().scale, m_imageWidth, m_imageHeight);
    SetSelection(CRect(s.left, s.top, s.right, s.bottom));
    // Tells the Parameters page, whose OnNotify copies the new selection into the number fields.
    NMHDR hdr{nullptr, 0, kPreviewDragged};
    notifyParentEx(&hdr);
}

// ---- Parameters page ----

CParamDlg::CParamDlg(const std::string& path, IImageSize* size, CWnd* parent)
    : CParamDlg(Localized<ParamTemplate>(), std::make_unique<CTransvertFrame>(), path, size,
                parent) {}

// Takes ownership of the frame but borrows size, which must outlive the page's initialisation. The
// other constructor comes here with the default layout and frame.
CParamDlg::CParamDlg(const DlgTemplate* layout, std::unique_ptr<CTransvertFrame> frame,
                     const std::string& path, IImageSize* size, CWnd* parent)
    : CDialog(layout, parent), m_path(path), m_size(size), m_frame(std::move(frame)) {}

CParamDlg::~CParamDlg() = default;

void CParamDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    // Binds m_frame to its window while CDialog::OnInitDialog runs, so the frame is usable in the
    // rest of OnInitDialog.
    DDX_Control(dx, kFrame, *m_frame);
}

BOOL CParamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    int size[2] = {0, 0};
    // Without a size source, or if it leaves the array alone, the image counts as 0 x 0; negative
    // answers are raised to 0 below.
    if (m_size) m_size->GetImageSize(m_path.c_str(), size);
    m_imageWidth = std::max(size[0], 0);
    m_imageHeight = std::max(size[1], 0);
    const int edits[4] = {kX, kY, kWidth, kHeight};
    const int upper[4] = {m_imageWidth, m_imageHeight, m_imageWidth, m_imageHeight};
    // Connecting a spin control to its edit can change the edit's text. The flag keeps OnCommand
    // from taking the resulting EN_CHANGE for user input.
    m_writing = true;
    for (int i = 0; i < 4; ++i) {
        m_spins[i].Create(
            WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS,
            CRect(0, 0, 12, 12), this, static_cast<UINT>(i));
        m_spins[i].SetBuddy(GetDlgItem(edits[i]));
        m_spins[i].SetRange32(0, upper[i]);
    }
    m_choice = {0, 0, m_imageWidth, m_imageHeight};
    m_frame->SetImage(m_imageWidth, m_imageHeight);
    m_writing = false;
    WriteValues();
    ApplySubset();
    return TRUE;
}

// Shows m_choice in the four fields. SetDlgItemInt triggers EN_CHANGE during the call, and without
// m_writing OnCommand would read the fields half updated and overwrite m_choice.
void CParamDlg::WriteValues() {
    m_writing = true;
    SetDlgItemInt(kX, static_cast<UINT>(m_choice.x), FALSE);
    SetDlgItemInt(kY, static_cast<UINT>(m_choice.y), FALSE);
    SetDlgItemInt(kWidth, static_cast<UINT>(m_choice.width), FALSE);
    SetDlgItemInt(kHeight, static_cast<UINT>(m_choice.height), FALSE);
    m_writing = false;
}

void CParamDlg::ApplySubset() {
    const bool on = IsDlgButtonChecked(kSubset) != 0;
    // With the box cleared the choice returns to the whole image, and that is what the caller
    // gets. Ticking the box again therefore starts from the full size, not from the earlier
    // fragment.
    if (!on) {
        m_choice = {0, 0, m_imageWidth, m_imageHeight};
        WriteValues();
    }
    const SubsetChoice& c = m_choice;
    // The empty rectangle takes the selection off the preview while no fragment is wanted.
    m_frame->SetSelection(on ? CRect(c.x, c.y, c.x + c.width, c.y + c.height) : CRect(0, 0, 0, 0));
    const int edits[4] = {kX, kY, kWidth, kHeight};
    for (int i = 0; i < 4; ++i) {
        GetDlgItem(edits[i])->EnableWindow(on);
        m_spins[i].EnableWindow(on);
    }
}

BOOL CParamDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kSubset && code == BN_CLICKED) {
        ApplySubset();
        return TRUE;
    }
    // The range test relies on the ids from kX to kHeight belonging to the four edits alone.
    if (code == EN_CHANGE && id >= kX && id <= kHeight) {
        if (m_writing) return TRUE;
        SubsetChoice c;
        // An empty or unreadable field counts as 0, because GetDlgItemInt returns 0 and its
        // success flag is not requested.
        c.x = static_cast<int>(GetDlgItemInt(kX, nullptr, FALSE));
        c.y = static_cast<int>(GetDlgItemInt(kY, nullptr, FALSE));
        c.width = static_cast<int>(GetDlgItemInt(kWidth, nullptr, FALSE));
        c.height = static_cast<int>(GetDlgItemInt(kHeight, nullptr, FALSE));
        // The clamped choice is written back at once, so fields, preview and m_choice agree after
        // each change.
        m_choice = ClampSubset(c, m_imageWidth, m_imageHeight);
        WriteValues();
        m_frame->SetSelection(CRect(m_choice.x, m_choice.y, m_choice.x + m_choice.width,
                                    m_choice.y + m_choice.height));
        return TRUE;
    }
    // Enter and Escape belong to the dialog around the page.
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CParamDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == kFrame && hdr->code == kPreviewDragged) {
        // The frame already shows this selection, so only m_choice and the fields have to follow.
        // WriteValues raises its flag, so the update doesn't come back as typed input.
        const CRect s = m_frame->GetSelection();
        m_choice = {s.left, s.top, s.Width(), s.Height()};
        WriteValues();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// ---- Information page ----

CPropList::CPropList(CWnd* parent) : CDialog(ListPage(), parent) {}

void CPropList::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kList, m_list);
}

BOOL CPropList::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both strings must stay alive until SetColumns has run, since the column array holds pointers
    // to their text.
    const CString name = GetResourceString(1551), value = GetResourceString(1552);
    const CGridEdit::Column columns[2] = {{name.GetString(), 250}, {value.GetString(), 250}};
    m_list.SetColumns(columns, 2);
    m_list.SetExtendedStyle(kUnderlineHot | kOneClickActivate | LVS_EX_FULLROWSELECT |
                            LVS_EX_GRIDLINES);
    return TRUE;
}

void CPropList::AddRow(const char* name, const char* value) {
    auto row = std::make_unique<GridRow>();
    row->name = name ? name : "";
    row->value = value ? value : "";
    // A null value makes the row a heading; an empty string is still an ordinary value.
    row->colour = value ? kRowValueColour : kRowHeadingColour;
    m_list.InsertRow(std::move(row));
}

std::string CPropList::SelectedText() const {
    std::vector<InfoRow> rows;
    std::vector<int> selected;
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        const GridRow* r = m_list.Row(i);
        // A missing row is entered as empty text so that positions in rows stay equal to the
        // list's indexes, which selected refers to.
        rows.push_back({r ? r->name : "", r ? r->value : ""});
    }
    for (int i = m_list.GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_list.GetNextItem(i, LVNI_SELECTED))
        selected.push_back(i);
    return CopyRowsText(rows, selected);
}

void CPropList::Copy() {
    // With nothing selected the clipboard keeps its content.
    if (m_list.GetNextItem(-1, LVNI_SELECTED) < 0) return;
    plat::ui::SetClipboardText(SelectedText());
}

BOOL CPropList::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (id == kCopy) {
        Copy();
        return TRUE;
    }
    // Enter and Escape are swallowed here; passed on, they would make CDialog close the page
    // inside the property dialog.
    if ((id == IDOK || id == IDCANCEL) && HIWORD(wParam) == BN_CLICKED) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

// ---- the dialog ----

CPropertyDlg::CPropertyDlg(TransvertFormatInfoProc proc, int index, const std::string& path,
                           CWnd* parent)
    : CDialog(Localized<SheetTemplate>(), parent), m_proc(proc), m_index(index), m_path(path) {}

CPropertyDlg::~CPropertyDlg() = default;

// Must run before DoModal: command 17 lets the format put its size source into m_size, which
// OnInitDialog passes to the Parameters page. False means the format supplied none, and
// RunImportProperties then shows no dialog.
bool CPropertyDlg::AskFormat() {
    m_size = nullptr;
    if (m_proc) m_proc(m_index, m_path.c_str(), 17, &m_size, 0, nullptr, 1);
    return m_size != nullptr;
}

void CPropertyDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kTab, m_tab);
}

BOOL CPropertyDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_params = std::make_unique<CParamDlg>(m_path, m_size, this);
    m_info = std::make_unique<CPropList>(this);
    // The page windows have to exist before AddPage, which places only pages with a window, and
    // before command 16, whose information rows go straight into the list.
    m_params->Create(static_cast<CWnd*>(this));
    m_info->Create(static_cast<CWnd*>(this));
    AddPage(GetResourceString(1549), m_params.get());
    AddPage(GetResourceString(1550), m_info.get());
    m_tab.SetCurSel(0);
    InterfaceTransvert face(*this);
    // Runs after the built-in pages were added, so they keep tabs 0 and 1 and the format's own
    // pages follow from 2.
    if (m_proc) m_proc(m_index, m_path.c_str(), 16, static_cast<ITransvert*>(&face), 0, nullptr, 1);
    m_helpFile = HelpPagePath(help::kImportProperties, GetResourceString(387).GetString());
    return TRUE;
}

void CPropertyDlg::TakePage(CWnd* page) {
    if (page) m_taken.emplace_back(page);
}

void CPropertyDlg::AddPage(const char* caption, CWnd* page) {
    m_tab.InsertItem(m_tab.GetItemCount(), caption ? caption : "");
    // Entered even for a null page or one without a window, so that a tab's index is also the
    // page's index in m_pages.
    m_pages.push_back(page);
    if (!page || !page->m_hWnd) return;
    CWnd* area = GetDlgItem(kPageArea);
    CRect client(0, 0, 0, 0);
    if (area) {
        area->GetClientRect(&client);
        page->SetParent(area);
    }
    // Leaves 10 pixels at the sides and the bottom and 15 at the top: in an area 200 high the page
    // reaches from 15 to 190.
    page->MoveWindow(client.left + 10, client.top + 15, client.Width() - 20, client.Height() - 25);
    // The first page that has a window becomes the visible one; later pages start hidden until
    // SelectTab shows them.
    if (!m_current) {
        m_current = page;
        page->ShowWindow(SW_SHOW);
    } else {
        page->ShowWindow(SW_HIDE);
    }
}

void CPropertyDlg::SelectTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_pages.size())) return;
    // Brings the tab into line when the call didn't come from a click. Setting it by code sends no
    // TCN_SELCHANGE, so this doesn't lead back here through OnNotify.
    if (m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
    CWnd* page = m_pages[static_cast<size_t>(index)];
    // A tab without a page leaves the current page on view.
    if (!page || page == m_current) return;
    if (m_current) m_current->ShowWindow(SW_HIDE);
    page->ShowWindow(SW_SHOW);
    page->SetFocus();
    m_current = page;
}

BOOL CPropertyDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == kTab && hdr->code == TCN_SELCHANGE) {
        SelectTab(m_tab.GetCurSel());
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPropertyDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kHelp && HIWORD(wParam) == BN_CLICKED) {
        ShowHelpPage(m_helpFile);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Returns 0 if the format offers no properties, IDCANCEL if the dialog ends other than by OK, and
// IDOK otherwise. choice is written in the last case alone, so the caller's value survives a
// cancel.
int RunImportProperties(TransvertFormatInfoProc proc, int index, const char* path, CWnd* parent,
                        SubsetChoice& choice) {
    CPropertyDlg dlg(proc, index, path ? path : "", parent);
    if (!dlg.AskFormat()) return 0;
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    // The windows are gone by now, but the page object still belongs to dlg and is valid until the
    // function returns.
    choice = dlg.Parameters().Choice();
    return IDOK;
}
