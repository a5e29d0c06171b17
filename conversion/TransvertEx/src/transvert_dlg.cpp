// CTransvertDlg: the Import / Export tool window.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "BLog.h"
#include "BXMLText.h"
#include "FileDialogSettings.h"
#include "FormatProtocol.h"
#include "FormatSupport.h"
#include "HelpSystem.h"
#include "ImportRequest.h"
#include "KZRegKey.h"
#include "LibAllMgr.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ThreadList.h"
#include "TransvertDlg.h"
#include "TransvertExStrings.h"
#include "plat/files.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/msgbox.h"

using namespace transvertex;

namespace {

// Settings branch shared by both file controls and by the remembered source format.
constexpr const char* kKey = "\\Export";

// Holds the optional replacement for the normal launch in OnOK. While it is null, jobs run through
// Run and Worker. The function-local static is ready on first use, even during static
// initialisation.
CTransvertDlg::Starter& StarterHook() {
    static CTransvertDlg::Starter starter = nullptr;
    return starter;
}

// Builds the window layout in one language. The two Frame items are the places that DoDataExchange
// binds to the file controls, so their ids must match there.
DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Импорт / Экспорт" : "Import / Export";
    t.cx = 320;
    t.cy = 178;
    t.fontName = "MS Sans Serif";
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Входной файл" : "Input file", 4, 4, 312, 78},
        {CTransvertDlg::kSourceLogo, DlgCtl::Static, "", 10, 16, 48, 32, SS_BITMAP},
        {CTransvertDlg::kSource, DlgCtl::DropList, "", 64, 16, 246, 120, WS_TABSTOP | WS_VSCROLL},
        {CTransvertDlg::kInput, DlgCtl::Frame, "", 64, 32, 246, 46},
        {-1, DlgCtl::GroupBox, ru ? "Выходной файл" : "Output file", 4, 86, 312, 68},
        {CTransvertDlg::kTargetLogo, DlgCtl::Static, "", 10, 98, 48, 32, SS_BITMAP},
        {CTransvertDlg::kTarget, DlgCtl::DropList, "", 64, 98, 246, 120, WS_TABSTOP | WS_VSCROLL},
        {CTransvertDlg::kOutput, DlgCtl::Frame, "", 64, 114, 246, 36},
        {IDOK, DlgCtl::DefButton, ru ? "Выполнить" : "Run", 152, 158, 52, 14, WS_TABSTOP},
        {CTransvertDlg::kHelp, DlgCtl::Button, ru ? "Справка" : "Help", 208, 158, 52, 14,
         WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Закрыть" : "Close", 264, 158, 52, 14, WS_TABSTOP},
    };
    return t;
}

const DlgTemplate* Template() {
    // Both languages are built once and kept for the life of the program, so the pointer handed to
    // the dialog stays valid. The language is looked up on each call.
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// Gives entries such as "TIFF (*.tif)". NameOf undoes this form, so the two must change together,
// as must the places that add " (*.rdp)" or build output entries by hand.
std::string EntryText(const FormatItem& f) {
    return std::string(f.name.GetString()) + " (*." + f.ext.GetString() + ")";
}

// The registered name of an entry "name (*.ext)", trailing blanks dropped.
std::string NameOf(const std::string& entry) {
    std::string name = entry;
    // Searched from the end, so a name that itself contains " (*." loses just the final extension.
    const size_t at = name.rfind(" (*.");
    if (at != std::string::npos) name.erase(at);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

struct Logo {
    const char* name;
    int id;
};
// Names are compared exactly, so each spelling, English or Russian, needs its own row. Several
// names may share one bitmap resource.
const Logo kTargetLogos[] = {
    {"Internal format", 1513},
    {"Внутренний формат", 1513},
    {"TIFF", 1514},
    {"Geo TIFF", 1514},
    {"Geo TIFF format", 1514},
    {"GeoTIFF", 1514},
    {"TIFF, BigTIFF", 1514},
    {"Binary data", 1515},
    {"Бинарный формат", 1515},
    {"Windows Bitmap", 1516},
    {"Imagine", 1519},
    {"JPEG2000", 1518},
    {"JPEG", 1517},
    {"USGS", 1537},
};
// Used for the source list alone, after the table above has given no match.
const Logo kSourceLogos[] = {
    {"CEOS Condor", 1520},      {"CEOS Кондор", 1520},    {"CEOS Condor-FKA", 1683},
    {"CEOS Кондор-ФКА", 1683},  {"Almaz 1", 1535},        {"Алмаз 1", 1535},
    {"CEOS ERS UK-PAF", 1528},  {"CEOS ERS I-PAF", 1528}, {"COSMO SkyMed HDF5", 1521},
    {"ESA AUX_LSM", 1534},      {"Envisat ASAR", 1522},   {"GTOPO30", 1536},
    {"SRTM DEM", 1536},         {"Kompsat-5 HDF5", 1523}, {"CEOS Radarsat", 1524},
    {"Radarsat-2 XML", 1525},   {"SDTS DEM", 1537},       {"CEOS SIR-C", 1526},
    {"CEOS SIR-C X-SAR", 1527}, {"CEOS PALSAR", 1529},    {"Alos-2", 1530},
    {"TerraSAR-X", 1531},       {"Sentinel-1", 1532},     {"ICEYE XML", 1681},
    {"Capella JSON", 1682},     {"Spacety TY-SAR", 1684},
};

// Exact, case-sensitive search; the first match wins. Returning 0 for no match works because no
// row uses 0 as its id.
template <size_t N>
int Find(const Logo (&table)[N], const std::string& name) {
    for (const Logo& l : table)
        if (name == l.name) return l.id;
    return 0;
}

CString Str(int id) {
    return GetResourceString(id);
}

std::string HelpFileOf() {
    return HelpPagePath(help::kImportExport, GetResourceString(387).GetString());
}

// The worker owns the job: when the format's command has returned (also after a
// cancellation) the job goes and the end is logged.
void Worker(void* data, CMeterInfo* progress) {
    // Takes back ownership of the pointer that OnOK released. The job must stay alive until RunJob
    // returns, since the request built there points into it.
    std::unique_ptr<TransvertJob> job(static_cast<TransvertJob*>(data));
    CTransvertDlg::RunJob(*job, progress);
    job.reset();
    BLog* log = g_GetBLog();
    if (log && log->iGetUseLogs())
        log->iRecordToLog("CTransvertDlg", "End OnOK",
                          EscapingCharacters(Str(127).GetString()).c_str());
}

}  // namespace

namespace transvertex {

// 1512 is the fallback picture, also shown in both places before the lists are filled. An empty
// entry ends up here too.
int TargetLogo(const std::string& entry) {
    const int id = Find(kTargetLogos, NameOf(entry));
    return id ? id : 1512;
}

// Formats that serve in both directions are listed in the target table, so that one is tried
// first.
int SourceLogo(const std::string& entry) {
    const std::string name = NameOf(entry);
    if (const int id = Find(kTargetLogos, name)) return id;
    if (const int id = Find(kSourceLogos, name)) return id;
    return 1512;
}

// The stored value counts from 1, and an absent or zero value selects the first entry. Limiting it
// to INT32_MAX keeps the cast in range. A stored 5 with 3 entries becomes 4 and then 2, the last
// one. With an empty list the result is 0, so the caller must still check the count.
int SourcePosition(uint32_t stored, bool present, int count) {
    int p =
        present && stored >= 1 ? static_cast<int>(std::min<uint32_t>(stored, INT32_MAX)) - 1 : 0;
    return std::max(0, std::min(p, count - 1));
}

}  // namespace transvertex

// The starter receives the released job from OnOK and so becomes its owner. Passing null restores
// the normal launch.
void CTransvertDlg::SetStarter(Starter starter) {
    StarterHook() = starter;
}

// Runs one job in either direction. An import calls the command function of the source format
// directly, while an export goes through the format support with the target's index. The request
// holds pointers into the job, which must therefore outlive the call. Exceptions of type
// CException end here and are turned into an outcome on the meter.
void CTransvertDlg::RunJob(TransvertJob& job, CMeterInfoBase* progress) {
    ImportRequest r{job.outputPath.c_str(), &job.view, progress, job.formatIndex};
    try {
        if (job.isImport) {
            const FormatItem* f = job.view.pFormat;
            // 0: the import failed; IDCANCEL: the user cancelled it.
            const unsigned long answer =
                f && f->info ? f->info(f->index, job.inputPath.c_str(), kCmdImport, &r, 0, nullptr, 1) : 0;
            // A missing format or command function also gives 0 and is reported as a failure. Any
            // other answer is left without a report here.
            if (answer == 0 || answer == IDCANCEL)
                MeterReportOutcome(progress, answer ? MeterOutcome::kCancelled : MeterOutcome::kFailed);
        } else {
            GetFormatSupport()->FSGetFileInfo(job.formatIndex, job.inputPath.c_str(), kCmdExport,
                                              &r, 0);
        }
    } catch (CException* e) {
        // A cancellation ends the job; the format has cleaned up after itself.
        const auto* rdp = dynamic_cast<CRDPExcept*>(e);
        MeterReportOutcome(progress, rdp && rdp->IsCancel() ? MeterOutcome::kCancelled : MeterOutcome::kFailed);
        // Exceptions thrown by pointer belong to the handler that catches them, so this one is
        // released here after its last use.
        e->Delete();
    }
}

CTransvertDlg::CTransvertDlg() : CDialog(Template(), nullptr) {}

CTransvertDlg::~CTransvertDlg() = default;

// Attaches the member controls to the frames of the template. OnInitDialog relies on this having
// happened in the base class call before it creates their contents.
void CTransvertDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kInput, m_input);
    DDX_Control(dx, kOutput, m_output);
}

// which is 0 for the source picture and 1 for the target, and is also the index into m_logos and
// m_logoIds.
void CTransvertDlg::ShowLogo(int which, int id) {
    auto* picture = static_cast<CStatic*>(GetDlgItem(which == 0 ? kSourceLogo : kTargetLogo));
    if (!picture) return;
    // The old picture goes before the new one is attached.
    picture->SetBitmap(nullptr);
    m_logos[which].DeleteObject();
    // Stays 0 if the load below fails, so the stored id matches what is shown: no picture.
    m_logoIds[which] = 0;
    if (!m_logos[which].LoadBitmap(plat::ThisModule(), static_cast<UINT>(id))) return;
    picture->SetBitmap(static_cast<HBITMAP>(m_logos[which].GetSafeHandle()));
    m_logoIds[which] = id;
}

// The order matters. The base call binds the controls, FillSource must run before the stored
// position can be limited to the list's length, and FillTarget reads the source selection, so it
// comes after SetCurSel.
BOOL CTransvertDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_title = Template()->caption;
    if (HICON icon = LoadIcon(plat::ThisModule(), 1509)) {
        SetIcon(icon, TRUE);
        SetIcon(icon, FALSE);
    }
    ShowLogo(0, 1512);
    ShowLogo(1, 1512);
    m_input.Create(1, nullptr, nullptr, 4, kKey);
    m_input.AllowTypedInput();
    m_output.Create(0, nullptr, nullptr, 20, kKey);
    FillSource();
    auto* source = static_cast<CComboBox*>(GetDlgItem(kSource));
    uint32_t stored = 0;
    const CString key = SettingsKeyPath(kKey) + "\\InfoFileDialogEx";
    // The same value that OnSourceChanged writes. A failed read counts as not present and selects
    // the first entry.
    const bool present = plat::SettingsStore::User().GetDword(key.GetString(), "LastFormatIndex",
                                                              stored) == plat::kOk;
    m_sourceIndex = SourcePosition(stored, present, source->GetCount());
    source->SetCurSel(m_sourceIndex);
    CString text;
    if (m_sourceIndex < source->GetCount()) source->GetLBText(m_sourceIndex, text);
    ShowLogo(0, SourceLogo(text.GetString()));
    FillTarget();
    // File filters count from 1, list positions from 0.
    m_input.SetDefaultFilter(m_sourceIndex + 1);
    // An empty list has no item data to pass on.
    if (source->GetCount() > 0)
        m_output.SetTransvertOtherFormatIndex(static_cast<int>(source->GetItemData(m_sourceIndex)));
    m_helpFile = HelpFileOf();
    const struct {
        int id;
        UINT image;
    } buttons[] = {{IDOK, 299}, {kHelp, 300}, {IDCANCEL, 301}};
    // A button whose image can't be loaded keeps its caption.
    for (const auto& b : buttons)
        if (HICON icon = LoadIcon(plat::ThisModule(), "PNG", b.image))
            static_cast<CButton*>(GetDlgItem(b.id))->SetIcon(icon);
    return TRUE;
}

// Fills the source list. The internal format, when offered, comes first with item data 0; each
// import format carries its own index. Format 0 may therefore share its item data with the
// internal entry, so other methods compare the text as well.
void CTransvertDlg::FillSource() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(kSource));
    list->ResetContent();
    CFormatSupport* formats = GetFormatSupport();
    formats->Init();
    // A separate pass, because the internal entry has to stand ahead of the import formats and is
    // offered only if some enabled format can be exported to.
    bool exports = false;
    for (int i = 0; i < formats->FSGetNumFormat(); ++i) {
        const FormatItem& f = formats->FSGetFormatItem(i);
        if ((f.caps & kCapExportTarget) && (f.usage & 2)) exports = true;
    }
    if (exports) {
        const std::string text = std::string(Str(kSarInternalFormat).GetString()) + " (*.rdp)";
        list->SetItemData(list->AddString(text.c_str()), 0);
    }
    for (int i = 0; i < formats->FSGetNumFormat(); ++i) {
        const FormatItem& f = formats->FSGetFormatItem(i);
        if ((f.caps & kCapImportSource) && (f.usage & 2))
            list->SetItemData(list->AddString(EntryText(f).c_str()), static_cast<DWORD_PTR>(i));
    }
}

// Fills the target list from the selected source. An imported format is asked for the outputs it
// offers, and the item data is the output's number. The internal format lists the registered
// export targets with their format indexes. OnOK passes this number on as formatIndex, so its
// meaning depends on the direction.
void CTransvertDlg::FillTarget() {
    auto* source = static_cast<CComboBox*>(GetDlgItem(kSource));
    auto* list = static_cast<CComboBox*>(GetDlgItem(kTarget));
    list->ResetContent();
    const int sel = source->GetCurSel();
    if (sel >= 0) {
        const int s = static_cast<int>(source->GetItemData(sel));
        CFormatSupport* formats = GetFormatSupport();
        // The internal format's entry is the only one with item data 0 ahead of the others.
        CString entry;
        source->GetLBText(sel, entry);
        const bool internal =
            s == 0 &&
            entry == (std::string(Str(kSarInternalFormat).GetString()) + " (*.rdp)").c_str();
        if (!internal) {
            // Starts at 0, so a format that leaves the count unset gets an empty list. The loop
            // below stops at 64 entries, whatever count is reported.
            int32_t n = 0;
            formats->FSGetFileInfo(s, "", kCmdOutputCount, &n, 0);
            for (int k = 0; k < std::min(n, 64); ++k) {
                OutputFormatInfo o{};
                o.index = k;
                formats->FSGetFileInfo(s, "", kCmdOutputInfo, &o, 0);
                // The format's own code fills these fixed buffers, so the last byte is set to zero
                // before they are read as strings.
                o.name[sizeof o.name - 1] = 0;
                o.ext[sizeof o.ext - 1] = 0;
                const std::string text = std::string(o.name) + " (*." + o.ext + ")";
                list->SetItemData(list->AddString(text.c_str()), static_cast<DWORD_PTR>(k));
            }
        } else {
            for (int i = 0; i < formats->FSGetNumFormat(); ++i) {
                const FormatItem& f = formats->FSGetFormatItem(i);
                if (f.caps & kCapExportTarget)
                    list->SetItemData(list->AddString(EntryText(f).c_str()),
                                      static_cast<DWORD_PTR>(i));
            }
        }
    }
    // With an empty list nothing is selected, the text below stays empty and the fallback picture
    // is shown.
    list->SetCurSel(0);
    m_targetIndex = 0;
    m_output.SetDefaultFilter(1);
    CString text;
    if (list->GetCount() > 0) list->GetLBText(0, text);
    ShowLogo(1, TargetLogo(text.GetString()));
}

// Stores the new choice, then brings the filters, the picture and the target list into line with
// it. Both paths are cleared, since they were chosen for the previous source format.
void CTransvertDlg::OnSourceChanged() {
    auto* source = static_cast<CComboBox*>(GetDlgItem(kSource));
    // GetCurSel gives -1 when nothing is selected, which becomes position 0.
    m_sourceIndex = std::max(source->GetCurSel(), 0);
    CKZRegKey reg;
    // Stored counting from 1, as SourcePosition expects: the third entry is saved as 3.
    DWORD value = static_cast<DWORD>(m_sourceIndex + 1);
    const CString key = SettingsKeyPath(kKey) + "\\InfoFileDialogEx";
    if (reg.Create(HKEY_CURRENT_USER, key.GetString()))
        reg.SetDWORDValue(&value, "LastFormatIndex");
    m_input.SetDefaultFilter(m_sourceIndex + 1);
    if (source->GetCount() > 0)
        m_output.SetTransvertOtherFormatIndex(static_cast<int>(source->GetItemData(m_sourceIndex)));
    CString text;
    if (source->GetCount() > 0) source->GetLBText(m_sourceIndex, text);
    ShowLogo(0, SourceLogo(text.GetString()));
    FillTarget();
    m_input.ClearAll();
    m_output.ClearAll();
}

// Changes just the output filter and its picture. The paths already entered stay, unlike after a
// change of source.
void CTransvertDlg::OnTargetChanged() {
    auto* list = static_cast<CComboBox*>(GetDlgItem(kTarget));
    m_targetIndex = std::max(list->GetCurSel(), 0);
    m_output.SetDefaultFilter(m_targetIndex + 1);
    CString text;
    if (list->GetCount() > 0) list->GetLBText(m_targetIndex, text);
    ShowLogo(1, TargetLogo(text.GetString()));
}

// A file control announces a change with its own address in lParam. The address is used for
// comparison alone, to tell input from output. Here the lists follow the file controls, the
// reverse of the two handlers above.
LRESULT CTransvertDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INFILE_CHANGED) {
        auto* control = reinterpret_cast<CInFileCtrl*>(lParam);
        if (control == &m_input) {
            auto* source = static_cast<CComboBox*>(GetDlgItem(kSource));
            // Kept to tell whether the format really changes, since FillTarget would reset the
            // target to its first entry.
            const int before = source->GetCurSel();
            m_sourceIndex = std::max(m_input.GetSelectedFilter() - 1, 0);
            // The filter number may exceed the list, so the position is limited to the last entry:
            // filter 3 selects position 2 if there is one.
            source->SetCurSel(std::min(m_sourceIndex, source->GetCount() - 1));
            m_input.SetDefaultFilter(m_sourceIndex + 1);
            const int sel = source->GetCurSel();
            if (sel >= 0)
                m_output.SetTransvertOtherFormatIndex(static_cast<int>(source->GetItemData(sel)));
            // The target the user chose stays while the input's format is the same.
            if (sel != before) FillTarget();
        } else if (control == &m_output) {
            auto* list = static_cast<CComboBox*>(GetDlgItem(kTarget));
            m_targetIndex = std::max(m_output.GetSelectedFilter() - 1, 0);
            list->SetCurSel(std::min(m_targetIndex, list->GetCount() - 1));
            m_output.SetDefaultFilter(m_targetIndex + 1);
            // OnOK does not ask about overwriting while the output is still this path.
            m_lastChosenOutput = m_output.GetPathName().GetString();
        }
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Handled commands return TRUE and go no further. OK and Cancel reach their methods through the
// base class.
BOOL CTransvertDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == CBN_SELCHANGE && id == kSource) {
        OnSourceChanged();
        return TRUE;
    }
    if (code == CBN_SELCHANGE && id == kTarget) {
        OnTargetChanged();
        return TRUE;
    }
    if (code == BN_CLICKED && id == kHelp) {
        ShowHelpPage(m_helpFile);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Checks the input, collects the job, lets the user choose import properties and starts the work.
// The base method is not called, so the window stays open for another run.
void CTransvertDlg::OnOK() {
    // Returns nothing, so "return warn(...)" shows the message, moves the focus and leaves OnOK in
    // one statement.
    auto warn = [&](int text, CWnd& focus) {
        RMessageBox(this, Str(text), m_title.c_str(), MB_OK | MB_ICONWARNING);
        focus.SetFocus();
    };
    if (!m_input.DataReady()) return warn(143, m_input);
    if (!m_output.DataReady()) return warn(145, m_output);
    const std::string input = m_input.GetPathName().GetString();
    const std::string output = m_output.GetPathName().GetString();
    if (!plat::FileExists(input)) return warn(202, m_input);
    // Asks only for an existing file that differs from the last path taken from the output
    // control, for example one typed or changed since.
    if (plat::FileExists(output) && output != m_lastChosenOutput) {
        const std::string question = std::string(Str(236).GetString()) +
                                     plat::PathFileName(output) + Str(237).GetString() + ".\n" +
                                     Str(238).GetString();
        if (RMessageBox(this, question.c_str(), m_title.c_str(), MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
            m_output.SetFocus();
            return;
        }
    }
    // Owned here until it is released to the starter or the worker, so the early returns below
    // free it.
    auto job = std::make_unique<TransvertJob>();
    // Fills the view first, because the format and the subset set further down replace parts of
    // it.
    m_input.GetCreateViewStruct(&job->view);
    job->inputPath = input;
    job->outputPath = output;
    auto* source = static_cast<CComboBox*>(GetDlgItem(kSource));
    auto* target = static_cast<CComboBox*>(GetDlgItem(kTarget));
    const int s = source->GetCurSel(), t = target->GetCurSel();
    if (s < 0 || t < 0) return;
    const int sourceItem = static_cast<int>(source->GetItemData(s));
    CString sourceText;
    source->GetLBText(s, sourceText);
    // Decided by the entry's text, because item data 0 can mean the internal format or format 0.
    job->isImport =
        sourceText != (std::string(Str(kSarInternalFormat).GetString()) + " (*.rdp)").c_str() ? 1
                                                                                              : 0;
    job->formatIndex = static_cast<int>(target->GetItemData(t));
    // Without a format record from the file dialog, the source entry names the format.
    if (job->isImport && !job->view.pFormat)
        job->view.pFormat = &GetFormatSupport()->FSGetFormatItem(sourceItem);
    const std::string caption =
        std::string(Str(job->isImport ? kStrImport : kStrExport).GetString()) + " " +
        plat::PathFileName(input);
    if (job->isImport && job->view.pFormat && job->view.pFormat->info) {
        SubsetChoice choice;
        const int answer = RunImportProperties(job->view.pFormat->info, job->view.pFormat->index,
                                               input.c_str(), this, choice);
        // Cancelling here drops the job before anything has started. OK takes over the chosen
        // subset, and any other answer goes on with the window already in the view.
        if (answer == IDCANCEL) return;
        if (answer == IDOK) {
            job->view.iLeft = choice.x;
            job->view.iTop = choice.y;
            job->view.iWidth = choice.width;
            job->view.iHeight = choice.height;
        }
    }
    ++m_runs;
    // Either branch takes ownership through release, so the job must not be touched after this
    // point.
    if (StarterHook()) {
        StarterHook()(job.release());
    } else {
        Run(CString(caption.c_str()), Worker, job.release());
    }
    // The input stays for another run, but a new output must be given. Forgetting the last path
    // makes the overwrite question appear if the same file is named again by hand.
    m_output.ClearAll();
    m_lastChosenOutput.clear();
}

// A modeless window has to be destroyed, whereas the base method would call EndDialog, which just
// hides it.
void CTransvertDlg::OnCancel() {
    DestroyWindow();
}

void CTransvertDlg::PostNcDestroy() {
    CDialog::PostNcDestroy();
    // The window is gone by now, so the object can delete itself. This must stay the last
    // statement, and it is skipped for dialogs whose creator keeps ownership.
    if (m_ownsSelf) delete this;
}

// Opens the window without blocking the caller and returns null if it can't be created. The object
// frees itself when the window closes, so the caller must not delete it or use the pointer after
// that.
void* ModellesImportDlg() {
    auto* dlg = new CTransvertDlg();
    dlg->m_ownsSelf = true;
    if (!dlg->Create(static_cast<CWnd*>(nullptr))) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    return dlg;
}
