// CTransvertPackDlg: lists, projects and the run of the batch converter.
#include <algorithm>
#include <filesystem>

#include "BLog.h"
#include "BXMLText.h"
#include "BatchFormats.h"
#include "BatchSettings.h"
#include "FileDialogSettings.h"
#include "FormatRecords.h"
#include "FormatSupport.h"
#include "HelpSystem.h"
#include "InfoFileDialogEx.h"
#include "KZRegKey.h"
#include "LibAllMgr.h"
#include "MeterConsoleDialog.h"
#include "ResourceStrings.h"
#include "TransvertPackDlg.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/process.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// Keeps two path lists and two type choices and turns them into a settings file for a separate
// converter process. The vectors m_inputs and m_outputs are the real data: the list controls are
// rebuilt from them after each change, and projects are written from and read into them. The input
// type drives the rest, since choosing it stores the choice, changes the picture and refills the
// output types. OnOK checks, writes the settings, removes old outputs and starts the process, in
// that order, and a timer then waits for the process to end.
constexpr const char* kTypeKey = "\\PackageImport";
constexpr int kListStyles = 0x861;  // underline-hot, one-click activate, full row, grid lines

// A static inside a function exists from its first use, so the program can be set before any
// dialog is made. An empty string means the default program.
std::string& ConverterOverride() {
    static std::string program;
    return program;
}

// Both languages share one set of ids, positions and sizes, so a new control or a moved one is
// changed in a single place. Group boxes have id -1 because nothing looks them up.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Пакетный импорт" : "Package import";
    t.cx = 508;
    t.cy = 316;
    t.fontName = "MS Sans Serif";
    using D = CTransvertPackDlg;
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Тип входных файлов" : "Input files type", 4, 4, 248, 46},
        {D::kInputPicture, DlgCtl::Static, "", 10, 17, 48, 30, SS_BITMAP},
        {D::kInputType, DlgCtl::DropList, "", 64, 22, 182, 100, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, ru ? "Тип выходных файлов" : "Output files type", 256, 4, 248, 46},
        {D::kOutputPicture, DlgCtl::Static, "", 262, 17, 48, 30, SS_BITMAP},
        {D::kOutputType, DlgCtl::DropList, "", 316, 22, 182, 100, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, ru ? "Входные файлы" : "Input files", 4, 54, 500, 108},
        {D::kInputList, DlgCtl::ListCtrl, "", 10, 67, 464, 91, WS_TABSTOP},
        {D::kAddInput, DlgCtl::Button, "+", 478, 67, 20, 20, WS_TABSTOP},
        {D::kRemoveInput, DlgCtl::Button, "-", 478, 91, 20, 20, WS_TABSTOP},
        {-1, DlgCtl::GroupBox, ru ? "Выходные файлы" : "Output files", 4, 166, 500, 108},
        {D::kOutputList, DlgCtl::ListCtrl, "", 10, 179, 464, 91, WS_TABSTOP},
        {D::kAddOutput, DlgCtl::Button, "+", 478, 179, 20, 20, WS_TABSTOP},
        {D::kRemoveOutput, DlgCtl::Button, "-", 478, 203, 20, 20, WS_TABSTOP},
        {D::kOpenProject, DlgCtl::Button, ru ? "Открыть проект" : "Open project", 4, 292, 74, 16,
         WS_TABSTOP},
        {D::kSaveProject, DlgCtl::Button, ru ? "Сохранить проект" : "Save project", 82, 292, 80, 16,
         WS_TABSTOP},
        {D::kSaveAs, DlgCtl::Button, ru ? "Сохранить как" : "Save as", 166, 292, 70, 16,
         WS_TABSTOP},
        {IDOK, DlgCtl::DefButton, ru ? "Выполнить" : "Run", 318, 292, 58, 16, WS_TABSTOP},
        {D::kHelp, DlgCtl::Button, ru ? "Справка" : "Help", 382, 292, 58, 16, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Закрыть" : "Close", 446, 292, 58, 16, WS_TABSTOP},
    };
    return t;
}

// Both templates are built on the first call and then kept, so the returned pointer stays valid
// for the life of the program. The language is read again on each call.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

CString Str(int id) {
    return GetResourceString(id);
}

// Compares the complete entry as FillInputTypes builds it, name, extension and letter case
// included. If a format's registered name or extension changes, its picture falls back to 12016
// until this text is changed too.
int InputPicture(const std::string& t) {
    if (t == "Internal format (*.rdp)" || t == "Внутренний формат (*.rdp)") return 12017;
    if (t == "CEOS Condor (*.001)" || t == "CEOS Кондор (*.001)") return 12019;
    if (t == "Radarsat-2 XML (*.XML)") return 12020;
    if (t == "Sentinel-1 (*.safe)") return 12021;
    if (t == "TerraSAR-X (*.xml)") return 12037;
    return 12016;
}

int OutputPicture(const std::string& t) {
    if (t == "Internal format (*.rdp)" || t == "Внутренний формат (*.rdp)") return 12017;
    if (t == "Geo TIFF (*.tif)") return 12018;
    return 12016;
}

// The cast is unchecked: the id must belong to a combo box of a dialog whose window exists. ListOf
// has the same condition for list controls.
CComboBox& Combo(CWnd& d, int id) {
    return *static_cast<CComboBox*>(d.GetDlgItem(id));
}
CListCtrl& ListOf(CWnd& d, int id) {
    return *static_cast<CListCtrl*>(d.GetDlgItem(id));
}

// Accepts both kinds of separator: "a/b/c.rdp" gives "a/b". A bare file name gives an empty
// string.
std::string Folder(const std::string& path) {
    const size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

// Does nothing when there is no log or logging is switched off. The text is escaped before it is
// recorded.
void LogCompleted() {
    BLog* log = g_GetBLog();
    if (log && log->iGetUseLogs())
        log->iRecordToLog("CTransvertPackDlg", "End OnOK",
                          EscapingCharacters(Str(127).GetString()).c_str());
}

}  // namespace

void CTransvertPackDlg::SetConverterProgram(const std::string& program) {
    ConverterOverride() = program;
}

// The language of the window is settled here, when the template is chosen.
CTransvertPackDlg::CTransvertPackDlg() : CDialog(Template(), nullptr) {}

// The console window goes before the unique_ptr frees its object. The converter process is shared
// and is not stopped here.
CTransvertPackDlg::~CTransvertPackDlg() {
    if (m_console && m_console->GetSafeHwnd()) m_console->DestroyWindow();
}

// The control lets go of the old bitmap before that bitmap is deleted, so it never points to a
// freed handle. If the new picture cannot be loaded the control stays empty. The argument which is
// 0 for input and 1 for output, and also selects the slot that keeps the bitmap alive.
void CTransvertPackDlg::ShowPicture(int which, int id) {
    auto* picture = static_cast<CStatic*>(GetDlgItem(which == 0 ? kInputPicture : kOutputPicture));
    if (!picture) return;
    picture->SetBitmap(nullptr);
    m_pictures[which].DeleteObject();
    if (m_pictures[which].LoadBitmap(plat::ThisModule(), static_cast<UINT>(id)))
        picture->SetBitmap(static_cast<HBITMAP>(m_pictures[which].GetSafeHandle()));
}

BOOL CTransvertPackDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_caption = Template()->caption;
    if (HICON icon = LoadIcon(plat::ThisModule(), 12003)) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    // Neutral pictures first, so both places are filled even when no batch format is registered
    // and the steps below find nothing to select.
    ShowPicture(0, 12016);
    ShowPicture(1, 12016);
    FillInputTypes();
    uint32_t stored = 0;
    const CString key = SettingsKeyPath(kTypeKey) + "\\InfoFileDialogEx";
    // The stored number is position + 1, so 3 selects position 2. A missing value or 0 leaves the
    // first entry. Values too large for an int are capped before the subtraction.
    if (plat::SettingsStore::User().GetDword(key.GetString(), "LastFormatIndex", stored) ==
            plat::kOk &&
        stored >= 1)
        m_inputType = static_cast<int>(std::min<uint32_t>(stored, INT32_MAX)) - 1;
    CComboBox& types = Combo(*this, kInputType);
    if (types.GetCount() > 0) {
        // A stored position can lie past the end if fewer formats are registered now; the last
        // entry is taken then.
        types.SetCurSel(std::min(m_inputType, types.GetCount() - 1));
        CString text;
        types.GetLBText(types.GetCurSel(), text);
        ShowPicture(0, InputPicture(text.GetString()));
    }
    // Has to follow the selection above, because the output types are asked from the selected
    // input format.
    FillOutputTypes();
    m_helpFile = HelpPagePath(help::kBatchImport, GetResourceString(387).GetString());
    for (int id : {static_cast<int>(kInputList), static_cast<int>(kOutputList)}) {
        CListCtrl& list = ListOf(*this, id);
        // Removes columns until none is left, so the two inserted below are the only ones.
        while (list.DeleteColumn(0)) {
        }
        list.InsertColumn(0, "N", LVCFMT_LEFT, 20);
        list.InsertColumn(1, Str(12036), LVCFMT_LEFT, 670);
        list.SetExtendedStyle(kListStyles);
    }
    const struct {
        int id;
        UINT image;
    } buttons[] = {{kAddInput, 12031},     {kRemoveInput, 12032}, {kAddOutput, 12031},
                   {kRemoveOutput, 12032}, {kOpenProject, 12033}, {kSaveProject, 12034},
                   {kSaveAs, 12035},       {IDOK, 12022},         {kHelp, 12023},
                   {IDCANCEL, 12024}};
    // A button whose image cannot be loaded simply keeps its text.
    for (const auto& b : buttons)
        if (HICON icon = LoadIcon(plat::ThisModule(), "PNG", b.image))
            static_cast<CButton*>(GetDlgItem(b.id))->SetIcon(icon);
    return TRUE;
}

// Takes formats that can import, have bit 2 set in usage and have a batch type code for their
// name. Since the others are skipped, positions in the list differ from registry indexes, and the
// index is kept as item data for InputTypeCode, FillOutputTypes and OpenProject.
void CTransvertPackDlg::FillInputTypes() {
    CComboBox& types = Combo(*this, kInputType);
    types.ResetContent();
    CFormatSupport* formats = GetFormatSupport();
    formats->Init();
    for (int i = 0; i < formats->FSGetNumFormat(); ++i) {
        const FormatItem& f = formats->FSGetFormatItem(i);
        if (!(f.caps & kFormatCanImport) || !(f.usage & 2) ||
            BatchInputTypeOfName(f.name.GetString()) < 0)
            continue;
        const std::string text = std::string(f.name.GetString()) + " (*." + f.ext.GetString() + ")";
        types.SetItemData(types.AddString(text.c_str()), static_cast<DWORD_PTR>(i));
    }
}

// Asks the selected format for its number of outputs with command 8 and for each description with
// command 9. With no input type selected the list is left empty and the picture unchanged.
void CTransvertPackDlg::FillOutputTypes() {
    CComboBox& out = Combo(*this, kOutputType);
    out.ResetContent();
    CComboBox& types = Combo(*this, kInputType);
    const int sel = types.GetCurSel();
    if (sel < 0) return;
    const int format = static_cast<int>(types.GetItemData(sel));
    CFormatSupport* formats = GetFormatSupport();
    // Starts at 0, so a format that does not answer the command offers no outputs.
    int32_t n = 0;
    formats->FSGetFileInfo(format, "", 8, &n, 0);
    // At most 64 outputs are listed, whatever number the format reports; zero or a negative number
    // lists none.
    for (int k = 0; k < std::min(n, 64); ++k) {
        OutputFormatInfo o{};
        o.index = k;
        formats->FSGetFileInfo(format, "", 9, &o, 0);
        // The format filled these fixed arrays, so the last byte is set to zero before they are
        // read as strings.
        o.name[sizeof o.name - 1] = 0;
        o.ext[sizeof o.ext - 1] = 0;
        out.SetItemData(out.AddString((std::string(o.name) + " (*." + o.ext + ")").c_str()),
                        static_cast<DWORD_PTR>(k));
    }
    out.SetCurSel(0);
    m_outputType = 0;
    CString text;
    if (out.GetCount() > 0) out.GetLBText(0, text);
    ShowPicture(1, OutputPicture(text.GetString()));
}

// Goes from the selected entry to its registry index, from there to the format's name, and from
// the name to the code. It reads the control and not m_inputType, which is never negative and so
// cannot show that nothing is selected.
int CTransvertPackDlg::InputTypeCode() const {
    auto& types = Combo(const_cast<CTransvertPackDlg&>(*this), kInputType);
    const int sel = types.GetCurSel();
    if (sel < 0) return -1;
    return BatchInputTypeOfName(GetFormatSupport()
                                    ->FSGetFormatItem(static_cast<int>(types.GetItemData(sel)))
                                    .name.GetString());
}

void CTransvertPackDlg::OnInputTypeChanged() {
    CComboBox& types = Combo(*this, kInputType);
    // No selection counts as position 0, so the value stored below is at least 1. Position 2 is
    // stored as 3, which OnInitDialog turns back into 2.
    m_inputType = std::max(types.GetCurSel(), 0);
    CKZRegKey reg;
    DWORD value = static_cast<DWORD>(m_inputType + 1);
    if (reg.Create(HKEY_CURRENT_USER,
                   (SettingsKeyPath(kTypeKey) + "\\InfoFileDialogEx").GetString()))
        reg.SetDWORDValue(&value, "LastFormatIndex");
    CString text;
    if (types.GetCurSel() >= 0) types.GetLBText(types.GetCurSel(), text);
    ShowPicture(0, InputPicture(text.GetString()));
    // The outputs belong to the format, so a change of input type always starts again with the new
    // format's first output.
    FillOutputTypes();
}

// Clears the control and fills it again from the vector, numbering rows from 1. Row and vector
// index stay equal, which RemoveSelected relies on; the selection is lost.
void CTransvertPackDlg::Refresh(int id) {
    CListCtrl& list = ListOf(*this, id);
    list.DeleteAllItems();
    const auto& paths = id == kInputList ? m_inputs : m_outputs;
    for (size_t i = 0; i < paths.size(); ++i) {
        const int row = list.InsertItem(static_cast<int>(i), std::to_string(i + 1).c_str());
        list.SetItemText(row, 1, paths[i].c_str());
    }
}

void CTransvertPackDlg::RemoveSelected(int id) {
    CListCtrl& list = ListOf(*this, id);
    auto& paths = id == kInputList ? m_inputs : m_outputs;
    // All selected rows are collected first, because erasing while walking the selection would
    // move the rows still to be visited.
    std::vector<int> rows;
    for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = list.GetNextItem(i, LVNI_SELECTED))
        rows.push_back(i);
    if (rows.empty()) return;
    // Sorting through reverse iterators puts the largest row first. For rows 1 and 3, erasing 3
    // first leaves 1 in place; the other way round the old row 3 would already have moved to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        if (r < static_cast<int>(paths.size())) paths.erase(paths.begin() + r);
    Refresh(id);
}

// The path is added as given, with no check that it exists or is already listed. Missing inputs
// are found when Run is pressed.
void CTransvertPackDlg::AddInput(const std::string& path) {
    m_inputs.push_back(path);
    Refresh(kInputList);
}

void CTransvertPackDlg::AddOutput(const std::string& path) {
    m_outputs.push_back(path);
    Refresh(kOutputList);
}

// Follows the selected input type. An empty result means no filter, and OnCommand then passes a
// null pointer to the file dialog.
std::string CTransvertPackDlg::FilterOfType() const {
    switch (InputTypeCode()) {
        case kBatchCondor:
            return "CEOS Condor (*.001)|*.001||";
        case kBatchRadarsat2:
            return "Radarsat-2 XML (*.XML)|*.XML||";
        case kBatchSentinel1:
            return "Sentinel-1 (*.safe)|*.safe||";
        case kBatchTerraSarX:
            return "TerraSAR-X (*.XML)|*.XML||";
        default:
            return "";
    }
}

// Writes the current state of the dialog, both for a project and for a run. A failure is shown to
// the user here, so callers need only stop when they get false.
bool CTransvertPackDlg::WriteSettings(const std::string& path) {
    BatchSettings s;
    s.inputs = m_inputs;
    s.outputs = m_outputs;
    s.inputCount = static_cast<int>(m_inputs.size());
    s.outputCount = static_cast<int>(m_outputs.size());
    s.inputType = InputTypeCode();
    s.outputType = Combo(*this, kOutputType).GetCurSel();
    std::string message;
    if (WriteBatchSettings(path, s, message)) return true;
    // When the writer gives no reason, the general text 206 is shown. The temporary string lives
    // until the call returns, so the pointer taken from it holds.
    RMessageBox(this, message.empty() ? Str(206).GetString() : message.c_str(), Str(12015),
                MB_OK | MB_ICONERROR);
    return false;
}

bool CTransvertPackDlg::SaveProject(const std::string& path) {
    // The Save project button passes the last project path, which is empty until a project has
    // been opened or saved; the button then does nothing.
    if (path.empty()) return false;
    m_projectPath = path;
    m_projectName = plat::PathFileName(path);
    SetLastDir(Folder(path).c_str(), "\\PackageImport\\Project");
    SetWindowText((m_caption + ": " + m_projectName).c_str());
    return WriteSettings(path);
}

void CTransvertPackDlg::OpenProject(const std::string& path) {
    m_projectPath = path;
    m_projectName = plat::PathFileName(path);
    SetLastDir(Folder(path).c_str(), "\\PackageImport\\Project");
    SetWindowText((m_caption + ": " + m_projectName).c_str());
    BatchSettings s;
    // The lambda tells the reader which files exist, so a missing input comes back as a status of
    // its own.
    const BatchReadResult r =
        ReadBatchSettings(path, s, [](const std::string& p) { return plat::FileExists(p); });
    // Nothing could be used, so the types and both lists stay as they were.
    if (r.status == kBatchReadRefused || r.status == kBatchReadUnreadable) {
        RMessageBox(this, r.message.c_str(), Str(278), MB_OK | MB_ICONERROR);
        return;
    }
    CComboBox& types = Combo(*this, kInputType);
    // Stays -1 when no listed format has the project's type code. Neither input nor output type is
    // selected then.
    int found = -1;
    for (int i = 0; i < types.GetCount() && found < 0; ++i)
        if (BatchInputTypeOfName(
                GetFormatSupport()->FSGetFormatItem(static_cast<int>(types.GetItemData(i))).name) ==
            s.inputType)
            found = i;
    types.SetCurSel(found);
    // SetCurSel sends no notification, so this is called by hand. It must come before the output
    // type is set, since it refills that list and selects its first entry. It also makes the
    // project's type the remembered one.
    OnInputTypeChanged();
    CComboBox& out = Combo(*this, kOutputType);
    // An output number outside the refilled list clears the selection instead of picking some
    // other type.
    out.SetCurSel(s.outputType >= 0 && s.outputType < out.GetCount() ? s.outputType : -1);
    m_inputs = s.inputs;
    if (r.status == kBatchReadMissingInput) {
        // Only the inputs found before the missing one are listed.
        const auto missing =
            std::find_if(m_inputs.begin(), m_inputs.end(),
                         [](const std::string& p) { return !plat::FileExists(p); });
        m_inputs.erase(missing, m_inputs.end());
        // The inputs read before the missing one stay; the outputs are not touched.
        Refresh(kInputList);
        const std::string text = std::string(Str(202).GetString()) + "\n" + r.missing;
        RMessageBox(this, text.c_str(), Str(278), MB_OK | MB_ICONERROR);
        return;
    }
    Refresh(kInputList);
    m_outputs = s.outputs;
    Refresh(kOutputList);
}

BOOL CTransvertPackDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // The notification code is in the high word and the control id in the low word. The two lists
    // are handled before the test for button clicks, which would pass them to the base class.
    if (code == CBN_SELCHANGE && id == kInputType) {
        OnInputTypeChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kOutputType) {
        CComboBox& out = Combo(*this, kOutputType);
        m_outputType = std::max(out.GetCurSel(), 0);
        CString text;
        if (out.GetCurSel() >= 0) out.GetLBText(out.GetCurSel(), text);
        ShowPicture(1, OutputPicture(text.GetString()));
        return TRUE;
    }
    if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    switch (id) {
        case kAddInput:
        case kAddOutput: {
            // An output is a name to be written: a save-style dialog takes a new one and asks
            // before an existing file is chosen to be replaced.
            const bool input = id == kAddInput;
            const std::string filter = input ? FilterOfType() : std::string();
            CInfoFileDialogEx dlg(input ? TRUE : FALSE, nullptr, nullptr,
                                  input ? 0x4004 : 0x4004 | OFN_OVERWRITEPROMPT,
                                  filter.empty() ? nullptr : filter.c_str(), this, 1,
                                  id == kAddInput ? "\\PackageImport" : "\\Products", 0);
            if (dlg.DoModal() == IDOK) {
                if (id == kAddInput)
                    AddInput(dlg.GetPathName().GetString());
                else
                    AddOutput(dlg.GetPathName().GetString());
            }
            return TRUE;
        }
        case kRemoveInput:
            RemoveSelected(kInputList);
            return TRUE;
        case kRemoveOutput:
            RemoveSelected(kOutputList);
            return TRUE;
        case kOpenProject:
        case kSaveAs: {
            const std::string filter = std::string(Str(12015).GetString()) + " (*.pac)|*.pac||";
            const bool open = id == kOpenProject;
            CFileDialog dlg(open ? TRUE : FALSE, "pac", nullptr, open ? 0x5004 : 0x4006,
                            filter.c_str(), this);
            // The file dialog keeps only the pointer to this text, so the string must live until
            // DoModal returns.
            const CString folder = GetLastDir("\\PackageImport\\Project");
            dlg.m_ofn.lpstrInitialDir = folder.GetString();
            if (dlg.DoModal() == IDOK) {
                if (open)
                    OpenProject(dlg.GetPathName().GetString());
                else
                    SaveProject(dlg.GetPathName().GetString());
            }
            return TRUE;
        }
        case kSaveProject:
            SaveProject(m_projectPath);
            return TRUE;
        case kHelp:
            ShowHelpPage(m_helpFile);
            return TRUE;
        // Run and Close come this way: the base class turns IDOK and IDCANCEL into OnOK and
        // OnCancel.
        default:
            return CDialog::OnCommand(wParam, lParam);
    }
}

// Returns without a message when there is no input or the two lists differ in length. Everything
// that can stop the run early, from missing files to an unknown type or a failed write of the
// settings, comes before the outputs are removed.
void CTransvertPackDlg::OnOK() {
    if (m_inputs.empty() || m_inputs.size() != m_outputs.size()) return;
    // Every input is checked before any output goes.
    for (const std::string& in : m_inputs)
        if (!plat::FileExists(in)) {
            RMessageBox(this, Str(202), m_caption.c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
    const int code = InputTypeCode();
    // Built anew for each run from the registered formats; a type that is not in it ends the run
    // before anything is written.
    const BatchFormatTable table = BuildBatchFormatTable(*GetFormatSupport());
    if (code < 0 || !table.count(code)) return;
    // The settings go first: when they cannot be written (the failure is shown) nothing is run
    // and no output is removed.
    const std::string settings = Folder(m_outputs[0]) + "/settings.pac";
    if (!WriteSettings(settings)) return;
    for (const std::string& out : m_outputs) {
        // With an error code remove does not throw, so an output that cannot be deleted does not
        // end the run.
        std::error_code ec;
        if (plat::FileExists(out)) std::filesystem::remove(out, ec);
    }
    std::string program = ConverterOverride();
    char dir[4096];
    // A program set by SetConverterProgram wins. If none is set and the application folder is
    // unknown, the name stays empty and the start is reported as not found.
    if (program.empty() && GetAppDir(sizeof dir, dir))
        program = std::string(dir) + "/TransvertPackConsole";
    // Shared between this dialog and the console window, so either can go without ending the
    // other's access.
    auto process = std::make_shared<plat::Process>();
    plat::ProcessOptions options;
    options.captureStdout = true;
    options.mergeStderr = true;  // the converter names its failures on standard error
    options.hidden = true;
    const int started =
        program.empty() ? plat::kNotFound : process->Start({program, settings}, options);
    // The return comes before the console is replaced, so a failed start leaves the window and the
    // converter of the previous run as they are.
    if (started != plat::kOk) {
        ::MessageBox(nullptr, "No exec!", "Error", MB_OK);
        LogCompleted();
        return;
    }
    // The window of the last run goes; its converter, if still running, goes on and is drained.
    if (m_console && m_console->GetSafeHwnd()) m_console->DestroyWindow();
    m_console = std::make_unique<CMeterConsoleDialog>(this);
    m_console->Create(CMeterConsoleDialog::IDD, this);
    m_console->SetButtons();
    m_console->Start(process);
    m_console->ShowWindow(SW_SHOW);
    // From here only the new converter is watched. Its timer uses the same id as that of an
    // earlier run and replaces it, so one completion is logged for the latest run.
    m_process = process;
    m_logPending = true;
    SetTimer(kEndTimer, 1000, nullptr);
}

// Looks once a second whether the converter is still running. After the end the timer is stopped
// first, and the pending flag lets the entry be written once.
void CTransvertPackDlg::OnTimer(UINT_PTR id) {
    if (id != kEndTimer) return CDialog::OnTimer(id);
    if (m_process && m_process->Running()) return;
    KillTimer(kEndTimer);
    if (m_logPending) LogCompleted();
    m_logPending = false;
}

// A modeless dialog must be destroyed. The base class would call EndDialog, which only hides the
// window and leaves it alive.
void CTransvertPackDlg::OnCancel() {
    DestroyWindow();
}

// The last call the window makes, so the object may free itself here if ModellesImportDlg created
// it. A dialog owned by its caller has m_ownsSelf false and must not be deleted here. Nothing may
// touch a member after the delete.
void CTransvertPackDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    if (m_ownsSelf) delete this;
}

namespace transvertpack {

// The caller gets a pointer it must not delete: the dialog frees itself when its window closes,
// and the pointer is invalid from then on. Null means the window could not be created.
void* ModellesImportDlg() {
    auto* dlg = new CTransvertPackDlg();
    dlg->m_ownsSelf = true;
    if (!dlg->Create(static_cast<CWnd*>(nullptr))) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}

}  // namespace transvertpack
