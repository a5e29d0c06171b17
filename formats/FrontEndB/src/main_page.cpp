// The main page: file name, subset edits, preview and the pass pictogram.
#include <algorithm>

#include "ImportPagesB.h"
#include "ProductPicture.h"
#include "plat/module.h"
#include "plat/resources.h"

namespace frontb {

namespace {

// The picture statics in member order, and the bitmaps in id order.
constexpr int kStatics[6] = {IDC_PICT_LOOK, IDC_PICT_UP, IDC_PICT_SAT_UP, IDC_PICT_SAT_DOWN,
                             IDC_PICT_SPARE, IDC_PICT_ANTENNA};
// Bitmap i has the id kFirstBitmap + i, so the eight picture ids must stay consecutive and in this
// order.
constexpr int kFirstBitmap = IDB_ARROW_UP;
// The same order as the value arrays in DoDataExchange and writeValues; change all three together.
constexpr int kEdits[4] = {IDC_X, IDC_Y, IDC_WIDTH, IDC_HEIGHT};

}  // namespace

Dlg_prop_main::Dlg_prop_main(std::string pass, int width, int height, CWnd* parent)
    : CDialog(nullptr, parent), m_imageWidth(width), m_imageHeight(height), m_pass(std::move(pass)) {
    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    m_tmpl.caption = "";
    m_tmpl.cx = 371;
    m_tmpl.cy = 239;
    m_tmpl.style = WS_CHILD;
    m_tmpl.fontName = "MS Sans Serif";
    m_tmpl.items = {
        {-1, DlgCtl::GroupBox, ru ? "Имя файла" : "File name", 0, 0, 356, 30},
        {IDC_FILE_NAME, DlgCtl::Static, "", 7, 12, 342, 12},
        {-1, DlgCtl::GroupBox, "", 0, 34, 162, 190},
        {IDC_SUBSET, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 8, 34, 56, 9},
        {-1, DlgCtl::Static, "X", 4, 49, 12, 12},
        {IDC_X, DlgCtl::Edit, "", 20, 48, 48, 12},
        {-1, DlgCtl::Static, "Y", 4, 65, 12, 12},
        {IDC_Y, DlgCtl::Edit, "", 20, 64, 48, 12},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 74, 49, 30, 12},
        {IDC_WIDTH, DlgCtl::Edit, "", 106, 48, 48, 12},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 74, 65, 30, 12},
        {IDC_HEIGHT, DlgCtl::Edit, "", 106, 64, 48, 12},
        {IDC_PREVIEW, DlgCtl::Custom, "", 8, 84, 146, 134, SS_SUNKEN},
        {-1, DlgCtl::GroupBox, "", 168, 34, 188, 190},
        {IDC_PICT_SAT_UP, DlgCtl::Static, "", 222, 50, 18, 18},
        {IDC_PICT_UP, DlgCtl::Static, "", 227, 72, 8, 44},
        {IDC_PICT_SAT_DOWN, DlgCtl::Static, "", 222, 120, 18, 18},
        {IDC_PICT_LOOK, DlgCtl::Static, "", 246, 90, 44, 8},
        {IDC_PICT_ANTENNA, DlgCtl::Static, "", 296, 85, 18, 18},
        {IDC_PICT_SPARE, DlgCtl::Static, "", 190, 85, 18, 18},
        {IDB_PRODUCT, DlgCtl::Static, "", 174, 142, 176, 76, SS_SUNKEN},
    };
    SetTemplate(&m_tmpl);
}

Dlg_prop_main::~Dlg_prop_main() = default;

void Dlg_prop_main::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_FILE_NAME, m_fileName);
    int* values[4] = {&m_x, &m_y, &m_w, &m_h};
    // The earlier state is put back rather than false: OnInitDialog runs this exchange with the
    // flag already set and still needs it set afterwards.
    const bool writing = m_writing;
    m_writing = true;  // the edits' change notices are our own
    for (int i = 0; i < 4; ++i) {
        if (dx->m_bSaveAndValidate) {
            BOOL ok = FALSE;
            // Read as signed, so a typed minus arrives as a negative number, which ClampWindow
            // then raises.
            const int v = static_cast<int>(GetDlgItemInt(kEdits[i], &ok, TRUE));
            if (ok) *values[i] = v;  // a text that is no number keeps the value
        } else {
            SetDlgItemInt(kEdits[i], static_cast<UINT>(*values[i]), TRUE);
        }
    }
    m_writing = writing;
    DDX_Control(dx, IDC_PREVIEW, m_preview);
    DDX_Control(dx, IDC_SUBSET, m_subset);
    for (int i = 0; i < 6; ++i) DDX_Control(dx, kStatics[i], m_statics[i]);
    DDX_Control(dx, IDB_PRODUCT, m_picture);
}

BOOL Dlg_prop_main::OnInitDialog() {
    // Set before the base call, because filling the edits sends EN_CHANGE, and OnEditChanged would
    // then read the page half built. The values are set before it too, as its exchange writes them
    // into the edits.
    m_writing = true;
    m_x = m_y = 0;
    m_w = m_imageWidth;
    m_h = m_imageHeight;
    CDialog::OnInitDialog();
    m_preview.SetImageSize(m_imageWidth, m_imageHeight);

    // The pictogram parts, their ground in the button face.
    RegisterSheetPictures();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int i = 0; i < 8; ++i) {
        CBitmap& b = m_bitmaps[i];
        // A bitmap already loaded is kept if the page starts again. One that fails to load is
        // skipped, and its static stays blank.
        if (!b.GetSafeHandle() && !b.LoadBitmap(plat::ThisModule(), UINT(kFirstBitmap + i))) continue;
        PaintGround(b, face);
    }
    // Every picture static becomes an empty bitmap static first; those that no show call below
    // fills stay blank.
    for (CStatic& s : m_statics) {
        s.ModifyStyle(SS_TYPEMASK, SS_BITMAP);
        s.SetBitmap(nullptr);
    }
    const auto show = [this](int staticId, int bitmapId) {
        for (int i = 0; i < 6; ++i)
            if (kStatics[i] == staticId)
                if (const CBitmap* b = PictogramBitmap(bitmapId)) m_statics[i].SetBitmap(b->GetSafeHandle());
    };
    const Pictogram p = PictogramFor(m_pass);
    show(p.arrowStatic, p.arrowBitmap);
    show(p.satelliteStatic, p.satelliteBitmap);
    show(IDC_PICT_LOOK, IDB_ARROW_RIGHT);
    show(IDC_PICT_ANTENNA, IDB_ANTENNA);
    ShowProductPicture(m_picture, m_pictureBitmap, IDB_PRODUCT);

    UpdateData(FALSE);
    // Dropped only after the last write to the edits; applySubsetState enables or disables them
    // but changes no text.
    m_writing = false;
    applySubsetState();
    return TRUE;
}

const CBitmap* Dlg_prop_main::PictogramBitmap(int id) const {
    const int i = id - kFirstBitmap;
    // 28107 gives index 0 and 28114 index 7. Null also stands for a bitmap that did not load. The
    // pointer refers to a member, so it is valid only while the page lives.
    return i >= 0 && i < 8 && m_bitmaps[i].GetSafeHandle() ? &m_bitmaps[i] : nullptr;
}

// SetDlgItemInt sends EN_CHANGE before it returns. Without the flag, OnEditChanged would read a
// half-written set of edits and move the selection. The flag ends as false, so do not call this
// from a stretch that still needs it set.
void Dlg_prop_main::writeValues() {
    m_writing = true;
    const int values[4] = {m_x, m_y, m_w, m_h};
    for (int i = 0; i < 4; ++i) SetDlgItemInt(kEdits[i], static_cast<UINT>(values[i]), TRUE);
    m_writing = false;
}

void Dlg_prop_main::applySubsetState() {
    const bool on = IsDlgButtonChecked(IDC_SUBSET) == BST_CHECKED;
    // Kept as a copy so that GetSubset can answer without asking the button, which exists only as
    // long as the page's window.
    m_subsetOn = on;
    // Right and bottom lie one past the window: x 10 with width 100 gives right 110, and Width()
    // returns 100 again when a drag is read back.
    m_preview.SetSelection(on ? CRect(m_x, m_y, m_x + m_w, m_y + m_h) : CRect(0, 0, 0, 0));
    for (int id : kEdits)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// Works on the controls, so it is for after Create. CheckDlgButton sends no BN_CLICKED, hence the
// direct call that resets the values and the selection.
void Dlg_prop_main::DisableSubset() {
    CheckDlgButton(IDC_SUBSET, BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(IDC_SUBSET)) box->EnableWindow(FALSE);
    OnSubsetClicked();
}

void Dlg_prop_main::OnSubsetClicked() {
    // Unchecking puts the whole image back, so checking the box again starts from the full window
    // and not from the last subset.
    if (IsDlgButtonChecked(IDC_SUBSET) != BST_CHECKED) {
        m_x = m_y = 0;
        m_w = m_imageWidth;
        m_h = m_imageHeight;
        writeValues();
    }
    applySubsetState();
}

// Reads all four edits, clamps them together and writes back only what had to change. In an image
// 1000 wide, X 950 with Width 100 becomes Width 50, and the selection ends at 1000. An edit
// emptied while typing keeps its last value and, if nothing else is clamped, stays empty on
// screen.
void Dlg_prop_main::OnEditChanged() {
    if (m_writing) return;
    UpdateData(TRUE);
    const Window w = ClampWindow({m_x, m_y, m_w, m_h}, m_imageWidth, m_imageHeight);
    const bool changed = w.x != m_x || w.y != m_y || w.width != m_w || w.height != m_h;
    m_x = w.x;
    m_y = w.y;
    m_w = w.width;
    m_h = w.height;
    // Rewriting an unchanged edit would move the caret while the user types.
    if (changed) writeValues();
    m_preview.SetSelection(CRect(m_x, m_y, m_x + m_w, m_y + m_h));
}

BOOL Dlg_prop_main::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == IDC_SUBSET && code == BN_CLICKED) {
        OnSubsetClicked();
        return TRUE;
    }
    // All four edits share one handler, because a change of X or Y can also cut Width or Height.
    if (code == EN_CHANGE && std::find(std::begin(kEdits), std::end(kEdits), id) != std::end(kEdits)) {
        OnEditChanged();
        return TRUE;
    }
    // A page has no OK or Cancel of its own: Enter and Escape belong to the sheet.
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) return TRUE;
    return CDialog::OnCommand(wParam, lParam);
}

BOOL Dlg_prop_main::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && static_cast<int>(hdr->idFrom) == IDC_PREVIEW && hdr->code == kPreviewDragged) {
        // The preview has already moved its selection, so the values are only copied from it;
        // writeValues keeps the edits from setting it again in mid-drag.
        const CRect s = m_preview.GetSelection();
        m_x = s.left;
        m_y = s.top;
        m_w = s.Width();
        m_h = s.Height();
        writeValues();
    }
    // The base class sees the notification in either case, and result is left to it.
    return CDialog::OnNotify(wParam, lParam, result);
}

// Uses stored members only. With "Subset" checked these are the values last clamped from the edits
// or taken from a drag.
void Dlg_prop_main::GetSubset(int& x, int& y, int& width, int& height) const {
    if (!m_subsetOn) {
        // The edits show the first measurement's size; others may be bigger.
        x = y = width = height = 0;
        return;
    }
    x = m_x;
    y = m_y;
    width = m_w;
    height = m_h;
}

}  // namespace frontb
