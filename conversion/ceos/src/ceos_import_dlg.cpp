// The CEOS import dialog: the tab frame, the Parameters page and the RADARSAT report page.
#include <algorithm>
#include <memory>

#include "GeneralImportCEOSDlg.h"
#include "GlobalSettings.h"
#include "ceos_strings.h"
#include "plat/resources.h"

namespace {

CGeneralImportCEOSDlg::Hook& test_hook() {
    static CGeneralImportCEOSDlg::Hook hook;
    return hook;
}

bool russian() {
    return plat::UiLanguage() == plat::kLangRussian;
}

DlgTemplate frame_template(bool ru) {
    DlgTemplate t;
    t.cx = 348;
    t.cy = 265;
    t.fontName = "MS Sans Serif";
    t.items = {
        {IDOK, DlgCtl::DefButton, ru ? "Выполнить" : "OK", 236, 247, 50, 14, WS_TABSTOP},
        {IDCANCEL, DlgCtl::Button, ru ? "Отменить" : "Cancel", 292, 247, 50, 14, WS_TABSTOP},
        {IDC_CEOS_TAB, DlgCtl::TabCtrl, "", 4, 4, 344, 16, WS_TABSTOP},
        {-1, DlgCtl::Frame, "", 4, 24, 344, 220},
    };
    return t;
}

DlgTemplate page_template() {
    DlgTemplate t;
    t.cx = 344;
    t.cy = 220;
    t.fontName = "MS Sans Serif";
    t.style = WS_CHILD;
    return t;
}

DlgTemplate parameters_template(bool ru) {
    DlgTemplate t = page_template();
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Исходные файлы CEOS" : "Source CEOS files", 4, 2, 216, 214},
        {-1, DlgCtl::GroupBox, ru ? "Файл IMAGE" : "IMAGE file name", 10, 12, 204, 24},
        {IDC_CEOS_IMAGE, DlgCtl::Static, "", 16, 25, 192, 10},
        {-1, DlgCtl::GroupBox, ru ? "Файл LEADER" : "LEADER file", 10, 38, 204, 44},
        {IDC_CEOS_LEADER, DlgCtl::Frame, "", 16, 51, 192, 29},
        {-1, DlgCtl::GroupBox, ru ? "Файл TRAILER" : "TRAILER file", 10, 84, 204, 44},
        {IDC_CEOS_TRAILER, DlgCtl::Frame, "", 16, 97, 192, 29},
        {-1, DlgCtl::GroupBox, ru ? "Файл VDF" : "VDF file", 10, 130, 204, 42},
        {IDC_CEOS_VDF, DlgCtl::Frame, "", 16, 143, 192, 27},
        {-1, DlgCtl::GroupBox, ru ? "Файл NULL" : "NULL file", 10, 172, 204, 42},
        {IDC_CEOS_NULL, DlgCtl::Frame, "", 16, 185, 192, 27},
        {-1, DlgCtl::GroupBox, "", 226, 2, 114, 78},
        {IDC_CEOS_SUBSET, DlgCtl::CheckBox, ru ? "Фрагмент" : "Subset", 232, 2, 60, 10, WS_TABSTOP},
        {-1, DlgCtl::Static, "X", 232, 18, 30, 8},
        {IDC_CEOS_X, DlgCtl::Edit, "", 272, 16, 60, 12, WS_TABSTOP | ES_NUMBER},
        {-1, DlgCtl::Static, "Y", 232, 32, 30, 8},
        {IDC_CEOS_Y, DlgCtl::Edit, "", 272, 30, 60, 12, WS_TABSTOP | ES_NUMBER},
        {-1, DlgCtl::Static, ru ? "Ширина" : "Width", 232, 46, 38, 8},
        {IDC_CEOS_WIDTH, DlgCtl::Edit, "", 272, 44, 60, 12, WS_TABSTOP | ES_NUMBER},
        {-1, DlgCtl::Static, ru ? "Высота" : "Height", 232, 60, 38, 8},
        {IDC_CEOS_HEIGHT, DlgCtl::Edit, "", 272, 58, 60, 12, WS_TABSTOP | ES_NUMBER},
        {IDC_CEOS_PICTURE, DlgCtl::Frame, "", 226, 86, 114, 130},
    };
    return t;
}

DlgTemplate radarsat_template(bool ru) {
    DlgTemplate t = page_template();
    t.items = {
        {-1, DlgCtl::GroupBox,
         ru ? "Выходные отчёты (только для данных RAW)" : "Output reports (for RAW data only)", 4,
         2, 336, 110},
        {IDC_CEOS_SAVE_REPLICA, DlgCtl::CheckBox,
         ru ? "Сохранить данные REPLICA" : "Save REPLICA data", 10, 14, 150, 10, WS_TABSTOP},
        {IDC_CEOS_REPLICA_FILE, DlgCtl::Frame, "", 10, 26, 324, 31},
        {IDC_CEOS_SAVE_AUX, DlgCtl::CheckBox,
         ru ? "Сохранить данные AUXILIARY" : "Save AUXILIARY data", 10, 62, 150, 10, WS_TABSTOP},
        {IDC_CEOS_AUX_FILE, DlgCtl::Frame, "", 10, 74, 324, 31},
    };
    return t;
}

template <DlgTemplate (*Make)(bool)>
const DlgTemplate* localized() {
    static const DlgTemplate en = Make(false);
    static const DlgTemplate ru = Make(true);
    return russian() ? &ru : &en;
}

const DlgTemplate* empty_page() {
    static const DlgTemplate t = page_template();
    return &t;
}

const int kSubsetEdits[4] = {IDC_CEOS_X, IDC_CEOS_Y, IDC_CEOS_WIDTH, IDC_CEOS_HEIGHT};
const int kFileIds[4] = {IDC_CEOS_LEADER, IDC_CEOS_TRAILER, IDC_CEOS_VDF, IDC_CEOS_NULL};

std::string image_folder(const CString& image) {
    return GetFilePathWOName(image.GetString()).GetString();
}

}  // namespace

void ResetCEOSImportStruct(CEOSImportStruct& r) {
    r.m_Width = r.m_Height = r.m_Subset = r.m_SubsetLeft = r.m_SubsetTop = 0;
    r.m_SubsetWidth = r.m_SubsetHeight = r.m_ProductFlags = r.m_PictureId = 0;
    r.m_CheckLeader = r.m_CheckTrailer = r.m_CheckVdf = r.m_CheckNull = nullptr;
    r.m_ReadSize = nullptr;
    r.m_ImageFile.Empty();
    r.m_LeaderFile.Empty();
    r.m_VdfFile.Empty();
    r.m_NullFile.Empty();
    r.m_TrailerFile.Empty();
}

// ---- Parameters page ----

CGeneralImportCEOSParametersDlg::CGeneralImportCEOSParametersDlg(CGeneralImportCEOSDlg* owner,
                                                                 CEOSImportStruct* record)
    : CDialog(localized<parameters_template>(), owner), m_record(record) {}

void CGeneralImportCEOSParametersDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    for (int i = 0; i < 4; ++i) DDX_Control(dx, kFileIds[i], m_files[i]);
}

CString* CGeneralImportCEOSParametersDlg::pathOf(int which) {
    CString* paths[4] = {&m_LeaderPath, &m_TrailerPath, &m_VdfPath, &m_NullPath};
    return paths[which];
}

int (*CGeneralImportCEOSParametersDlg::checkOf(int which) const)(const char*) {
    switch (which) {
        case 0:
            return m_record->m_CheckLeader;
        case 1:
            return m_record->m_CheckTrailer;
        case 2:
            return m_record->m_CheckVdf;
        default:
            return m_record->m_CheckNull;
    }
}

BOOL CGeneralImportCEOSParametersDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_subset = m_record->m_Subset;
    m_x = m_record->m_SubsetLeft;
    m_y = m_record->m_SubsetTop;
    m_width = m_record->m_SubsetWidth;
    m_height = m_record->m_SubsetHeight;
    m_LeaderPath = m_record->m_LeaderFile;
    m_TrailerPath = m_record->m_TrailerFile;
    m_VdfPath = m_record->m_VdfFile;
    m_NullPath = m_record->m_NullFile;
    m_suppress = 1;
    for (int i = 0; i < 4; ++i) {
        m_spins[i].Create(
            WS_CHILD | WS_VISIBLE | WS_BORDER | UDS_ARROWKEYS | UDS_SETBUDDYINT | UDS_ALIGNRIGHT,
            CRect(0, 0, 12, 12), this, 0);
        m_spins[i].SetBuddy(GetDlgItem(kSubsetEdits[i]));
    }
    m_suppress = 0;
    SetDlgItemText(IDC_CEOS_IMAGE, GetFileNameWOPath(m_record->m_ImageFile.GetString()));
    const std::string folder = image_folder(m_record->m_ImageFile);
    const std::string filter = CeosString(kStrCeosFilter);
    for (auto& f : m_files) {
        f.Create(1, nullptr, nullptr, FDM_PLAIN, "\\Processing");
        f.SetFileFilter(filter.c_str());
        f.SetOnlyPath(folder.c_str());
    }
    RefreshParameters();
    return TRUE;
}

void CGeneralImportCEOSParametersDlg::DisableSubset() {
    const int was = m_suppress;
    m_suppress = 1;
    m_subset = 0;
    CheckDlgButton(IDC_CEOS_SUBSET, 0);
    GetDlgItem(IDC_CEOS_SUBSET)->EnableWindow(FALSE);
    for (int i = 0; i < 4; ++i) {
        m_spins[i].EnableWindow(FALSE);
        GetDlgItem(kSubsetEdits[i])->EnableWindow(FALSE);
        SetDlgItemText(kSubsetEdits[i], "0");
    }
    m_suppress = was;
}

void CGeneralImportCEOSParametersDlg::RefreshParameters() {
    for (int i = 0; i < 4; ++i) {
        if (checkOf(i))
            m_files[i].SetPathName(pathOf(i)->GetString());
        else
            m_files[i].EnableWindow(0);
    }
    if (m_record->m_ReadSize) {
        m_record->m_Width = m_record->m_Height = 0;
        CEOSImportStruct probe{};
        ResetCEOSImportStruct(probe);
        probe.m_ImageFile = m_record->m_ImageFile;
        probe.m_ProductFlags = m_record->m_ProductFlags;
        probe.m_LeaderFile = m_LeaderPath;
        probe.m_TrailerFile = m_TrailerPath;
        probe.m_VdfFile = m_VdfPath;
        probe.m_NullFile = m_NullPath;
        if (!m_record->m_ReadSize(&probe) || probe.m_Width <= 0 || probe.m_Height <= 0) {
            DisableSubset();
            return;
        }
        m_record->m_Width = probe.m_Width;
        m_record->m_Height = probe.m_Height;
    }
    const int w = m_record->m_Width, h = m_record->m_Height;
    if (w <= 0 || h <= 0) {
        DisableSubset();
        return;
    }
    GetDlgItem(IDC_CEOS_SUBSET)->EnableWindow(TRUE);
    CheckDlgButton(IDC_CEOS_SUBSET, m_subset ? 1 : 0);
    if (!m_subset) {
        m_x = m_y = 0;
        m_width = w;
        m_height = h;
    }
    m_x = std::clamp(m_x, 0, w - 1);
    m_y = std::clamp(m_y, 0, h - 1);
    if (m_width < 0) m_width = 0;
    if (m_height < 0) m_height = 0;
    if (static_cast<long long>(m_x) + m_width > w) m_width = w - m_x;
    if (static_cast<long long>(m_y) + m_height > h) m_height = h - m_y;
    m_maxWidth = w - m_x;
    m_maxHeight = h - m_y;
    const int was = m_suppress;
    m_suppress = 1;
    m_spins[0].SetRange32(0, w - 1);
    m_spins[1].SetRange32(0, h - 1);
    m_spins[2].SetRange32(0, m_maxWidth);
    m_spins[3].SetRange32(0, m_maxHeight);
    for (int i = 0; i < 4; ++i) {
        m_spins[i].EnableWindow(m_subset ? TRUE : FALSE);
        GetDlgItem(kSubsetEdits[i])->EnableWindow(m_subset ? TRUE : FALSE);
    }
    m_spins[0].SetPos(m_x);
    m_spins[1].SetPos(m_y);
    m_spins[2].SetPos(m_width);
    m_spins[3].SetPos(m_height);
    m_suppress = was;
}

BOOL CGeneralImportCEOSParametersDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (code == BN_CLICKED && id == IDC_CEOS_SUBSET) {
        m_subset = IsDlgButtonChecked(IDC_CEOS_SUBSET) ? 1 : 0;
        RefreshParameters();
        return TRUE;
    }
    if (code == EN_CHANGE) {
        for (int i = 0; i < 4; ++i)
            if (id == kSubsetEdits[i]) {
                if (m_suppress) return TRUE;
                int* fields[4] = {&m_x, &m_y, &m_width, &m_height};
                *fields[i] = m_spins[i].GetPos();
                RefreshParameters();
                return TRUE;
            }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CGeneralImportCEOSParametersDlg::onFileChanged(CWnd* control) {
    for (int i = 0; i < 4; ++i) {
        if (control != &m_files[i]) continue;
        if (auto check = checkOf(i)) {
            const CString path = m_files[i].GetPathName();
            if (!check(path.GetString())) m_files[i].ClearAll();
        }
        *pathOf(i) = m_files[i].GetPathName();
    }
    RefreshParameters();
}

LRESULT CGeneralImportCEOSParametersDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INFILE_CHANGED) {
        onFileChanged(reinterpret_cast<CWnd*>(lParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CGeneralImportCEOSParametersDlg::OnPaint() {
    // The library carries no product pictures: the frame stays empty whatever m_PictureId
    // names.
    CDialog::OnPaint();
}

BOOL CGeneralImportCEOSParametersDlg::StoreParameters() {
    for (int i = 0; i < 4; ++i)
        if (auto check = checkOf(i))
            if (!check(pathOf(i)->GetString())) return FALSE;
    m_record->m_Subset = m_subset;
    m_record->m_SubsetLeft = m_x;
    m_record->m_SubsetTop = m_y;
    m_record->m_SubsetWidth = m_width;
    m_record->m_SubsetHeight = m_height;
    if (!m_subset) {
        m_record->m_SubsetLeft = m_record->m_SubsetTop = 0;
        m_record->m_SubsetWidth = m_record->m_Width;
        m_record->m_SubsetHeight = m_record->m_Height;
    }
    m_record->m_LeaderFile = m_LeaderPath;
    m_record->m_TrailerFile = m_TrailerPath;
    m_record->m_VdfFile = m_VdfPath;
    m_record->m_NullFile = m_NullPath;
    return TRUE;
}

// ---- RADARSAT report page ----

CGeneralImportCEOSRadarSatDlg::CGeneralImportCEOSRadarSatDlg(CGeneralImportCEOSDlg* owner,
                                                             CEOSImportStruct* record,
                                                             RadarSatReportOptions* options)
    : CDialog(localized<radarsat_template>(), owner), m_record(record), m_options(options) {}

void CGeneralImportCEOSRadarSatDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CEOS_REPLICA_FILE, m_replica);
    DDX_Control(dx, IDC_CEOS_AUX_FILE, m_aux);
}

BOOL CGeneralImportCEOSRadarSatDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_options) {
        m_replicaPath = m_options->m_ReplicaFile;
        m_auxPath = m_options->m_AuxFile;
        m_saveReplica = m_options->m_SaveReplica;
        m_saveAux = m_options->m_SaveAux;
    }
    const std::string folder = image_folder(m_record->m_ImageFile);
    m_aux.Create(0, nullptr, nullptr, FDM_PLAIN, "\\Processing");
    m_aux.SetFileFilter(CeosString(kStrTextFilter).c_str());
    m_aux.SetOnlyPath(folder.c_str());
    m_replica.Create(0, nullptr, nullptr, FDM_PLAIN, "\\Processing");
    m_replica.SetOnlyPath(folder.c_str());
    RefreshReports();
    return TRUE;
}

void CGeneralImportCEOSRadarSatDlg::RefreshReports() {
    if (m_record->m_ProductFlags) {
        GetDlgItem(IDC_CEOS_SAVE_REPLICA)->EnableWindow(FALSE);
        GetDlgItem(IDC_CEOS_SAVE_AUX)->EnableWindow(FALSE);
    }
    CheckDlgButton(IDC_CEOS_SAVE_REPLICA, m_saveReplica ? 1 : 0);
    CheckDlgButton(IDC_CEOS_SAVE_AUX, m_saveAux ? 1 : 0);
    if (!m_saveReplica) m_replicaPath.Empty();
    if (!m_saveAux) m_auxPath.Empty();
    m_replica.SetPathName(m_replicaPath.GetString());
    m_aux.SetPathName(m_auxPath.GetString());
    m_replica.EnableWindow(m_saveReplica ? 1 : 0);
    m_aux.EnableWindow(m_saveAux ? 1 : 0);
}

BOOL CGeneralImportCEOSRadarSatDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        if (LOWORD(wParam) == IDC_CEOS_SAVE_AUX) {
            m_saveAux = IsDlgButtonChecked(IDC_CEOS_SAVE_AUX) ? 1 : 0;
            RefreshReports();
            return TRUE;
        }
        if (LOWORD(wParam) == IDC_CEOS_SAVE_REPLICA) {
            m_saveReplica = IsDlgButtonChecked(IDC_CEOS_SAVE_REPLICA) ? 1 : 0;
            RefreshReports();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CGeneralImportCEOSRadarSatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INFILE_CHANGED) {
        CWnd* c = reinterpret_cast<CWnd*>(lParam);
        if (c == &m_aux) m_auxPath = m_aux.GetPathName();
        if (c == &m_replica) m_replicaPath = m_replica.GetPathName();
        RefreshReports();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CGeneralImportCEOSRadarSatDlg::StoreReports() {
    if (m_options) {
        m_options->m_ReplicaFile = m_replicaPath;
        m_options->m_AuxFile = m_auxPath;
        m_options->m_SaveReplica = m_saveReplica;
        m_options->m_SaveAux = m_saveAux;
    }
    return TRUE;
}

CGeneralImportCEOSERSDlg::CGeneralImportCEOSERSDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct*,
                                                   void*)
    : CDialog(empty_page(), owner) {}

CGeneralImportCEOSSIRCDlg::CGeneralImportCEOSSIRCDlg(CGeneralImportCEOSDlg* owner,
                                                     CEOSImportStruct*, void*)
    : CDialog(empty_page(), owner) {}

// ---- The tab frame ----

CGeneralImportCEOSDlg::CGeneralImportCEOSDlg(CWnd* parent, CString caption,
                                             CEOSImportStruct* params, int pageKind, void* pageData,
                                             CString thirdTabTitle)
    : CDialog(localized<frame_template>(), parent),
      m_caption(caption),
      m_params(params),
      m_parameters(this, params),
      m_information(this, params),
      m_radarsat(this, params, static_cast<RadarSatReportOptions*>(pageData)),
      m_sirc(this, params, pageData),
      m_ers(this, params, pageData),
      m_thirdTitle(thirdTabTitle),
      m_pageKind(pageKind),
      m_pageData(pageData) {}

CGeneralImportCEOSDlg::~CGeneralImportCEOSDlg() {
    m_parameters.DestroyWindow();
    m_information.DestroyWindow();
    m_radarsat.DestroyWindow();
    m_sirc.DestroyWindow();
    m_ers.DestroyWindow();
}

void CGeneralImportCEOSDlg::SetTestHook(Hook hook) {
    test_hook() = std::move(hook);
}

void CGeneralImportCEOSDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_CEOS_TAB, m_tab);
}

CDialog* CGeneralImportCEOSDlg::ThirdPage() {
    switch (m_pageKind) {
        case 1:
            return &m_radarsat;
        case 2:
        case 4:
        case 5:
            return &m_ers;
        case 3:
            return &m_sirc;
        default:
            return nullptr;
    }
}

BOOL CGeneralImportCEOSDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption.GetString());
    m_tab.InsertItem(0, CeosString(kStrParameters).c_str());
    m_tab.InsertItem(1, CeosString(kStrInformation).c_str());
    if (m_pageKind) m_tab.InsertItem(2, m_thirdTitle.GetString());
    // The pages take the place of the frame below the tabs (4, 24 in dialog units).
    CRect r(4, 24, 4, 24);
    MapDialogRect(&r);
    const int left = r.left, top = r.top;
    m_parameters.Create(this);
    m_information.Create(this);
    CDialog* third = ThirdPage();
    if (third) third->Create(this);
    CDialog* pages[3] = {&m_parameters, &m_information, third};
    for (CDialog* p : pages) {
        if (!p || !p->GetSafeHwnd()) continue;
        CRect pr;
        p->GetClientRect(&pr);
        p->MoveWindow(left, top, pr.Width(), pr.Height());
        p->ShowWindow(p == &m_parameters ? SW_SHOW : SW_HIDE);
    }
    m_tab.SetCurSel(0);
    if (Hook& hook = test_hook()) {
        const INT_PTR answer = hook(*this);
        if (answer == IDOK) OnOK();
        if (answer != IDOK || !m_accepted) EndDialog(IDCANCEL);
    }
    return TRUE;
}

void CGeneralImportCEOSDlg::SelectTab(int index) {
    m_tab.SetCurSel(index);
    OnSelchangeTabMain();
}

void CGeneralImportCEOSDlg::OnSelchangeTabMain() {
    const int sel = m_tab.GetCurSel();
    CDialog* third = ThirdPage();
    const auto show = [](CDialog* p, bool on) {
        if (p && p->GetSafeHwnd()) p->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    if (sel == 0) {
        show(&m_parameters, true);
        show(&m_information, false);
        show(third, false);
    } else if (sel == 1) {
        show(&m_parameters, false);
        m_information.FillInformation();
        show(&m_information, true);
        show(third, false);
    } else if (sel == 2) {
        show(&m_parameters, false);
        show(&m_information, false);
        show(third, true);
    }
}

BOOL CGeneralImportCEOSDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->code == TCN_SELCHANGE && static_cast<int>(wParam) == IDC_CEOS_TAB) {
        OnSelchangeTabMain();
        if (result) *result = 0;
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

void CGeneralImportCEOSDlg::OnOK() {
    m_accepted = false;
    if (!m_parameters.StoreParameters()) return;
    if (m_pageKind == 1) m_radarsat.StoreReports();
    m_accepted = true;
    EndDialog(IDOK);
}

CString CGeneralImportCEOSDlg::GetLeaderFilePath() const {
    return m_parameters.m_LeaderPath;
}

CString CGeneralImportCEOSDlg::GetTrailerFilePath() const {
    return m_parameters.m_TrailerPath;
}
