// CArifmometrDlg: the file calculator's window.
#include "ArifmometrDlg.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "BLog.h"
#include "BXMLText.h"
#include "CalculationJob.h"
#include "CalculatorStrings.h"
#include "FileDialogSettings.h"
#include "HelpSystem.h"
#include "InfoFileDialogEx.h"
#include "KZRegKey.h"
#include "LibAllMgr.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "RDPTags.h"
#include "ResourceStrings.h"
#include "ResultViewer.h"
#include "SelectSizeDlg.h"
#include "ThreadList.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/buttonpictures.h"
#include "plat/ui/msgbox.h"

using namespace calcui;

namespace {

// Runs the calculator's window: input rasters are collected in a numbered list, and Run packs the
// paths, expression, size, output type and component into a CalculationJob for a worker. List line
// s, m_paths[s] and m_titles[s] describe one input, so adding, replacing and deleting must change
// all three together. m_expression and m_info travel through UpdateData, so a handler reads the
// controls first, changes the members and then writes them back. The output type follows the
// inputs' tags until the user picks one.
constexpr const char* kFileKey = "\\Processing";

// A function-local static exists from its first use, whatever the order of static initialisation.
// Returning a reference lets SetStarter assign it; null means that OnOK starts the real worker.
CArifmometrDlg::Starter& StarterHook() {
    static CArifmometrDlg::Starter starter = nullptr;
    return starter;
}

// Both languages share the coordinates and ids and differ in texts only, so a new translation has
// to fit the same rectangles.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Файловый калькулятор" : "File Calculator";
    t.cx = 230;
    t.cy = 241;
    t.fontName = "MS Sans Serif";
    using D = CArifmometrDlg;
    // Items with id -1 are titles and labels that the code never looks up. Delete starts disabled
    // because the list starts empty; OnAdd enables it with the first line.
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Входные файлы" : "Input Files", 5, 5, 220, 97},
        {D::kInputs, DlgCtl::ListBox, "", 10, 15, 210, 50, WS_TABSTOP | WS_VSCROLL},
        {D::kInfo, DlgCtl::Static, "", 10, 70, 160, 10},
        {D::kAdd, DlgCtl::Button, ru ? "Добавить" : "Add", 10, 83, 70, 14, WS_TABSTOP},
        {D::kDelete, DlgCtl::Button, ru ? "Удалить" : "Delete", 85, 83, 70, 14,
         WS_TABSTOP | WS_DISABLED},
        {-1, DlgCtl::GroupBox, ru ? "Выходной файл" : "Output File", 5, 107, 220, 77},
        // Below the frame's top line, which the layer draws under the group's title.
        {D::kOutput, DlgCtl::Frame, "", 10, 120, 210, 27},
        {-1, DlgCtl::GroupBox, ru ? "Выражение" : "Expression", 5, 187, 220, 30},
        {D::kExpression, DlgCtl::Edit, "", 10, 198, 210, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {D::kOutputType, DlgCtl::DropList, "", 10, 150, 212, 80, WS_TABSTOP | WS_VSCROLL},
        {D::kComponent, DlgCtl::DropList, "", 84, 167, 138, 54, WS_TABSTOP | WS_VSCROLL},
        {-1, DlgCtl::Static, ru ? "Комплексная часть" : "Complex component", 11, 170, 68, 8},
        {IDOK, DlgCtl::DefButton, ru ? "Выполнить" : "Run", 5, 222, 70, 14, WS_TABSTOP},
        {D::kHelp, DlgCtl::Button, ru ? "Помощь" : "Help", 80, 222, 70, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Закрыть" : "Close", 155, 222, 70, 14, WS_TABSTOP},
    };
    return t;
}

// Both templates live until the program ends, so the pointer given to the base constructor stays
// valid. The language is read at each call, so a window opened after a language change gets the
// other template.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// Item i stands for pixel type code i + 1.
const char* const kTypesEn[] = {
    "Unsigned Int, 8 bit",           "Signed Int, 8 bit",
    "Unsigned Int, 16 bit",          "Signed Int, 16 bit",
    "Unsigned Int, 32 bit",          "Signed Int, 32 bit",
    "Float, 32 bit",                 "Float, 64 bit",
    "Complex Float, 2x32 bit",       "Complex Float, 2x64 bit",
    "Complex Unsigned Int, 2x8 bit", "Complex Signed Int, 2x8 bit",
    "Complex Unsigned Int, 2x16 bit", "Complex Signed Int, 2x16 bit",
    "Complex Unsigned Int, 2x32 bit", "Complex Signed Int, 2x32 bit",
};
// The order must match kTypesEn, because only the index reaches the job: item 6 is the 32-bit
// float in both lists and becomes code 7.
const char* const kTypesRu[] = {
    "Беззнаковый целый,8 бит",
    "Знаковый целый,8 бит",
    "Беззнаковый целый, 16 бит",
    "Знаковый целый,16 бит",
    "Беззнаковый целый, 32 бит",
    "Знаковый целый,32 бит",
    "Вещественный,32 бит",
    "Вещественный,64 бит",
    "Компл. вещественный, 2x32 бит",
    "Компл. вещественный, 2x64 бит",
    "Компл. целый беззнаковый, 2x8 бит",
    "Компл. целый знаковый, 2x8 бит",
    "Компл. целый беззнаковый, 2x16 бит",
    "Компл. целый знаковый, 2x16 бит",
    "Компл. целый беззнаковый, 2x32 бит",
    "Компл. целый знаковый, 2x32 бит",
};
// Index = complex component code.
const char* const kComponentsEn[] = {"Amplitude", "Phase", "Real part", "Imaginary part"};
const char* const kComponentsRu[] = {"Амплитуда", "Фаза", "Действительная", "Мнимая"};

CString Str(int id) {
    return GetResourceString(id);
}

// Accepts both kinds of slash: "a\b/c.rdp" gives "c.rdp". A path without a separator comes back
// whole, and one that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Tag 0 of the file; false when it cannot be read whole.
bool ReadImageTag(const std::string& path, RDPImageTag& tag) {
    // Cleared first so that nothing of an earlier file remains when the path is empty and GetTag
    // is not called.
    tag = RDPImageTag{};
    return !path.empty() && GetTag(path.c_str(), 0, sizeof tag, &tag) && tag.length >= 24;
}

// The worker's body: the output viewer's request (when there is one) belongs to the
// progress window, the job to run_calculation.
void CalculationJobBody(void* job, CMeterInfoBase* progress, HWND) {
    run_calculation(job, progress);
}

void LogEndOfRun() {
    BLog* log = g_GetBLog();
    if (log && log->iGetUseLogs())
        log->iRecordToLog("CArifmometrDlg", "End OnOK",
                          EscapingCharacters(Str(kStrCompleted).GetString()).c_str());
}

}  // namespace

// Null brings back the real worker. A starter takes over both pointers: the job is released with
// delete, the request with operator delete, and the request may be null.
void CArifmometrDlg::SetStarter(Starter starter) {
    StarterHook() = starter;
}

// The number counts from 1 while list indexes count from 0, so callers add one: number 2 with
// "in2.rdp" gives "File #2: in2.rdp" in English.
std::string CArifmometrDlg::LineText(int number, const std::string& title) {
    char numberText[32];
    std::snprintf(numberText, sizeof numberText, " #%d: ", number);
    return std::string(Str(kStrFile).GetString()) + numberText + title;
}

// Quotes are dropped wherever they stand in the folder, not just at its ends: /opt/"darur" becomes
// /opt/darur.
std::string CArifmometrDlg::HelpFileFor(const std::string& folder, const std::string& language) {
    std::string plain = folder;
    plain.erase(std::remove(plain.begin(), plain.end(), '"'), plain.end());
    return HelpPagePath(help::kCalculator, language, plain);
}

// The output control is created here because the first data exchange already dereferences it; the
// destructor frees it.
CArifmometrDlg::CArifmometrDlg() : CDialog(Template(), nullptr), m_output(new CInFileCtrl) {}

CArifmometrDlg::~CArifmometrDlg() {
    delete m_output;
}

// One call moves both texts, in the direction given by UpdateData. Writing back a new m_info
// without reading first would therefore overwrite an expression the user has just typed.
void CArifmometrDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kOutput, *m_output);
    DDX_Text(dx, kExpression, m_expression);
    DDX_Text(dx, kInfo, m_info);
}

BOOL CArifmometrDlg::OnInitDialog() {
    if (HICON icon = LoadIcon(plat::ThisModule(), kIconWindow)) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    m_caption = Str(kStrToolName);
    m_info = Str(kStrNoData);
    CKZRegKey reg;
    // Open rather than Create, so that merely showing the window adds no key. When it fails the
    // expression keeps its initial value.
    if (reg.Open(HKEY_CURRENT_USER, SettingsKeyPath(kSettingsKey).GetString()))
        reg.GetStringValue(m_expression, "LastExpression");
    // The base call copies the members to the controls and attaches m_output. The caption, info
    // and expression must be set before it, and m_output can be set up only after it.
    CDialog::OnInitDialog();
    m_output->Create(0, nullptr, nullptr, 8, kFileKey);

    char dir[4096];
    const std::string folder = GetAppDir(sizeof dir, dir) ? dir : plat::ProgramFolder();
    m_helpFile = HelpFileFor(folder, Str(kStrLanguage).GetString());

    const bool ru = plat::UiLanguage() == plat::kLangRussian;
    for (const char* text : ru ? kTypesRu : kTypesEn) Combo(kOutputType).AddString(text);
    for (const char* text : ru ? kComponentsRu : kComponentsEn) Combo(kComponent).AddString(text);
    // Must be false before the next call, which returns at once when a type counts as chosen. With
    // no inputs that call selects item 6, code 7.
    m_typeChosen = false;
    ShowDefaultOutputType();
    Combo(kComponent).SetCurSel(2);

    const plat::ui::ButtonPicture images[] = {{IDOK, kImageRun},
                                              {kHelp, kImageHelp},
                                              {IDCANCEL, kImageClose},
                                              {kAdd, kImageAdd},
                                              {kDelete, kImageDelete}};
    plat::ui::SetButtonPictures(this, plat::ThisModule(), "PNG", images);
    return TRUE;
}

// The low word of wParam is the control id, the high word the notification code. What is not
// handled here, Run and Close included, goes to the base class, which calls OnOK and OnCancel.
BOOL CArifmometrDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && id == kAdd) return OnAdd(), TRUE;
    if (code == BN_CLICKED && id == kDelete) return OnDelete(), TRUE;
    if (code == BN_CLICKED && id == kHelp) return OnHelp(), TRUE;
    if (id == kInputs && code == LBN_SELCHANGE) return OnListSelChange(), TRUE;
    if (id == kInputs && code == LBN_DBLCLK) return ChooseInputFile(), TRUE;
    if (id == kOutputType && code == CBN_SELCHANGE) {
        // m_settingType is true while ShowDefaultOutputType changes the selection itself, so a
        // notification from that change does not count as the user's choice.
        if (!m_settingType) m_typeChosen = true;  // the user's choice stays
        return OnOutputTypeChange(), TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Sets the member only; the caller shows it with UpdateData(FALSE). A float raster of 3 by 2 gives
// "float, 32 bit, 3x2".
void CArifmometrDlg::ShowInfo(int type, int width, int height) {
    char size[64];
    std::snprintf(size, sizeof size, ", %dx%d", width, height);
    m_info = (TellTypeInfo(type, 0) + size).c_str();
}

// The line is added and selected before the file is known, because ChooseInputFile fills the
// selected line. When the choice is cancelled or refused, OnDelete takes that line out again and
// disables Delete if the list is empty.
void CArifmometrDlg::OnAdd() {
    CListBox& list = List();
    const int n = list.GetCount();
    if (n >= kMaxInputs) return;
    if (n == 0) GetDlgItem(kDelete)->EnableWindow(TRUE);
    list.SetCurSel(list.AddString(LineText(n + 1, "").c_str()));
    if (!ChooseInputFile()) OnDelete();
}

// Returns 1 when a file was taken. The path and title are stored after the last check, so a
// cancelled or refused choice leaves the line with the file it had.
int CArifmometrDlg::ChooseInputFile() {
    CListBox& list = List();
    const int s = list.GetCurSel();
    if (s < 0 || s >= kMaxInputs) return 0;
    UpdateData(TRUE);
    CInfoFileDialogEx chooser(1, nullptr, m_paths[s].c_str(), 0x5004, nullptr, nullptr, 8,
                              kFileKey, 0);
    if (chooser.DoModal() != IDOK) return 0;
    const std::string path = chooser.GetPathName().GetString();
    RDPImageTag tag;
    if (!ReadImageTag(path, tag)) {
        RMessageBox(this, Str(kStrOpenError), m_caption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    // The count includes the line that OnAdd has just added, so the first file arrives here with a
    // count of 1 and sets the reference size. Choosing again for a sole line also sets a new
    // reference.
    if (list.GetCount() <= 1) {
        m_refWidth = tag.width;
        m_refHeight = tag.height;
    } else if (tag.width != m_refWidth || tag.height != m_refHeight) {
        RMessageBox(this, Str(kStrSizeMismatch), m_caption, MB_OK | MB_ICONWARNING);
        return 0;
    }
    ShowInfo(tag.type_data, tag.width, tag.height);
    m_paths[s] = path;
    m_titles[s] = FileNameOf(path);
    list.DeleteString(static_cast<UINT>(s));
    list.InsertString(s, LineText(s + 1, m_titles[s]).c_str());
    list.SetCurSel(s);
    UpdateData(FALSE);
    // Reads the tags of the stored paths again, so it has to come after m_paths[s] is set.
    ShowDefaultOutputType();
    return 1;
}

void CArifmometrDlg::OnDelete() {
    CListBox& list = List();
    const int n = list.GetCount();
    const int s = list.GetCurSel();
    if (s < 0 || s >= n) return;
    list.DeleteString(static_cast<UINT>(s));
    // Later inputs move one place forward and their lines are rebuilt, because the number is part
    // of the text. Deleting index 1 of a, b, c, d makes c "File #2" and d "File #3".
    for (int j = s + 1; j < n; ++j) {
        m_paths[j - 1] = std::move(m_paths[j]);
        m_titles[j - 1] = std::move(m_titles[j]);
        list.DeleteString(static_cast<UINT>(j - 1));
        list.InsertString(j - 1, LineText(j, m_titles[j - 1]).c_str());
    }
    // The last slot was moved from or belonged to the deleted line. It must be empty, since the
    // next OnAdd offers its content as the file dialog's initial name.
    m_paths[n - 1].clear();
    m_titles[n - 1].clear();
    if (list.GetCount() == 0) GetDlgItem(kDelete)->EnableWindow(FALSE);
    // Deleting index 2 of three lines selects index 1. For an emptied list this gives -1, no
    // selection, and OnListSelChange then shows that there is no data.
    list.SetCurSel(std::min(s, list.GetCount() - 1));
    OnListSelChange();
    ShowDefaultOutputType();
}

void CArifmometrDlg::OnListSelChange() {
    UpdateData(TRUE);
    const int s = List().GetCurSel();
    RDPImageTag tag;
    if (s >= 0 && s < kMaxInputs && ReadImageTag(m_paths[s], tag))
        ShowInfo(tag.type_data, tag.width, tag.height);
    else
        m_info = Str(kStrNoData);
    UpdateData(FALSE);
}

// Types shared by all inputs are kept, {4, 4} giving 4. Mixed ones give 7, or 9 if one is complex:
// {1, 4} gives 7 and {7, 14} gives 9. No inputs give 7. The result stays within 1 to 16, so result
// - 1 is a valid list index.
int CArifmometrDlg::DefaultOutputType(const std::vector<int>& types) {
    constexpr int kFloat32 = 7, kComplexFloat32 = 9;
    bool complex = false, same = !types.empty();
    for (const int t : types) {
        if (t < 1 || t > 16) return kFloat32;  // no type the calculator writes
        complex = complex || t >= 9;
        same = same && t == types.front();
    }
    if (same) return types.front();
    return complex ? kComplexFloat32 : kFloat32;
}

void CArifmometrDlg::ShowDefaultOutputType() {
    if (m_typeChosen) return;
    std::vector<int> types;
    const int n = List().GetCount();
    for (int k = 0; k < n && k < kMaxInputs; ++k) {
        RDPImageTag tag;
        if (ReadImageTag(m_paths[static_cast<size_t>(k)], tag)) types.push_back(tag.type_data);
    }
    m_settingType = true;
    Combo(kOutputType).SetCurSel(DefaultOutputType(types) - 1);
    m_settingType = false;
    // Called directly, so the component list is brought up to date whether or not SetCurSel sends
    // a notification.
    OnOutputTypeChange();
}

void CArifmometrDlg::OnOutputTypeChange() {
    // Index 7 is code 8, still real, and enables the list; index 8 is code 9, the first complex
    // type, and disables it. The selection is kept, and OnOK passes it on even while disabled.
    GetDlgItem(kComponent)->EnableWindow(Combo(kOutputType).GetCurSel() + 1 < 9);
}

void CArifmometrDlg::OnHelp() {
    ShowHelpPage(m_helpFile);
}

// Does not call the base class, so the window stays open for further runs. The size question comes
// before the check of the output name, and cancelling it ends the run without a message.
void CArifmometrDlg::OnOK() {
    UpdateData(TRUE);
    const int n = List().GetCount();
    const std::string output = m_output->GetPathName().GetString();
    int width = 0, height = 0;
    if (n == 0) {
        CSelectSizeDlg size(this);
        if (size.DoModal() != IDOK) return;
        // Limited before the conversion to int: 4294967295 becomes 2147483647 instead of a
        // negative width. With inputs in the list both values stay 0.
        width = static_cast<int>(std::min<UINT>(size.m_width, INT32_MAX));
        height = static_cast<int>(std::min<UINT>(size.m_height, INT32_MAX));
    }
    if (output.empty()) {
        RMessageBox(this, Str(kStrNoOutput), m_caption, MB_OK | MB_ICONWARNING);
        return;
    }
    auto job = std::make_unique<CalculationJob>();
    job->output_path = output;
    job->input_paths.assign(m_paths.begin(), m_paths.begin() + n);
    job->expression = m_expression.GetString();
    job->width = width;
    job->height = height;
    job->output_type = Combo(kOutputType).GetCurSel() + 1;
    job->complex_component = Combo(kComponent).GetCurSel();

    CKZRegKey reg;
    if (reg.Create(HKEY_CURRENT_USER, SettingsKeyPath(kSettingsKey).GetString()))
        reg.SetStringValue(m_expression.GetString(), "LastExpression");

    // The result button only when a viewer can be opened.
    const calcview::ViewResultProc viewer = calcview::FindViewResultFunction();
    char* request = viewer ? calcview::NewViewRequest(output) : nullptr;
    ++m_runs;
    if (Starter starter = StarterHook()) {
        // release() gives up the job here, so the unique_ptr no longer frees it; the early returns
        // above still do.
        starter(job.release(), request);
    } else {
        Run(m_caption.GetString(), CalculationJobBody, job.release(), nullptr,
            request ? calcview::ShowCalculationResult : nullptr, request, 1);
    }
    UpdateData(FALSE);
    LogEndOfRun();
}

void CArifmometrDlg::OnCancel() {
    // The window is modeless, made with Create, so it is destroyed rather than ended like a modal
    // dialog.
    DestroyWindow();
}

void CArifmometrDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    // Must stay the last statement, as no member may be touched afterwards. m_ownsSelf is set for
    // the heap objects of EvaluteExpression_Files; a dialog owned by a caller leaves it unset.
    if (m_ownsSelf) delete this;
}
