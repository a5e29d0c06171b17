// The pointer position dialog: template, initialisation, refresh and the user's commands.
#include <cstdio>
#include <cstring>
#include <string>

#include "GlobalSettings.h"
#include "PointerEXDlg.h"
#include "PointerSwatch.h"
#include "PrChooseDlg.h"
#include "RDPPixelTypes.h"
#include "ShapePoint.h"
#include "plat/resources.h"
#include "plat/ui/colordialog.h"

using namespace pointerdlg;

namespace {

constexpr UINT kSpinX = 2141;
constexpr UINT kSpinY = 2143;

struct Captions {
    const char *title, *value, *link, *fileMode, *mapMode, *newLink, *colour, *fileCoords, *mapCoords,
        *centre, *projection, *close;
};

DlgTemplate makeTemplate(const Captions& c) {
    DlgTemplate t;
    t.caption = c.title;
    t.cx = 250;
    t.cy = 150;
    t.items = {
        {-1, DlgCtl::Static, c.value, 5, 5, 100, 8},
        {IDC_VALUE, DlgCtl::Edit, "", 5, 15, 115, 12, ES_READONLY},
        {-1, DlgCtl::GroupBox, "", 5, 32, 115, 59},
        {IDC_LINK, DlgCtl::CheckBox, c.link, 10, 32, 34, 10},
        {IDC_FILE_MODE, DlgCtl::RadioButton, c.fileMode, 9, 45, 107, 10, WS_GROUP},
        {IDC_MAP_MODE, DlgCtl::RadioButton, c.mapMode, 9, 58, 107, 10, WS_GROUP},
        {IDC_NEW_LINK, DlgCtl::Button, c.newLink, 11, 73, 103, 12},
        {-1, DlgCtl::Static, c.colour, 5, 117, 53, 8},
        {IDC_SWATCH, DlgCtl::Custom, "", 62, 114, 24, 12, WS_BORDER},
        {-1, DlgCtl::Static, c.fileCoords, 130, 5, 100, 8},
        {-1, DlgCtl::Static, "X", 130, 17, 8, 8},
        {IDC_X, DlgCtl::Edit, "", 143, 15, 40, 12, ES_NUMBER},
        {-1, DlgCtl::Static, "Y", 193, 17, 8, 8},
        {IDC_Y, DlgCtl::Edit, "", 205, 15, 40, 12, ES_NUMBER},
        {-1, DlgCtl::Static, c.mapCoords, 130, 35, 103, 8},
        {IDC_COORD, DlgCtl::Frame, "Geo Coord", 130, 50, 115, 80},
        {IDC_CENTER, DlgCtl::Button, c.centre, 5, 133, 80, 12},
        {IDC_PROJECTION, DlgCtl::Button, c.projection, 106, 133, 80, 12},
        {IDCANCEL, DlgCtl::Button, c.close, 205, 133, 40, 12},
    };
    return t;
}

std::string projectionKey() { return std::string(AppRegKey) + "\\Viewer\\Projection"; }

// The coordinate object of a transform side follows the system of that side.
void followSystems(CGeoTransform& t) {
    t.GetGeoCoordSource()->SetProjection(t.GetReferenceDataSource()->GetProjection());
    t.GetGeoCoordDest()->SetProjection(t.GetReferenceDataDest()->GetProjection());
}

}  // namespace

const DlgTemplate* PointerDlgTemplate(int language) {
    static const DlgTemplate english = makeTemplate(
        {"Pointer position", "Value", "Link", "Use file coordinates", "Use map coordinates", "New link",
         "Pointer color", "File coordinates", "Map coordinates", "Set to center", "Change projection",
         "Close"});
    static const DlgTemplate russian = makeTemplate(
        {"Позиция указателя", "Значение", "Связь", "По файловым координатам", "По географ. координатам",
         "Новая связь", "Цвет указателя", "Файловые координаты", "Географические координаты",
         "Поставить в центр", "Поменять проекцию", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

BOOL CPointerSpin::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const auto* nm = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    const BOOL handled = CSpinButtonCtrl32::OnChildNotify(message, wParam, lParam, result);
    if (handled && nm && nm->code == UDN_DELTAPOS)
        if (CWnd* parent = GetParent())
            parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(GetPos())),
                                reinterpret_cast<LPARAM>(GetSafeHwnd()));
    return handled;
}

CPointerEXDlg::CPointerEXDlg(CShapePointer* pointer) : m_pointer(pointer) { m_members[0] = this; }

CPointerEXDlg::~CPointerEXDlg() = default;

BOOL CPointerEXDlg::CreateOnView(CWnd* view) {
    m_viewWnd = view;
    m_view = dynamic_cast<CPointerViewLink*>(view);
    if (!m_view) return FALSE;
    SetTemplate(PointerDlgTemplate());
    if (!Create(view)) return FALSE;
    ShowWindow(SW_SHOW);
    if (m_pointer) {
        m_pointer->SetParentDlg(this);
        m_pointer->SetCenterView();
    }
    PostMessage(kLinkMessage, kPaintSwatch, 0);
    const bool geo = m_view->GeoTagExist(0) != 0;
    setChecked(IDC_MAP_MODE, geo);
    setChecked(IDC_FILE_MODE, !geo);
    return TRUE;
}

BOOL CPointerEXDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* swatch = new CPointerSwatch;  // deleted with its window
    swatch->SubclassDlgItem(IDC_SWATCH, this);
    m_coord.SubclassDlgItem(IDC_COORD, this);

    const std::string key = projectionKey();
    m_display.GetReferenceDataDest()->LoadData(CString(key.c_str()));
    m_display.GetReferenceDataSource()->SetDefault();
    followSystems(m_display);
    m_display.InitGeoParam();
    m_input.GetReferenceDataSource()->LoadData(CString(key.c_str()));
    m_input.GetReferenceDataDest()->SetDefault();
    followSystems(m_input);
    m_input.InitGeoParam();

    m_coord.Create();
    m_coord.SetProjection(m_display.GetReferenceDataDest());

    const DWORD spinStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS;
    const RECT spinRect{10, 10, 50, 50};
    CSpinButtonCtrl32* spins[2] = {&m_spinX, &m_spinY};
    const UINT spinIds[2] = {kSpinX, kSpinY};
    const int buddies[2] = {IDC_X, IDC_Y};
    for (int i = 0; i < 2; ++i) {
        spins[i]->Create(spinStyle, spinRect, this, spinIds[i]);
        spins[i]->SetRange32(-2000000000, 2000000000);
        spins[i]->SetBuddy(GetDlgItem(buddies[i]));
        spins[i]->SetPos(0);
    }

    setChecked(IDC_LINK, false);
    applyLinkRule();

    if (CWnd* s = GetDlgItem(IDC_SWATCH)) {
        s->GetWindowRect(&m_swatch);
        ScreenToClient(&m_swatch);
    }
    CString title = GetWindowText();
    title += " ( ";
    if (m_view) title += m_view->GetActiveTitle();
    title += " )";
    SetWindowText(title);
    return TRUE;
}

bool CPointerEXDlg::checked(int id) const { return IsDlgButtonChecked(id) == BST_CHECKED; }

void CPointerEXDlg::setChecked(int id, bool on) { CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }

void CPointerEXDlg::enable(int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on ? TRUE : FALSE);
}

int CPointerEXDlg::IsMapLink() { return checked(IDC_MAP_MODE) ? 1 : 0; }

int CPointerEXDlg::ViewHasGeoTags() { return m_view && m_view->GeoTagExist(0) ? 1 : 0; }

SPoint CPointerEXDlg::spinPosition() { return SPoint{double(m_spinX.GetPos()), double(m_spinY.GetPos())}; }

// p is a file position; the pointer lives in the displayed image. Positions round half away
// from zero, so that negative columns and rows keep their value.
void CPointerEXDlg::moveToFile(SPoint p) {
    if (!m_pointer || !m_view) return;
    m_view->AffineDirect(p, 0);
    m_pointer->SetPos(iRound(p.x), iRound(p.y));
}

void CPointerEXDlg::UpdatePointerInfo() {
    if (!m_pointer || !m_view) return;
    int px = 0, py = 0;
    m_pointer->GetPos(&px, &py);
    SPoint f{double(px), double(py)};
    m_view->AffineInverse(f, 0);
    m_spinX.SetPos(iRound(f.x));
    m_spinY.SetPos(iRound(f.y));
    char value[256] = {};
    m_view->GetValue(value, 255, px, py);
    SetDlgItemText(IDC_VALUE, value);
    SPoint m = f;
    if (m_view->FileToMap(m, 0, false)) {
        CoordStruct c{m.y, m.x, 0, 0};
        m_display.GetGeoCoordSource()->SetCoord(&c);
        if (m_display.GeoConvert()) m_coord.SetCoord(m_display.GetGeoCoordDest());
    }
    if (m_echo == 0 && m_count != 1) {
        SPoint pass = IsMapLink() ? m : f;
        sendToOthers(kMoveTo, reinterpret_cast<LPARAM>(&pass));
    }
    m_echo = 0;
}

void CPointerEXDlg::OnOK() {
    if (!m_pointer || !m_view) return;
    CWnd* focus = CWnd::GetFocus();
    if (focus && (focus == GetDlgItem(IDC_X) || focus == GetDlgItem(IDC_Y))) {
        moveToFile(spinPosition());
    } else if (m_coord.IsFocused()) {
        if (!m_coord.GetCoord(m_input.GetGeoCoordSource())) return;
        if (!m_input.GeoConvert()) return;
        const CoordStruct* d = m_input.GetGeoCoordDest()->GetCoord();
        SPoint m{d->second, d->first};
        // A position that cannot be placed in the image leaves the pointer where it is.
        if (!m_view->MapToImage(m, 0)) return;
        m_pointer->SetPos(iRound(m.x), iRound(m.y));
    }
}

void CPointerEXDlg::OnCancel() {
    if (m_pointer) {
        m_pointer->SetParentDlg(nullptr);
        m_pointer->Destroy();
        m_pointer = nullptr;
    }
    DestroyWindow();
}

void CPointerEXDlg::PostNcDestroy() {
    // Closed from outside (the image window, the program): the pointer no longer reports here.
    if (m_pointer) m_pointer->SetParentDlg(nullptr);
    m_pointer = nullptr;
    BreakLink();
    delete this;
}

void CPointerEXDlg::OnVScroll(UINT code, UINT pos, CWnd* scrollBar) {
    if (scrollBar == &m_spinX || scrollBar == &m_spinY) moveToFile(spinPosition());
    CDialog::OnVScroll(code, pos, scrollBar);
}

void CPointerEXDlg::onChangeProjection() {
    if (ModalPrChooseDlg(this, m_display.GetReferenceDataDest(), nullptr) == 2) return;
    m_input.SetReferenceDataSource(m_display.GetReferenceDataDest());
    m_display.SetReferenceDataDest(m_input.GetReferenceDataSource());
    followSystems(m_display);
    followSystems(m_input);
    m_display.InitGeoParam();
    m_input.InitGeoParam();
    m_coord.SetProjection(m_display.GetReferenceDataDest());
    UpdatePointerInfo();
}

void CPointerEXDlg::paintSwatch() {
    if (auto* s = dynamic_cast<CPointerSwatch*>(GetDlgItem(IDC_SWATCH)))
        s->SetColour(m_pointer ? m_pointer->GetColor() : 0);
}

void CPointerEXDlg::OnLButtonDown(UINT flags, CPoint point) {
    CDialog::OnLButtonDown(flags, point);
    if (point.x > m_swatch.left && point.x < m_swatch.right - 1 && point.y > m_swatch.top &&
        point.y < m_swatch.bottom - 1) {
        if (!m_pointer) return;
        CColorDialog chooser(m_pointer->GetColor(), CC_RGBINIT | CC_FULLOPEN, this);
        if (chooser.DoModal() != IDOK) return;
        m_pointer->SetColor(chooser.GetColor());
        PostMessage(kLinkMessage, kPaintSwatch, 0);
        return;
    }
    if (joinConditions()) {
        auto* master = static_cast<CPointerEXDlgVirtual*>(PointerDlgLinkMaster());
        master->PostMessage(kLinkMessage, kJoinRequest, reinterpret_cast<LPARAM>(GetSafeHwnd()));
    }
}

void CPointerEXDlg::OnRButtonDown(UINT flags, CPoint point) {
    if (PointerDlgLinkMaster()) {
        OnCancel();
        return;
    }
    CDialog::OnRButtonDown(flags, point);
}

BOOL CPointerEXDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDC_CENTER:
                if (m_pointer) m_pointer->SetCenterView();
                return TRUE;
            case IDC_PROJECTION:
                onChangeProjection();
                return TRUE;
            case IDC_NEW_LINK:
                BeginLink();
                return TRUE;
            case IDC_LINK:
                applyLinkRule();
                return TRUE;
            case IDC_FILE_MODE:
                onFileMode();
                return TRUE;
            case IDC_MAP_MODE:
                onMapMode();
                return TRUE;
            default:
                break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CPointerEXDlg::OnViewer(WPARAM, LPARAM lParam) {
    if (lParam == 1) {
        m_pointer = nullptr;  // gone with the image window's shapes
        DestroyWindow();
    } else if (lParam == 4) {
        UpdatePointerInfo();
    }
    return 0;
}

LRESULT CPointerEXDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == 1524) return OnViewer(wParam, lParam);
    if (message == kLinkMessage) return OnPointerLink(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}
