/*
 * Shows and edits the geometry, perimeter, area and description of one shape, either in pixels or
 * in metres with latitude and longitude. OnInitDialog takes two descriptions from the shape,
 * m_pixels and m_metres, and the units list decides which of them ShowParameters puts into the
 * controls. Typed text reaches the members through the EN_CHANGE branch of OnCommand, and
 * ChangeParametersAoi builds a description from it for the shape and then tells the owner. m_ready
 * must be false while code fills the edits, or that branch would read them back half filled.
 */
#include "AOIParametersDlg.h"

#include <cstdlib>

#include "CoordText.h"
#include "plat/resources.h"

namespace {

// Each group of four follows the order of kValueEdits and kValueLabels, since setLabels pairs them
// by index. lat and lon head the list columns in metres, x and y in pixels.
struct Labels {
    const char* rectMetres[4];
    const char* rectPixels[4];
    const char* ellipseMetres[4];
    const char* ellipsePixels[4];
    const char *meters, *pixels, *points, *lat, *lon, *x, *y;
};

struct Texts {
    const char *caption, *close, *group, *perimeter, *area, *apply, *description, *units;
    const char* geometry[4];
    Labels labels;
};

const Texts kEnglish = {
    "AOI properties", "Close", "Perimeter/Area", "Perimeter", "Area", "Apply", "Description",
    "Units", {"Center X", "Center Y", "Semi-major axis", "Semi-minor axis"},
    {{"Up left Lat", "Up left Long", "Width (m)", "Height (m)"},
     {"Up left X", "Up left Y", "Width ", "Height "},
     {"Center Lat", "Center Long", "Width (m)", "Height (m)"},
     {"Center X", "Center Y", "Width ", "Height "},
     "Meters", "Pixels", "Points ", "   LAT   ", "   LONG  ", "   X   ", "   Y   "}};

const Texts kRussian = {
    "Свойства AOI", "Выход", "Периметр / площадь", "Периметр", "Площадь", "Применить", "Описание",
    "Единицы", {"Центр Х", "Центр Y", "Большая ось", "Малая ось"},
    {{"Шир. лев. верх.", "Долг. лев. верх.", "Ширина (м)", "Высота (м)"},
     {"Лев. верх. X", "Лев. верх. Y", "Ширина ", "Высота "},
     {"Шир. центра", "Долг. центра", "Ширина (м)", "Высота (м)"},
     {"Центр X", "Центр Y", "Ширина ", "Высота "},
     "Метры", "Пиксели", "Точки ", "   ШИР   ", "   ДОЛГ  ", "   X   ", "   Y   "}};

const Texts& texts() {
    return plat::UiLanguage() == plat::kLangRussian ? kRussian : kEnglish;
}

// First, second, third and fourth are the two position values and then the two sizes.
// ShowParameters fills them in this order and ChangeParametersAoi reads them back in it.
constexpr UINT kValueEdits[4] = {IDC_AOIP_FIRST, IDC_AOIP_SECOND, IDC_AOIP_THIRD, IDC_AOIP_FOURTH};
constexpr UINT kValueLabels[4] = {IDC_AOIP_FIRST_LABEL, IDC_AOIP_SECOND_LABEL,
                                  IDC_AOIP_THIRD_LABEL, IDC_AOIP_FOURTH_LABEL};

DlgTemplate makeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 277;
    d.cy = 173;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD edit = WS_TABSTOP;
    d.items = {
        {IDC_AOIP_UNITS_LABEL, DlgCtl::Static, t.units, 8, 10, 50, 8},
        {IDC_AOIP_UNITS, DlgCtl::DropList, "", 60, 8, 70, 40, WS_TABSTOP},
        {IDC_AOIP_FIRST_LABEL, DlgCtl::Static, t.geometry[0], 8, 32, 80, 8},
        {IDC_AOIP_FIRST, DlgCtl::Edit, "", 92, 30, 110, 12, edit},
        {IDC_AOIP_SECOND_LABEL, DlgCtl::Static, t.geometry[1], 8, 48, 80, 8},
        {IDC_AOIP_SECOND, DlgCtl::Edit, "", 92, 46, 110, 12, edit},
        {IDC_AOIP_THIRD_LABEL, DlgCtl::Static, t.geometry[2], 8, 64, 80, 8},
        {IDC_AOIP_THIRD, DlgCtl::Edit, "", 92, 62, 110, 12, edit},
        {IDC_AOIP_FOURTH_LABEL, DlgCtl::Static, t.geometry[3], 8, 80, 80, 8},
        {IDC_AOIP_FOURTH, DlgCtl::Edit, "", 92, 78, 110, 12, edit},
        {IDC_AOIP_GROUP, DlgCtl::GroupBox, t.group, 6, 98, 265, 28},
        {IDC_AOIP_PERIMETER_LABEL, DlgCtl::Static, t.perimeter, 12, 113, 44, 8},
        {IDC_AOIP_PERIMETER, DlgCtl::Edit, "", 58, 111, 70, 12, ES_READONLY},
        {IDC_AOIP_AREA_LABEL, DlgCtl::Static, t.area, 140, 113, 40, 8},
        {IDC_AOIP_AREA, DlgCtl::Edit, "", 182, 111, 82, 12, ES_READONLY},
        {IDC_AOIP_DESCRIPTION_LABEL, DlgCtl::Static, t.description, 8, 134, 50, 8},
        {IDC_AOIP_DESCRIPTION, DlgCtl::Edit, "", 60, 132, 211, 12, edit},
        {IDC_AOIP_APPLY, DlgCtl::Button, t.apply, 80, 153, 50, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, t.close, 147, 153, 50, 14, WS_TABSTOP},
    };
    return d;
}

// Both languages are built once and kept in statics, so the pointer given to CDialog outlives
// every dialog.
const DlgTemplate* parametersTemplate() {
    static const DlgTemplate en = makeTemplate(kEnglish);
    static const DlgTemplate ru = makeTemplate(kRussian);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// Cuts the fraction instead of rounding: 12.9 becomes "12" and -0.7 becomes "0".
CString integer(double v) {
    CString s;
    s.Format("%d", static_cast<int>(v));
    return s;
}

// Formats an angle through a local buffer. A null target, a size below 18 or a failed conversion
// returns 0 and leaves the target text as it was.
int writeAngle(CString* text, int size, double degrees, bool latitude) {
    if (!text || size < 18) return 0;
    char buffer[64] = {};
    // The converter is never told of more room than the buffer has: a size of 100 is passed on as
    // 64, a size of 20 as 20.
    const int n = size < 64 ? size : 64;
    const int ok = latitude ? LatitudeDoubleToChar(buffer, n, degrees)
                            : LongitudeDoubleToChar(buffer, n, degrees);
    if (!ok) return 0;
    *text = buffer;
    return 1;
}

}  // namespace

CAOIParametersDlg::CAOIParametersDlg(CShapeVirtual* shape)
    : CDialog(parametersTemplate(), nullptr), m_shape(shape) {}

CAOIParametersDlg::CAOIParametersDlg(CWnd* parent) : CDialog(parametersTemplate(), parent) {}

CAOIParametersDlg::~CAOIParametersDlg() = default;

// The controls are attached before the text transfers. Reading also refreshes m_perimeter and
// m_area from their read-only edits, which hold what ShowParameters wrote.
void CAOIParametersDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_AOIP_UNITS, m_units);
    constexpr int kEdits[7] = {IDC_AOIP_FIRST,  IDC_AOIP_SECOND,    IDC_AOIP_THIRD,
                               IDC_AOIP_FOURTH, IDC_AOIP_DESCRIPTION, IDC_AOIP_PERIMETER,
                               IDC_AOIP_AREA};
    for (int i = 0; i < 7; ++i) DDX_Control(dx, kEdits[i], m_edits[i]);
    DDX_Text(dx, IDC_AOIP_FIRST, m_first);
    DDX_Text(dx, IDC_AOIP_SECOND, m_second);
    DDX_Text(dx, IDC_AOIP_DESCRIPTION, m_description);
    DDX_Text(dx, IDC_AOIP_FOURTH, m_fourth);
    DDX_Text(dx, IDC_AOIP_THIRD, m_third);
    DDX_Text(dx, IDC_AOIP_PERIMETER, m_perimeter);
    DDX_Text(dx, IDC_AOIP_AREA, m_area);
}

// Entry 0 of the units list is metres and entry 1 pixels, in the order OnInitDialog adds them.
// Before the list has a window the answer is false.
bool CAOIParametersDlg::metres() const {
    return m_units.m_hWnd && m_units.GetCurSel() == 0;
}

// Tells whether the metre description really holds geometry. The type comes from m_pixels, so a
// metre description that was left unfilled is recognised by its null pointer.
bool CAOIParametersDlg::metreGeometry() const {
    switch (m_pixels.type) {
        case TypeCurveLine: return m_metres.curve != nullptr;
        case TypeEleptic: return m_metres.ellipse != nullptr;
        case TypeRect: return m_metres.rect != nullptr;
    }
    return false;
}

// Sets the captions of the four value fields and locks or unlocks the edits. ShowParameters allows
// typing in pixels only.
void CAOIParametersDlg::setLabels(const char* const labels[4], bool editable) {
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(static_cast<int>(kValueLabels[i]), labels[i]);
        if (auto* e = static_cast<CEdit*>(GetDlgItem(static_cast<int>(kValueEdits[i]))))
            e->SetReadOnly(!editable);
    }
}

// Without a shape the dialog opens with its fields unfilled. With one, both descriptions are
// fetched once here, and later unit changes switch between these stored copies without asking the
// shape again.
BOOL CAOIParametersDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_attributesListed = false;
    if (m_shape) {
        m_shape->GetShapeParams(&m_pixels);
        m_shape->GetShapeParamsInMeters(&m_metres);
        const Texts& t = texts();
        m_units.AddString(t.labels.meters);
        m_units.AddString(t.labels.pixels);
        // The choice must be made before ShowParameters runs, because that method asks metres()
        // which labels and formats to use.
        m_units.SetCurSel(0);
        if (CWnd* apply = GetDlgItem(IDC_AOIP_APPLY)) apply->EnableWindow(FALSE);
        m_description = m_shape->GetComment();
        m_name = m_shape->GetName();
        switch (m_pixels.type) {
            case TypeEleptic:
            case TypeRect:
                break;
            case TypeCurveLine: {
                // A curve has any number of vertices, so the four value fields give way to a list
                // with a number column and two coordinate columns.
                for (int i = 0; i < 4; ++i) {
                    if (CWnd* w = GetDlgItem(static_cast<int>(kValueEdits[i]))) w->ShowWindow(SW_HIDE);
                    if (CWnd* w = GetDlgItem(static_cast<int>(kValueLabels[i]))) w->ShowWindow(SW_HIDE);
                }
                m_points = std::make_unique<CListCtrlX>();
                m_points->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 45, 400, 145}, this,
                                 IDC_AOIP_POINTS);
                m_points->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
                m_points->InsertColumn(0, t.labels.points, LVCFMT_LEFT, 100);
                m_points->InsertColumn(1, t.labels.lat, LVCFMT_LEFT, 100);
                m_points->InsertColumn(2, t.labels.lon, LVCFMT_LEFT, 100);
                break;
            }
            // A shape of another type gets its description shown but no geometry, and Apply stays
            // disabled.
            default:
                UpdateData(FALSE);
                m_ready = true;
                return TRUE;
        }
        ShowParameters(m_metres);
    }
    UpdateData(FALSE);
    m_ready = true;
    return TRUE;
}

// The argument has to match the units list: m_metres for entry 0, m_pixels for entry 1. Labels and
// number format follow the list and the kind of shape follows m_pixels, so a mismatched argument
// would show its values under the wrong unit.
void CAOIParametersDlg::ShowParameters(ShapeParam& d) {
    const Labels& l = texts().labels;
    const bool inMetres = metres();
    const bool canApply = !inMetres || metreGeometry();
    CWnd* apply = GetDlgItem(IDC_AOIP_APPLY);
    switch (m_pixels.type) {
        case TypeRect:
        case TypeEleptic: {
            const bool rect = m_pixels.type == TypeRect;
            setLabels(rect ? (inMetres ? l.rectMetres : l.rectPixels)
                           : (inMetres ? l.ellipseMetres : l.ellipsePixels),
                      !inMetres);
            // Ellipse geometry in metres is shown only; applying there changes the texts.
            if (apply) apply->EnableWindow(canApply);
            // Holds the two position values, the two sizes, the perimeter and the area. All stay 0
            // if the description has no matching parameters.
            double v[6] = {};
            if (rect) {
                RectDescript r{};
                if (d.GetParameters(&r)) v[0] = r.x, v[1] = r.y, v[2] = r.width, v[3] = r.height,
                                         v[4] = r.perimeter, v[5] = r.area;
            } else {
                ElepticDescript e{};
                if (d.GetParameters(&e)) v[0] = e.x, v[1] = e.y, v[2] = e.width, v[3] = e.height,
                                         v[4] = e.perimeter, v[5] = e.area;
            }
            // Without metre geometry the four fields are left blank; the zeros in v would
            // otherwise read as a real place at latitude 0, longitude 0.
            if (!(inMetres ? metreGeometry() : true)) {
                m_first = m_second = m_third = m_fourth = "";
            } else if (inMetres) {
                // In the metre description the first coordinate is the latitude and the second the
                // longitude, while the sizes are shown as whole metres.
                LatitudeDoubleToString(&m_first, 64, v[0]);
                LongitudeDoubleToString(&m_second, 64, v[1]);
                m_third = integer(v[2]);
                m_fourth = integer(v[3]);
            } else {
                m_first = integer(v[0]);
                m_second = integer(v[1]);
                m_third = integer(v[2]);
                m_fourth = integer(v[3]);
            }
            m_perimeter = static_cast<int>(v[4]);
            m_area = static_cast<int>(v[5]);
            break;
        }
        case TypeCurveLine: {
            if (!m_points) return;
            // Deleted from the right, because removing column 1 first would turn column 2 into
            // column 1. Both are then inserted again with the headings of the chosen unit.
            m_points->DeleteColumn(2);
            m_points->DeleteColumn(1);
            m_points->InsertColumn(1, inMetres ? l.lat : l.x, LVCFMT_LEFT, 100);
            m_points->InsertColumn(2, inMetres ? l.lon : l.y, LVCFMT_LEFT, 100);
            m_points->ReadOnly(0);
            if (apply) apply->EnableWindow(canApply);
            m_points->DeleteAllItems();
            CurveLineDescrit c;
            d.GetParameters(&c);
            for (int i = 0; i < c.vertices.GetSize(); ++i) {
                CString n, x, y;
                n.Format(" %d", i + 1);
                if (inMetres) {
                    // Degrees need the decimals, as a whole degree of latitude is about 111 km.
                    // Pixel coordinates are shown as whole numbers.
                    x.Format("%.6f", c.vertices[i].x);
                    y.Format("%.6f", c.vertices[i].y);
                } else {
                    x = integer(c.vertices[i].x);
                    y = integer(c.vertices[i].y);
                }
                const int row = m_points->InsertItem(i, n);
                m_points->SetItemText(row, 1, x);
                m_points->SetItemText(row, 2, y);
            }
            m_attributesListed = true;  // the attributes are listed by the AOI manager's tree
            m_perimeter = c.perimeter;
            m_area = c.area;
            break;
        }
        default:
            return;
    }
    // The earlier value is put back instead of true, so the first call, made from OnInitDialog,
    // leaves the flag for that method to set.
    const bool ready = m_ready;
    m_ready = false;  // filling the edits sends EN_CHANGE
    UpdateData(FALSE);
    m_ready = ready;
}

// Apply: takes the values in the unit now chosen, updates the stored description, hands it to the
// shape and reports to the owner. With no shape, or no unit chosen, nothing is changed.
void CAOIParametersDlg::ChangeParametersAoi() {
    if (!m_shape) return;
    // Writes the members to the controls, not the other way round. The typed text is already in
    // the members, stored by the EN_CHANGE branch of OnCommand.
    UpdateData(FALSE);
    const int sel = m_units.GetCurSel();
    // Rebuilds the vertices from the list rows, where edited coordinates exist only as text.
    // Pixels are read as whole numbers, so "12.9" gives 12, and text that does not start with a
    // number gives 0. Without a list the result has no vertices.
    const auto vertices = [this](bool asDouble) {
        CurveLineDescrit c;
        for (int i = 0; m_points && i < m_points->GetItemCount(); ++i) {
            const CString x = m_points->GetItemText(i, 1), y = m_points->GetItemText(i, 2);
            SPoint p{};
            p.x = asDouble ? std::strtod(x, nullptr) : std::atoi(x);
            p.y = asDouble ? std::strtod(y, nullptr) : std::atoi(y);
            c.vertices.Add(p);
        }
        return c;
    };
    if (sel == 1) {
        if (m_pixels.type == TypeEleptic) {
            // The last two values are perimeter and area. They are results and not input, so they
            // go out as 0; the rectangle below does the same.
            ElepticDescript e{static_cast<double>(std::atoi(m_first)),
                              static_cast<double>(std::atoi(m_second)),
                              static_cast<double>(std::atoi(m_third)),
                              static_cast<double>(std::atoi(m_fourth)), 0, 0};
            m_pixels.SetParameters(&e);
        } else if (m_pixels.type == TypeRect) {
            RectDescript r{static_cast<double>(std::atoi(m_first)),
                           static_cast<double>(std::atoi(m_second)),
                           static_cast<double>(std::atoi(m_third)),
                           static_cast<double>(std::atoi(m_fourth)), 0, 0};
            m_pixels.SetParameters(&r);
        } else if (m_pixels.type == TypeCurveLine) {
            const CurveLineDescrit c = vertices(false);
            m_pixels.SetParameters(&c);
        }
        // The dialog has no field for the name, so the one read in OnInitDialog goes back
        // unchanged.
        m_pixels.name = m_name;
        m_pixels.comment = m_description;
        m_shape->SetShapeModify(&m_pixels);
    } else if (sel == 0) {
        if (!metreGeometry()) return;  // nothing converted: nothing to hand back
        // Only a curve takes new geometry in metres. For a rectangle or an ellipse the edits are
        // read-only in this unit, so m_metres keeps its values and just the texts change.
        if (m_pixels.type == TypeCurveLine) {
            const CurveLineDescrit c = vertices(true);
            m_metres.SetParameters(&c);
        }
        m_metres.name = m_name;
        m_metres.comment = m_description;
        m_shape->SetShapeModifyMeter(&m_metres);
    } else {
        return;
    }
    m_shape->SetName(m_name);
    m_shape->SetComment(m_description);
    // Sent last, so the owner finds the shape with its new name and comment already set.
    CWnd* owner = m_pParentWnd ? m_pParentWnd : GetParent();
    if (owner) owner->SendMessage(WM_AOI_APPLIED, reinterpret_cast<WPARAM>(m_shape), 0);
}

BOOL CAOIParametersDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == IDC_AOIP_APPLY && code == BN_CLICKED) {
        ChangeParametersAoi();
        return TRUE;
    }
    // Switching the unit refills the geometry from the stored description, so values typed but not
    // applied are lost. The description text survives, as ShowParameters does not assign it.
    if (id == IDC_AOIP_UNITS && code == CBN_SELCHANGE) {
        const int sel = m_units.GetCurSel();
        if (sel == 0) ShowParameters(m_metres);
        if (sel == 1) ShowParameters(m_pixels);
        return TRUE;
    }
    // Each keystroke copies the edits into the members, but only once m_ready is set; changes made
    // while the dialog fills itself are not read back.
    if (code == EN_CHANGE && m_ready &&
        (id == IDC_AOIP_DESCRIPTION || id == IDC_AOIP_FIRST || id == IDC_AOIP_SECOND ||
         id == IDC_AOIP_THIRD || id == IDC_AOIP_FOURTH)) {
        UpdateData(TRUE);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Swallows Enter and Esc while an edit has the focus. By the usual dialog convention they would
// trigger the default command or cancel the dialog in the middle of typing.
BOOL CAOIParametersDlg::KeyGuardEdit::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == 1 || wParam == VK_RETURN || wParam == VK_ESCAPE))
        return TRUE;
    return CEdit::OnKeyMessage(message, wParam, lParam);
}

// The same keys are stopped at the dialog itself, for when the message does not go to a guarded
// edit. Closing is left to the Close button and the title bar.
BOOL CAOIParametersDlg::OnKeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && (wParam == 1 || wParam == VK_RETURN || wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::OnKeyMessage(message, wParam, lParam);
}

// Returns 1 on success. On 0 the text keeps its old content, so a caller that reuses a string
// should check the result.
int CAOIParametersDlg::LatitudeDoubleToString(CString* text, int size, double degrees) {
    return writeAngle(text, size, degrees, true);
}

int CAOIParametersDlg::LongitudeDoubleToString(CString* text, int size, double degrees) {
    return writeAngle(text, size, degrees, false);
}

// The size is a stated capacity, not the length of the text: 17 is refused and 18 accepted
// whatever the string holds. A refused call leaves degrees untouched.
int CAOIParametersDlg::StringToLatitudeDouble(const CString& text, int size, double& degrees) {
    if (size < 18) return 0;
    return LatitudeCharToDouble(&degrees, text);
}

int CAOIParametersDlg::StringToLongitudeDouble(const CString& text, int size, double& degrees) {
    return size < 18 ? 0 : LongitudeCharToDouble(&degrees, text);
}
