#pragma once
// CGeneralImportCEOSDlg: the tabbed import dialog of CEOS products. It edits one
// CEOSImportStruct owned by the caller: the product files (image shown, leader, trailer,
// volume directory and null volume chosen), a subset, and on the third tab the page of the
// product family (RADARSAT report outputs; the ERS and SIR-C pages are empty).
//
// Tabs: "Parameters" (files and subset), "Information" (fields of the image file
// descriptor and of the data set summary of the leader or trailer, re-read each time the
// tab is selected) and, for a non-zero page kind, a third tab with the caller's title.
// The record's checks decide which file controls are enabled; a refused file clears its
// control. The size callback (when present) gives the image size from the chosen files;
// no size disables the subset. OK stores the subset (x = y = 0 and the whole image without
// one) and the paths; Cancel leaves the record as it was, except the image size that the
// size callback wrote.
//
// Tests answer DoModal through SetTestHook: the hook runs once the dialog and its pages are
// built, drives them, and answers IDOK (OK pressed: refused when a check refuses a file)
// or IDCANCEL.
#include <functional>

#include "SpinButtonCtrl32.h"
#include "InFileCtrl.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

struct CEOSImportStruct {
    int m_Width;
    int m_Height;
    int m_Subset;
    int m_SubsetLeft;
    int m_SubsetTop;
    int m_SubsetWidth;
    int m_SubsetHeight;
    int m_ProductFlags;
    int m_PictureId;
    int (*m_CheckLeader)(const char* path);
    int (*m_CheckTrailer)(const char* path);
    int (*m_CheckVdf)(const char* path);
    int (*m_CheckNull)(const char* path);
    int (*m_ReadSize)(CEOSImportStruct* probe);
    CString m_ImageFile;
    CString m_LeaderFile;
    CString m_VdfFile;
    CString m_NullFile;
    CString m_TrailerFile;
};

// All integers 0, no callbacks, empty paths.
void ResetCEOSImportStruct(CEOSImportStruct& record);

struct RadarSatReportOptions {
    CString m_ReplicaFile;
    CString m_AuxFile;
    int m_SaveReplica;
    int m_SaveAux;
};

// Control ids of the dialogs.
enum CeosDialogId : int {
    IDD_CEOS_IMPORT = 1302,
    IDD_CEOS_PARAMETERS = 1303,
    IDD_CEOS_INFORMATION = 1304,
    IDD_CEOS_SIRC = 1305,
    IDD_CEOS_RADARSAT = 1306,
    IDD_CEOS_ERS = 1307,
    IDC_CEOS_TAB = 1358,
    IDC_CEOS_X = 1359,
    IDC_CEOS_Y = 1360,
    IDC_CEOS_WIDTH = 1631,
    IDC_CEOS_HEIGHT = 1632,
    IDC_CEOS_SUBSET = 1363,
    IDC_CEOS_IMAGE = 1365,
    IDC_CEOS_LEADER = 1634,
    IDC_CEOS_TRAILER = 1366,
    IDC_CEOS_VDF = 1367,
    IDC_CEOS_NULL = 1368,
    IDC_CEOS_PICTURE = 1383,
    IDC_CEOS_REPLICA_FILE = 1388,
    IDC_CEOS_SAVE_REPLICA = 1389,
    IDC_CEOS_AUX_FILE = 1390,
    IDC_CEOS_SAVE_AUX = 1391,
};

// The edits of the Information page, in the order of its labels.
constexpr int kCeosInfoEditIds[18] = {1369, 1370, 1371, 1372, 1373, 1374, 1375, 1376, 1377,
                                      1378, 1379, 1380, 1381, 1382, 1834, 1385, 1386, 1387};

class CGeneralImportCEOSDlg;

class CGeneralImportCEOSParametersDlg : public CDialog {
public:
    CGeneralImportCEOSParametersDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct* record);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    void RefreshParameters();
    void DisableSubset();
    // FALSE when a check refuses its file.
    BOOL StoreParameters();

    CString m_LeaderPath, m_TrailerPath, m_VdfPath, m_NullPath;
    CInFileCtrl& FileControl(int which) { return m_files[which]; }  // leader, trailer, vdf, null
    CSpinButtonCtrl32& Spin(int which) { return m_spins[which]; }   // x, y, width, height
    int MaxWidth() const { return m_maxWidth; }
    int MaxHeight() const { return m_maxHeight; }

private:
    void onFileChanged(CWnd* control);
    CString* pathOf(int which);
    int (*checkOf(int which) const)(const char*);

    CEOSImportStruct* m_record;
    int m_subset = 0, m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    int m_maxWidth = 0, m_maxHeight = 0;
    int m_suppress = 0;
    CInFileCtrl m_files[4];
    CSpinButtonCtrl32 m_spins[4];
};

class CGeneralImportCEOSInfoDlg : public CDialog {
public:
    CGeneralImportCEOSInfoDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct* record);
    // Fills the edits from the files; 1 in every case.
    int FillInformation();

private:
    CGeneralImportCEOSDlg* m_owner;
    CEOSImportStruct* m_record;
    int m_byteOrder = 0;
};

class CGeneralImportCEOSRadarSatDlg : public CDialog {
public:
    CGeneralImportCEOSRadarSatDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct* record,
                                  RadarSatReportOptions* options);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshReports();
    BOOL StoreReports();
    CInFileCtrl& ReplicaControl() { return m_replica; }
    CInFileCtrl& AuxControl() { return m_aux; }

private:
    CEOSImportStruct* m_record;
    RadarSatReportOptions* m_options;
    CString m_replicaPath, m_auxPath;
    int m_saveReplica = 0, m_saveAux = 0;
    CInFileCtrl m_replica, m_aux;
};

// The ERS and SIR-C pages: no controls; they always accept.
class CGeneralImportCEOSERSDlg : public CDialog {
public:
    CGeneralImportCEOSERSDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct* record, void* data);
};
class CGeneralImportCEOSSIRCDlg : public CDialog {
public:
    CGeneralImportCEOSSIRCDlg(CGeneralImportCEOSDlg* owner, CEOSImportStruct* record, void* data);
};

class CGeneralImportCEOSDlg : public CDialog {
public:
    CGeneralImportCEOSDlg(CWnd* parent, CString caption, CEOSImportStruct* params, int pageKind,
                          void* pageData, CString thirdTabTitle);
    ~CGeneralImportCEOSDlg() override;

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSelchangeTabMain();

    CString GetLeaderFilePath() const;
    CString GetTrailerFilePath() const;

    CTabCtrl& Tabs() { return m_tab; }
    CGeneralImportCEOSParametersDlg& ParametersPage() { return m_parameters; }
    CGeneralImportCEOSInfoDlg& InformationPage() { return m_information; }
    CGeneralImportCEOSRadarSatDlg& RadarSatPage() { return m_radarsat; }
    // The page of the third tab; null for page kinds without one.
    CDialog* ThirdPage();
    // Selects a tab as the user would.
    void SelectTab(int index);

    using Hook = std::function<INT_PTR(CGeneralImportCEOSDlg&)>;
    static void SetTestHook(Hook hook);

private:
    CString m_caption;
    [[maybe_unused]] CEOSImportStruct* m_params;
    CGeneralImportCEOSParametersDlg m_parameters;
    CGeneralImportCEOSInfoDlg m_information;
    CGeneralImportCEOSRadarSatDlg m_radarsat;
    CGeneralImportCEOSSIRCDlg m_sirc;
    CGeneralImportCEOSERSDlg m_ers;
    CString m_thirdTitle;
    CTabCtrl m_tab;
    int m_pageKind;
    [[maybe_unused]] void* m_pageData;
    bool m_accepted = false;
};

// 1 when the file starts with a record numbered 1 of non-zero length; order is 0 when its
// integers read in the host's order, 1 when they are most significant byte first.
int CheckRecordOrder(const char* path, int* order);
