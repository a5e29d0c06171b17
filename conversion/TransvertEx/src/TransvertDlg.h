#pragma once
// CTransvertDlg: the modeless Import / Export tool. The source list holds the internal format
// (when some format exports) and every import format offered to the conversion tools; the
// target list the output sub-formats of an import format, or every export format for the
// internal one. Run checks the two file names, asks the input's format for the properties
// dialog (command 17) and hands the job to a worker that sends command 13 or 14.
#include <memory>
#include <string>

#include "InFileCtrl.h"
#include "ImportProperties.h"
#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

#include "CreateViewStruct.h"

struct FormatItem;

// One run of the tool, owned by its worker from Run on.
struct TransvertJob {
    std::string inputPath;
    std::string outputPath;
    int isImport = 0;     // 1: command 13 to the input's format; 0: command 14 (export)
    int formatIndex = 0;  // import: output sub-format; export: registry index of the format
    CreateViewStruct view{};
};

namespace transvertex {

// Logo (bitmap id) of a list entry "name (*.ext)" by the format's registered name.
int TargetLogo(const std::string& entry);
int SourceLogo(const std::string& entry);
// "LastFormatIndex" value to the source position: value - 1, at least 0, at most count - 1.
int SourcePosition(uint32_t stored, bool present, int count);

}  // namespace transvertex

class CTransvertDlg : public CDialog {
public:
    enum : int {
        kInput = 1636,
        kSource = 1623,
        kSourceLogo = 1510,
        kOutput = 1637,
        kTarget = 1622,
        kTargetLogo = 1511,
        kHelp = 1635,
    };
    CTransvertDlg();
    ~CTransvertDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    CInFileCtrl& Input() { return m_input; }
    CInFileCtrl& Output() { return m_output; }
    int SourceLogoShown() const { return m_logoIds[0]; }
    int TargetLogoShown() const { return m_logoIds[1]; }
    const std::string& HelpFile() const { return m_helpFile; }
    // Jobs started by Run since the dialog opened (each one handed to a worker).
    int RunsStarted() const { return m_runs; }
    // Tests: a job is handed to this function (which then owns it) instead of a worker.
    using Starter = void (*)(TransvertJob* job);
    static void SetStarter(Starter starter);
    // The worker's part: the request to the format.
    static void RunJob(TransvertJob& job, CMeterInfoBase* progress);

private:
    void FillSource();
    void FillTarget();
    void OnSourceChanged();
    void OnTargetChanged();
    void ShowLogo(int which, int id);
    std::string m_title;
    std::string m_helpFile;
    std::string m_lastChosenOutput;
    int m_sourceIndex = 0;
    int m_targetIndex = 0;
    CInFileCtrl m_input, m_output;
    CBitmap m_logos[2];
    int m_logoIds[2] = {0, 0};
    int m_runs = 0;
    bool m_ownsSelf = false;  // made by ModellesImportDlg: deleted with its window
    friend void* ModellesImportDlg();
};

// The tool entry of the master panel: one more independent tool window each call.
void* ModellesImportDlg();
