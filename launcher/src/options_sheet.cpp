/*
 * Shows the program's options on a sheet of three pages and keeps them in the registry of the
 * current user. Each page fills its controls in OnInitDialog and marks itself modified at once.
 * OnApply passes on the result of SaveSettings, which reads the controls back, checks or trims
 * them and writes them. The first page also changes settings of the running program through setter
 * functions, and its look through the sheet, which holds the current style id.
 */
#include "OptionsSheet.h"

#include <cstdio>

#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "PanelRules.h"
#include "Texts.h"
#include "PrChooseDlg.h"
#include "plat/ui/controls.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/frame.h"
#include "plat/ui/messages.h"
#include "plat/staged_file.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr char kGeneralKey[] = "SOFTWARE\\Quorvane Darur\\General";
constexpr char kViewerKey[] = "SOFTWARE\\Quorvane Darur\\Viewer";
constexpr char kProjectionKey[] = "SOFTWARE\\Quorvane Darur\\Viewer\\Projection";
constexpr char kGeoKey[] = "SOFTWARE\\Quorvane Darur\\Darur\\Geospatial Data";
constexpr char kSoftwareKey[] = "SOFTWARE\\Quorvane Darur\\Darur\\Software";
constexpr const char* kAlgorithms[3] = {"Geocoding", "SpeckleFilters.MeanFilter",
                                        "SpeckleFilters.MedianFilter"};

void ReportWriteFailure() {
    ::MessageBox(nullptr, Tr("Error of data writing to register !", "Ошибка записи данных в реестр !"),
                 AppName, MB_OK);
}

// A key that cannot be opened gives an empty string, which the pages show as an empty field.
CString ReadString(const char* key, const char* name) {
    CKZRegKey k;
    CString out;
    if (k.Open(HKEY_CURRENT_USER, key)) k.GetStringValue(out, name);
    return out;
}

// Leaves out untouched unless a value was read, so the caller puts its default there first: 0 for
// DurableOutputs, 1 for a number of cores. The array from GetDWORDValue belongs to the caller and
// is freed here.
bool ReadDword(const char* key, const char* name, DWORD& out) {
    CKZRegKey k;
    if (!k.Open(HKEY_CURRENT_USER, key)) return false;
    DWORD* v = k.GetDWORDValue(name);
    if (!v) return false;
    out = *v;
    delete[] v;
    return true;
}

CString ItemText(CWnd* page, int id) {
    CString s;
    page->GetDlgItemText(id, s);
    return s;
}

CComboBox* Combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

// The position is tied to the style id: entry i stands for 2951 + i, so the eleven names cover
// 2951 to 2961. A changed order would give a stored id another name.
const char* const kStyleNames[11] = {"&Windows 2000", "&Windows XP", "&Office XP", "&Windows 2003",
                                     "&VS 2005", "&Office 2007 Blue Theme", "&Office 2007 Black Theme",
                                     "&Office 2007 Aqua Theme", "&Office 2007 Silver Theme", "&VS 2008",
                                     "&Windows 7"};

}  // namespace

// Several ids share a look: 2953 and 2960 both give 1. The last valid id, 2961, has no case of its
// own and takes the default, as does an unknown id.
int StyleLookIndex(int styleId) {
    switch (styleId) {
        case 2951: return 2;  // classic
        case 2952: return 2;
        case 2953:
        case 2954:
        case 2955:
        case 2960: return 1;  // flat
        case 2956: return 3;  // blue
        case 2957: return 4;  // black
        case 2958: return 5;  // aqua
        case 2959: return 6;  // silver
        default: return 0;    // the platform's own look
    }
}

// ---- General

CPage1::CPage1() : CPropertyPage(nullptr, Tr("General", "Общие")) {
    m_tmpl.cx = 330;
    m_tmpl.cy = 272;
    m_tmpl.style = WS_CHILD | WS_VISIBLE;
    // Labels have id 0 because no code looks them up. A control that is read or filled later needs
    // an id of its own, the same one that OnInitDialog, OnCommand and SaveSettings use.
    m_tmpl.items = {
        {0, DlgCtl::Static, Tr("Temporal folder", "Временная папка"), 7, 9, 90, 8},
        {kOptTempDir, DlgCtl::Edit, "", 100, 7, 200, 13},
        {kOptBrowseTemp, DlgCtl::Button, "...", 303, 7, 19, 13},
        {0, DlgCtl::Static, Tr("Work folder", "Рабочая папка"), 7, 27, 90, 8},
        {kOptWorkDir, DlgCtl::Edit, "", 100, 25, 200, 13},
        {kOptBrowseWork, DlgCtl::Button, "...", 303, 25, 19, 13},
        {0, DlgCtl::Static, Tr("Help file", "Файл справки"), 7, 45, 90, 8},
        {kOptHelpFile, DlgCtl::Edit, "", 100, 43, 200, 13},
        {kOptBrowseHelp, DlgCtl::Button, "...", 303, 43, 19, 13},
        {0, DlgCtl::Static, Tr("ShapeFiles Folder", "Папка шейп-файлов"), 7, 63, 90, 8},
        {kOptShapefilesDir, DlgCtl::Edit, "", 100, 61, 200, 13},
        {kOptBrowseShapefiles, DlgCtl::Button, "...", 303, 61, 19, 13},
        {0, DlgCtl::Static, Tr("Log file passname", "Путь к файлу журнала"), 7, 81, 90, 8},
        {kOptLogFile, DlgCtl::Edit, "", 100, 79, 222, 13},
        {0, DlgCtl::Static, Tr("Current projection", "Текущая проекция"), 7, 99, 90, 8},
        {kOptProjection, DlgCtl::Edit, "", 100, 97, 200, 13, ES_READONLY},
        {kOptChooseProjection, DlgCtl::Button, "...", 303, 97, 19, 13},
        {kOptScrollWORead, DlgCtl::CheckBox,
         Tr("Display image by scroller when temporal file does not exist",
            "Показывать изображение прокруткой, если нет временного файла"), 7, 118, 315, 10},
        {kOptNoFirstLevel, DlgCtl::CheckBox, Tr("Build the first pyramid level", "Строить первый уровень пирамиды"), 7, 132, 315, 10},
        {kOptShowPixel, DlgCtl::CheckBox, Tr("Show pixel values", "Показывать значения пикселов"), 7, 146, 315, 10},
        {kOptCreateLog, DlgCtl::CheckBox, Tr("Create event log", "Вести журнал событий"), 7, 160, 315, 10},
        {kOptDurableOutputs, DlgCtl::CheckBox,
         Tr("Durable outputs: write each new file to the disk first (slower)",
            "Надёжная запись: сначала сбрасывать новый файл на диск (медленнее)"), 7, 174, 315, 10},
        {0, DlgCtl::Static,
         Tr("Without it a power cut may leave a new file incomplete, never a replaced one.",
            "Иначе сбой питания может оставить недописанным новый файл, но не заменённый."),
         19, 187, 303, 8},
        {kOptBackgroundCheck, DlgCtl::CheckBox, Tr("Histogram background index", "Индекс фона гистограммы"), 7, 206, 200, 10},
        {kOptBackgroundEdit, DlgCtl::Edit, "", 260, 204, 62, 13},
        {kOptPercentCheck, DlgCtl::CheckBox, Tr("Percent of pixels", "Процент пикселов"), 7, 224, 200, 10},
        {kOptPercentEdit, DlgCtl::Edit, "", 260, 222, 62, 13},
        {0, DlgCtl::Static, Tr("Styles", "Стили"), 7, 246, 90, 8},
        {kOptStyles, DlgCtl::DropList, "", 100, 244, 222, 120},
    };
    SetTemplate(&m_tmpl);
}

BOOL CPage1::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The paths come straight from the registry, while most check boxes below ask the getter
    // functions and so show the values now in effect.
    SetDlgItemText(kOptTempDir, ReadString(kGeneralKey, "TempDir"));
    SetDlgItemText(kOptWorkDir, ReadString(kGeneralKey, "WorkDir"));
    SetDlgItemText(kOptHelpFile, ReadString(kGeneralKey, "HelpFile"));
    SetDlgItemText(kOptShapefilesDir, ReadString(kGeneralKey, "ShapefilesDir"));
    SetDlgItemText(kOptLogFile, ReadString(kGeneralKey, "LogPassName"));
    // The captions of these two boxes say the opposite of the stored flags, so a tick stands for
    // 0. SaveSettings inverts them in the same way; changing only one side would flip the option
    // at each save.
    CheckDlgButton(kOptScrollWORead, ScrollWORead() == 0);
    CheckDlgButton(kOptNoFirstLevel, NoFirstLavel() == 0);
    CheckDlgButton(kOptShowPixel, ShowPixel() == 1);
    CheckDlgButton(kOptCreateLog, CreateLog() == 1);
    DWORD durable = 0;
    ReadDword(kGeneralKey, "DurableOutputs", durable);
    CheckDlgButton(kOptDurableOutputs, durable != 0);
    const int bg = HistBackgroundIndex();
    // A negative index means that no background is set: the box is clear and the edit shows 0.
    // Index 0 is a real choice and ticks the box.
    CheckDlgButton(kOptBackgroundCheck, bg >= 0);
    SetDlgItemInt(kOptBackgroundEdit, static_cast<UINT>(bg >= 0 ? bg : 0));
    const int pct = NumberPointInStats();
    CheckDlgButton(kOptPercentCheck, pct > 0);
    // With the option off the edit proposes 10, which SaveSettings stores only if the box is
    // ticked.
    SetDlgItemInt(kOptPercentEdit, static_cast<UINT>(pct > 0 ? pct : 10));
    if (CComboBox* styles = Combo(this, kOptStyles)) {
        for (const char* name : kStyleNames) styles->AddString(name + 1);  // without the '&'
        auto* sheet = static_cast<TuningPropSheet*>(GetSheet());
        // The list position is the style id less 2951: 2956 selects entry 5, the blue theme.
        // Without a sheet the fallback 2961 selects the last entry, 10.
        styles->SetCurSel((sheet ? sheet->StyleId() : 2961) - 2951);
    }
    // m_geo holds the projection while the page is open. The read-only edit shows just its name,
    // and SaveSettings writes m_geo back, not the text.
    m_geo.LoadData(CString(kProjectionKey));
    showProjection();
    SetModified(TRUE);
    return TRUE;
}

void CPage1::showProjection() {
    CString name;
    m_geo.GetProjectionName(name);
    SetDlgItemText(kOptProjection, name);
}

BOOL CPage1::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    // Edits and lists put a notification code in the high word, so only plain button commands pass
    // this test.
    if (HIWORD(wParam) == 0) {
        // The three folder buttons share one picker; target is the edit that receives the folder,
        // and 0 means that the command came from some other control.
        int target = 0;
        switch (id) {
            case kOptBrowseTemp: target = kOptTempDir; break;
            case kOptBrowseWork: target = kOptWorkDir; break;
            case kOptBrowseShapefiles: target = kOptShapefilesDir; break;
            default: break;
        }
        if (target) {
            CFolderPickerDialog dlg(nullptr, 0, this);
            if (dlg.DoModal() == IDOK) SetDlgItemText(target, TrimFolder(dlg.GetFolderPath().GetString()).c_str());
            return TRUE;
        }
        if (id == kOptBrowseHelp) {
            // The program's help is HTML pages; a compiled help file of another program opens
            // with the desktop's viewer for it.
            const std::string filter = std::string(Tr("Help files", "Файлы справки")) +
                                       "|*.html;*.htm;*.chm|" + Tr("All files", "Все файлы") +
                                       "|*.*||";
            CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.c_str(), this);
            if (dlg.DoModal() == IDOK) SetDlgItemText(kOptHelpFile, dlg.GetPathName());
            return TRUE;
        }
        if (id == kOptChooseProjection) {
            // The value 2 is that of IDCANCEL and leaves the shown name alone; any other result
            // reads the name from m_geo again.
            if (ModalPrChooseDlg(this, &m_geo, nullptr) != 2) showProjection();
            return TRUE;
        }
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPage1::OnApply() { return SaveSettings() ? TRUE : FALSE; }

// Once a registry write fails, ok stays false and the later writes through ok && are skipped, but
// the setters still run, so the running program takes the new values all the same. Values written
// before the failure stay written. A single message at the end reports the failure, however many
// writes were affected.
bool CPage1::SaveSettings() {
    CKZRegKey general;
    bool ok = general.Create(HKEY_CURRENT_USER, kGeneralKey) != 0;
    const std::pair<int, const char*> folders[] = {{kOptTempDir, "TempDir"},
                                                   {kOptWorkDir, "WorkDir"},
                                                   {kOptHelpFile, "HelpFile"},
                                                   {kOptShapefilesDir, "ShapefilesDir"},
                                                   {kOptLogFile, "LogPassName"}};
    for (auto [id, name] : folders) {
        std::string text = ItemText(this, id).GetString();
        // The help file and the log are names of files and are stored as typed. The three folders
        // go through TrimFolder, and the edit is refilled so that it shows the text handed to the
        // registry.
        if (id != kOptHelpFile && id != kOptLogFile) text = TrimFolder(text);
        SetDlgItemText(id, text.c_str());
        ok = ok && general.SetStringValue(text.c_str(), name);
    }
    const bool durable = IsDlgButtonChecked(kOptDurableOutputs) != 0;
    DWORD durableValue = durable ? 1 : 0;
    ok = ok && general.SetDWORDValue(&durableValue, "DurableOutputs");
    plat::SetDurableOutputs(durable);
    CKZRegKey viewer;
    ok = ok && viewer.Create(HKEY_CURRENT_USER, kViewerKey);
    // Each of the settings passed here has a getter and a setter of the same name; the type void
    // (*)(int) picks the setter. The registry and the running program receive the same number.
    auto put = [&](const char* name, int value, void (*setter)(int)) {
        DWORD v = static_cast<DWORD>(value);
        ok = ok && viewer.SetDWORDValue(&v, name);
        setter(value);
    };
    put("HistBackgroundIndex",
        BackgroundIndex(IsDlgButtonChecked(kOptBackgroundCheck) != 0, ItemText(this, kOptBackgroundEdit).GetString()),
        &HistBackgroundIndex);
    put("ScrollWORead", IsDlgButtonChecked(kOptScrollWORead) ? 0 : 1, &ScrollWORead);
    put("NoFirstLavel", IsDlgButtonChecked(kOptNoFirstLevel) ? 0 : 1, &NoFirstLavel);
    put("ShowPixel", IsDlgButtonChecked(kOptShowPixel) ? 1 : 0, &ShowPixel);
    put("CreateLog", IsDlgButtonChecked(kOptCreateLog) ? 1 : 0, &CreateLog);
    // A clear box stores 0, which OnInitDialog reads as off. A ticked one stores the number
    // PercentOfPixels makes of the text, and the edit then shows that number instead of what was
    // typed.
    int pct = 0;
    if (IsDlgButtonChecked(kOptPercentCheck)) {
        pct = PercentOfPixels(ItemText(this, kOptPercentEdit).GetString());
        SetDlgItemInt(kOptPercentEdit, static_cast<UINT>(pct));
    }
    put("NumberPointInStats", pct, &NumberPointInStats);
    // Without a selection GetCurSel is negative and the style stays as it is. Entry 10 becomes
    // 2951 + 10 = 2961. ApplyStyle stands to the left of && ok, so the look changes even after an
    // earlier write has failed.
    if (CComboBox* styles = Combo(this, kOptStyles); styles && styles->GetCurSel() >= 0)
        if (auto* sheet = static_cast<TuningPropSheet*>(GetSheet()))
            ok = sheet->ApplyStyle(2951 + styles->GetCurSel()) && ok;
    // The coordinate system reports its own failed write.
    m_geo.SaveData(CString(kProjectionKey));
    if (!ok) ReportWriteFailure();
    return ok;
}

// ---- Geo data

CPage2::CPage2() : CPropertyPage(nullptr, Tr("Geo data", "Геоданные")) {
    m_tmpl.cx = 330;
    m_tmpl.cy = 226;
    m_tmpl.style = WS_CHILD | WS_VISIBLE;
    m_tmpl.items = {
        {0, DlgCtl::Static, Tr("Folder for binary files", "Папка двоичных файлов"), 7, 9, 120, 8},
        {kOptBinaryDir, DlgCtl::Edit, "", 7, 21, 293, 13},
        {kOptBrowseBinary, DlgCtl::Button, "...", 303, 21, 19, 13},
    };
    SetTemplate(&m_tmpl);
}

BOOL CPage2::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    SetDlgItemText(kOptBinaryDir, ReadString(kGeoKey, "BinaryDir"));
    SetModified(TRUE);
    return TRUE;
}

BOOL CPage2::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Only the browse button is handled here; edit notifications and all other commands go on to
    // the base page. A cancelled picker changes nothing.
    if (HIWORD(wParam) == 0 && LOWORD(wParam) == kOptBrowseBinary) {
        CFolderPickerDialog dlg(nullptr, 0, this);
        if (dlg.DoModal() == IDOK)
            SetDlgItemText(kOptBinaryDir, TrimFolder(dlg.GetFolderPath().GetString()).c_str());
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPage2::OnApply() { return SaveSettings() ? TRUE : FALSE; }

bool CPage2::SaveSettings() {
    CKZRegKey key;
    // The trimmed folder goes back to the edit before the write, so the page shows the trimmed
    // text even when the registry refuses it.
    const std::string dir = TrimFolder(ItemText(this, kOptBinaryDir).GetString());
    SetDlgItemText(kOptBinaryDir, dir.c_str());
    const bool ok = key.Create(HKEY_CURRENT_USER, kGeoKey) && key.SetStringValue(dir.c_str(), "BinaryDir");
    if (!ok) ReportWriteFailure();
    return ok;
}

// ---- Programming

CPage3::CPage3() : CPropertyPage(nullptr, Tr("Programming", "Программирование")) {
    m_tmpl.cx = 330;
    m_tmpl.cy = 226;
    m_tmpl.style = WS_CHILD | WS_VISIBLE;
    // Listed in the order of kAlgorithms, because the same index links a title, its controls and
    // its registry names.
    const char* groups[3] = {Tr("Geocoding processor", "Процессор геокодирования"),
                             Tr("Speckle filters: mean filter", "Фильтры спекл-шума: усредняющий фильтр"),
                             Tr("Speckle filters: median filter", "Фильтры спекл-шума: медианный фильтр")};
    for (int a = 0; a < 3; ++a) {
        // Each algorithm takes 60 units, a box of 52 and a gap of 8, so the boxes start at 7, 67
        // and 127 and the last ends at 179. The control ids are the first id plus a, which needs
        // three consecutive ids for the counts and three for the lists.
        const int y = 7 + a * 60;
        m_tmpl.items.push_back({0, DlgCtl::GroupBox, groups[a], 7, y, 315, 52});
        m_tmpl.items.push_back({0, DlgCtl::Static, Tr("Number of cores/threads", "Число ядер/потоков"), 15, y + 15, 150, 8});
        m_tmpl.items.push_back({kOptCoreFirst + a, DlgCtl::Edit, "", 180, y + 13, 60, 13});
        m_tmpl.items.push_back({0, DlgCtl::Static, Tr("Instructions", "Инструкции"), 15, y + 33, 150, 8});
        m_tmpl.items.push_back({kOptInstrFirst + a, DlgCtl::DropList, "", 180, y + 31, 130, 60});
    }
    SetTemplate(&m_tmpl);
}

BOOL CPage3::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int a = 0; a < 3; ++a) {
        const std::string base = kAlgorithms[a];
        DWORD cores = 1;  // a missing value is one core
        // The value name is the algorithm plus a suffix, as in "Geocoding.CoreNumber".
        // SaveSettings builds the same names, and the two have to stay alike.
        ReadDword(kSoftwareKey, (base + ".CoreNumber").c_str(), cores);
        SetDlgItemInt(kOptCoreFirst + a, cores);
        if (CComboBox* c = Combo(this, kOptInstrFirst + a)) {
            // The position in the list is what SaveSettings passes to InstructionCode: 0 for not
            // used, 1 for SSE, 2 for AVX.
            c->AddString(Tr("Not used", "Не используются"));
            c->AddString("SSE");
            c->AddString("AVX");
            const int i = InstructionIndexFromStored(
                ReadString(kSoftwareKey, (base + ".Instructions").c_str()).GetString());
            // A negative index from the stored text is shown as entry 0, "Not used".
            c->SetCurSel(i < 0 ? 0 : i);
        }
    }
    SetModified(TRUE);
    return TRUE;
}

BOOL CPage3::OnApply() { return SaveSettings() ? TRUE : FALSE; }

// All three counts are checked before the key is touched, so a bad third count also keeps the
// first two from being stored. The first bad count ends the call with its own message.
bool CPage3::SaveSettings() {
    int cores[3];
    for (int a = 0; a < 3; ++a) {
        BOOL ok = FALSE;
        const int n = static_cast<int>(GetDlgItemInt(kOptCoreFirst + a, &ok, TRUE));
        // ok is FALSE when the text is not a number. The value is read as signed, so -1 fails the
        // lower limit; 1 and 64 pass, 0 and 65 do not.
        if (!ok || n < 1 || n > 64) {
            char text[64];
            std::snprintf(text, sizeof text, Tr("Value must be between %d and %d.", "Значение должно быть от %d до %d."), 1, 64);
            ::MessageBox(nullptr, text, AppName, MB_OK);
            return false;
        }
        cores[a] = n;
    }
    CKZRegKey key;
    bool ok = key.Create(HKEY_CURRENT_USER, kSoftwareKey) != 0;
    // Stops at the first failed write; algorithms handled before it keep their new values.
    for (int a = 0; a < 3 && ok; ++a) {
        const std::string base = kAlgorithms[a];
        DWORD v = static_cast<DWORD>(cores[a]);
        CComboBox* c = Combo(this, kOptInstrFirst + a);
        ok = key.SetDWORDValue(&v, (base + ".CoreNumber").c_str()) &&
             key.SetStringValue(InstructionCode(c ? c->GetCurSel() : 0), (base + ".Instructions").c_str());
    }
    if (!ok) ReportWriteFailure();
    return ok;
}

// ---- The sheet

TuningPropSheet::TuningPropSheet(CWnd* parent) : CPropertySheet(Tr("Options", "Настройки"), parent) {
    // Read before a page can open, because CPage1 selects this style in its list.
    m_style = StyleIdFromText(getRegistryStrKey("General", "TuningPropSheetLook").GetString());
    AddPage(&m_page1);
    AddPage(&m_page2);
    AddPage(&m_page3);
}

TuningPropSheet::~TuningPropSheet() {
    // The window goes while its pages still exist. The pages are then taken out because they are
    // members: they are destroyed before the base class destructor runs, which must not find them
    // in its list.
    DestroyWindow();
    while (GetPageCount() > 0) RemovePage(0);
}

BOOL TuningPropSheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    // Applying a style also stores it, so opening the sheet already writes the value, with an id
    // out of range replaced by 2961.
    ApplyStyle(m_style);
    // The sheet's own buttons in the language of the user interface; Cancel closes.
    const std::pair<int, const char*> buttons[] = {{IDOK, Tr("OK", "ОК")},
                                                   {IDCANCEL, Tr("Close", "Закрыть")},
                                                   {ID_APPLY_NOW, Tr("&Apply", "&Применить")}};
    for (auto [id, text] : buttons)
        if (CWnd* b = GetDlgItem(id)) b->SetWindowText(text);
    return TRUE;
}

bool TuningPropSheet::ApplyStyle(int id) {
    // Ids outside 2951 to 2961 become 2961, so 2950 and 3000 end the same way. The member and the
    // look change before the registry is written; a false result means only that the choice was
    // not stored.
    m_style = (id >= 2951 && id <= 2961) ? id : 2961;
    CFrameWndEx::ApplyStyle(StyleLookIndex(m_style));
    return setRegistryStrKey("General", "TuningPropSheetLook", std::to_string(m_style).c_str());
}

BOOL TuningPropSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CPropertySheet::OnCommand(wParam, lParam);
}
