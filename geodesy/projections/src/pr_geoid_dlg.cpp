// The projection and geoid dialog.
#include "PrAndGeoidDlg.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plat/resources.h"

namespace {

// Extends the projection dialog with a choice between a typed geoid height and a geoid file. The
// dialog template is derived at run time from the base dialog's, one copy per language, and its
// string pointers lead into storage held beside it. Two radio buttons switch between overlapping
// controls. Results go back through the caller's pointers on OK, where an empty file path stands
// for the typed height, the same convention that selects the mode on opening.
struct Store {
    std::vector<std::string> texts;
    DlgTemplate tmpl;
};

// Copies the base template's items, moves the ones that belong in the right column and appends the
// geoid controls. Coordinates are relative to x, so the layout follows the width of the projection
// group.
std::unique_ptr<Store> build(int language) {
    auto s = std::make_unique<Store>();
    // str() hands out c_str() pointers into this vector, and a reallocation would move short
    // strings and leave those pointers dangling. Six texts are loaded at present; raise the
    // reserve before going past 16.
    s->texts.reserve(16);
    auto str = [&](int id) {
        std::string t;
        plat::FindModuleString(plat::ThisModule(), id, t, language);
        s->texts.push_back(t);
        return s->texts.back().c_str();
    };
    // The controls of the projection dialog, the projection group on the left, the ellipsoid
    // and datum boxes on the right below the geoid group.
    const DlgTemplate& base = *PrChooseTemplate(language);
    // The right column starts beside the projection group.
    int x = 0;
    // With a projection group at x 7 and 150 wide, the column starts at 167. Without such an item
    // x stays 0.
    for (const DlgItem& item : base.items)
        if (item.id == CPrChooseDlg::IDC_GROUP_PROJECTION) x = item.x + item.cx + 10;
    DlgTemplate& t = s->tmpl;
    t.caption = str(818);
    // The column's groups are 200 wide, which leaves a right margin of 6 units, or 7 in Russian.
    t.cx = x + (language == plat::kLangRussian ? 207 : 206);
    t.cy = 161;
    // The loop takes items by value because the base template is shared and must keep its own
    // layout.
    for (DlgItem item : base.items) {
        switch (item.id) {
            case CPrChooseDlg::IDC_GROUP_PROPERTY:
                // The geoid group added below spans 4 to 84, so this one starts at 88 and ends at
                // 138, just above the buttons at 142.
                item = {item.id, item.kind, "", x, 88, 200, 50};
                break;
            case CPrChooseDlg::IDC_LABEL_ELLIPSOID:
                item.x = x + 7, item.y = 103;
                break;
            case CPrChooseDlg::IDC_ELLIPSOID:
                item.x = x + 51, item.y = 101, item.cx = 142;
                break;
            case CPrChooseDlg::IDC_LABEL_DATUM:
                item.x = x + 7, item.y = 122;
                break;
            case CPrChooseDlg::IDC_DATUM:
                item.x = x + 51, item.y = 120, item.cx = 142;
                break;
            case IDOK:
                item.caption = str(895), item.x = x + 85, item.y = 142;
                break;
            case IDCANCEL:
                item.x = x + 145, item.y = 142;
                break;
            default:
                break;
        }
        t.items.push_back(item);
    }
    t.items.push_back({0xFFFF, DlgCtl::GroupBox, str(893), x, 4, 200, 80});
    // WS_GROUP opens the radio group here; the file button that follows has no such style and so
    // belongs to the same group.
    t.items.push_back(
        {CPrAndGeoidDlg::IDC_CUSTOM, DlgCtl::RadioButton, str(886), x + 7, 16, 80, 10, WS_GROUP});
    t.items.push_back(
        {CPrAndGeoidDlg::IDC_FROM_FILE, DlgCtl::RadioButton, str(887), x + 95, 16, 80, 10});
    t.items.push_back(
        {CPrAndGeoidDlg::IDC_GEOID_CAPTION, DlgCtl::Static, str(894), x + 7, 32, 186, 18});
    t.items.push_back({CPrAndGeoidDlg::IDC_GEOID_HEIGHT, DlgCtl::Edit, "", x + 7, 54, 80, 12});
    // This frame covers 32 to 63, the same area as the caption and the height box, so the two sets
    // must not be visible together.
    t.items.push_back(
        {CPrAndGeoidDlg::IDC_GEOID_FILE, DlgCtl::Frame, "StaticGeoidFile", x + 7, 32, 186, 31});
    return s;
}

}  // namespace

// Both languages are built on the first call and live until the program ends, so the returned
// pointer stays valid for the dialog's whole life.
const DlgTemplate* PrAndGeoidTemplate() {
    static const std::unique_ptr<Store> english = build(plat::kLangEnglish);
    static const std::unique_ptr<Store> russian = build(plat::kLangRussian);
    return plat::UiLanguage() == plat::kLangRussian ? &russian->tmpl : &english->tmpl;
}

// The height and file pointers may be null; they are kept, not copied, and must outlive the dialog
// because OnOK writes through them.
CPrAndGeoidDlg::CPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight,
                               CString* geoidFile, int)
    : CPrChooseDlg(PrAndGeoidTemplate(), parent, data, nullptr),
      m_geoidHeight(geoidHeight),
      m_geoidFile(geoidFile) {}

void CPrAndGeoidDlg::DoDataExchange(CDataExchange* dx) {
    CPrChooseDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_GEOID_FILE, m_file);
}

BOOL CPrAndGeoidDlg::OnInitDialog() {
    // MFC's dialog initialisation runs the data exchange that binds m_file to its control, so the
    // base call comes before m_file is used.
    CPrChooseDlg::OnInitDialog();
    m_file.Create(1, nullptr, nullptr, FDM_LEVEL8, "\\Processing");
    // Seeding the choice with the caller's path means that OK without picking another file writes
    // the same path back.
    m_chosenFile = m_geoidFile ? *m_geoidFile : CString();
    const bool fromFile = m_geoidFile && !m_geoidFile->IsEmpty();
    CheckDlgButton(IDC_FROM_FILE, fromFile ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CUSTOM, fromFile ? BST_UNCHECKED : BST_CHECKED);
    GetDlgItem(IDC_GEOID_HEIGHT)->ShowWindow(fromFile ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_GEOID_CAPTION)->ShowWindow(fromFile ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_GEOID_FILE)->ShowWindow(fromFile ? SW_SHOW : SW_HIDE);
    if (fromFile) {
        m_file.SetPathName(*m_geoidFile);
    } else {
        char text[64];
        // A height of 12.5 appears as " 12.50"; the leading space does no harm because atof skips
        // it.
        std::snprintf(text, sizeof text, "%6.2lf", m_geoidHeight ? *m_geoidHeight : 0.0);
        SetDlgItemText(IDC_GEOID_HEIGHT, text);
    }
    return TRUE;
}

// Leaves m_chosenFile alone, so switching back to the file mode still has the earlier path.
void CPrAndGeoidDlg::OnCustom() {
    CheckDlgButton(IDC_CUSTOM, BST_CHECKED);
    CheckDlgButton(IDC_FROM_FILE, BST_UNCHECKED);
    GetDlgItem(IDC_GEOID_FILE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_GEOID_CAPTION)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_GEOID_HEIGHT)->ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_GEOID_HEIGHT, "0.0");
}

void CPrAndGeoidDlg::OnFromFile() {
    CheckDlgButton(IDC_CUSTOM, BST_UNCHECKED);
    CheckDlgButton(IDC_FROM_FILE, BST_CHECKED);
    GetDlgItem(IDC_GEOID_FILE)->ShowWindow(SW_SHOW);
    GetDlgItem(IDC_GEOID_CAPTION)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_GEOID_HEIGHT)->ShowWindow(SW_HIDE);
}

// A missing data object or a refusal by Accept() returns before EndDialog, so the dialog stays
// open and the caller's values are unchanged.
void CPrAndGeoidDlg::OnOK() {
    m_accepted = false;
    if (!m_data || !Accept()) return;
    if (IsDlgButtonChecked(IDC_CUSTOM) == BST_CHECKED) {
        CString text;
        GetDlgItemText(IDC_GEOID_HEIGHT, text);
        // atof yields 0 for text that does not start with a number. Emptying the path next makes a
        // later opening start in the typed-height mode.
        if (m_geoidHeight) *m_geoidHeight = std::atof(text);
        if (m_geoidFile) m_geoidFile->Empty();
    } else if (m_geoidFile) {
        *m_geoidFile = m_chosenFile;
    }
    m_accepted = true;
    EndDialog(IDOK);
}

BOOL CPrAndGeoidDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_CUSTOM) {
            OnCustom();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_FROM_FILE) {
            OnFromFile();
            return TRUE;
        }
    }
    return CPrChooseDlg::OnCommand(wParam, lParam);
}

LRESULT CPrAndGeoidDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The sender is recognised by control id or by window pointer, either being enough; the
    // message is consumed in both cases.
    if (message == WM_FILE_CHOSEN) {
        // The path the file control reports becomes the choice; it reaches the caller on OK.
        if (static_cast<int>(wParam) == IDC_GEOID_FILE ||
            reinterpret_cast<CWnd*>(lParam) == &m_file)
            m_chosenFile = m_file.GetPathName();
        return 0;
    }
    return CPrChooseDlg::WindowProc(message, wParam, lParam);
}

// Returns 1 for OK and 2 for any other ending of the dialog.
int ModalPrAndGeoidDlg(CWnd* parent, CGeoReferenceData* data, double* geoidHeight,
                       CString* geoidFile) {
    CPrAndGeoidDlg dlg(parent, data, geoidHeight, geoidFile);
    return dlg.DoModal() == IDOK ? 1 : 2;
}
