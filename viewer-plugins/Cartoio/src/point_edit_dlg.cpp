/*
 * Shows a dialog for one map point and writes the edited name and coordinates back through
 * pointers given by the caller. The texts come from an English or a Russian template, chosen by
 * the interface language. On opening, the coordinates are turned into masked text and the shown
 * text is remembered. On OK, a coordinate is parsed again only if its text has changed. Closing
 * with the other button does not reach that code, so the caller's values stay as they were.
 */
#include "PointEditDlg.h"

#include "CoordText.h"
#include "plat/resources.h"

namespace {

// "DDD° MM' SS.HH'' L": digits or blanks, literals fixed, the letter from the valid list.
constexpr const char* kMask = "900__90__90_00___$";
// Matches kMask position by position, 18 in each, with the two-byte degree sign counted as one
// character.
constexpr const char* kLiteral = "___\xC2\xB0 __' __.__'' _";

struct Texts {
    const char *caption, *name, *latitude, *longitude, *save, *close;
};

DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 168;
    d.cy = 101;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD edit = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
    d.items = {
        {CPointEditDlg::IDC_NAME_LABEL, DlgCtl::Static, t.name, 8, 10, 34, 8},
        {CPointEditDlg::IDC_NAME, DlgCtl::Edit, "", 44, 8, 120, 12, edit},
        {CPointEditDlg::IDC_LATITUDE_LABEL, DlgCtl::Static, t.latitude, 8, 34, 78, 8},
        {CPointEditDlg::IDC_LATITUDE, DlgCtl::Edit, "", 88, 32, 76, 12, edit},
        {CPointEditDlg::IDC_LONGITUDE_LABEL, DlgCtl::Static, t.longitude, 8, 58, 78, 8},
        {CPointEditDlg::IDC_LONGITUDE, DlgCtl::Edit, "", 88, 56, 76, 12, edit},
        {IDOK, DlgCtl::DefButton, t.save, 32, 80, 60, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.close, 100, 80, 60, 14, WS_TABSTOP},
    };
    return d;
}

const DlgTemplate* Template() {
    // Static, so the pointer handed to the dialog's constructor stays valid after this function
    // returns.
    static const DlgTemplate en =
        MakeTemplate({"Object description", "Name", "Latitude", "Longitude", "Save", "Close"});
    static const DlgTemplate ru = MakeTemplate(
        {"Описание объекта", "Название", "Широта", "Долгота", "Сохранить", "Закрыть"});
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

}  // namespace

// The pointers are kept and not copied from, so the three variables must outlive the dialog.
// Longitude comes before latitude.
CPointEditDlg::CPointEditDlg(CWnd* parent, CString* name, double* longitude, double* latitude)
    : CDialog(Template(), parent), m_name(name), m_longitude(longitude), m_latitude(latitude) {}

void CPointEditDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_NAME, m_nameEdit);
    DDX_Control(dx, IDC_LATITUDE, m_latEdit);
    DDX_Control(dx, IDC_LONGITUDE, m_lonEdit);
}

BOOL CPointEditDlg::OnInitDialog() {
    // The base call runs DoDataExchange, which binds the edit members; they cannot be used before
    // it.
    CDialog::OnInitDialog();
    m_nameEdit.SetWindowText(*m_name);
    m_lonEdit.SetMask(kMask, kLiteral, "WEwe");
    m_latEdit.SetMask(kMask, kLiteral, "NSns");
    char text[64] = {};
    if (LongitudeDoubleToChar(text, sizeof text, *m_longitude)) m_lonEdit.SetWindowText(text);
    text[0] = 0;
    if (LatitudeDoubleToChar(text, sizeof text, *m_latitude)) m_latEdit.SetWindowText(text);
    // Read back from the control, so OnOK compares two texts that passed through the same mask.
    m_lonEdit.GetWindowText(m_lonShown);
    m_latEdit.GetWindowText(m_latShown);
    return TRUE;
}

void CPointEditDlg::OnOK() {
    m_nameEdit.GetWindowText(*m_name);
    CString lon, lat;
    m_lonEdit.GetWindowText(lon);
    m_latEdit.GetWindowText(lat);
    // Parsing the shown text again would cut the value to the hundredth of a second.
    if (lon != m_lonShown) LongitudeCharToDouble(m_longitude, lon);
    if (lat != m_latShown) LatitudeCharToDouble(m_latitude, lat);
    CDialog::OnOK();
}
