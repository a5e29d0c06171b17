#pragma once
// CArifmometrDlg: the modeless window of the file calculator. The user picks up to ten
// input rasters (line k of the list is input k, the variable #k; every input has the size
// of the first one chosen), an output file, the output pixel type and, for real output
// types, the complex component, and types the expression. Run hands a CalculationJob to
// run_calculation in a worker with a progress window. Until the user picks an output type
// the list shows the type the inputs share (float 32 bit for real inputs of several types or
// none, complex float 2x32 bit when an input of several types is complex). When the viewer
// library is loaded, the progress window of a finished run offers to open the output in a
// viewer. The window
// stays open after Run; Close destroys it, and a window made by EvaluteExpression_Files
// deletes itself with its window.
#include <array>
#include <string>
#include <vector>

#include "InFileCtrl.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

struct CalculationJob;

class CArifmometrDlg : public CDialog {
public:
    enum : int {
        kInputs = 3502,
        kAdd = 3503,
        kDelete = 3504,
        kExpression = 3505,
        kOutput = 3506,
        kInfo = 3507,
        kOutputType = 3509,
        kComponent = 3510,
        kHelp = 3500,
    };
    static constexpr int kMaxInputs = 10;

    CArifmometrDlg();
    ~CArifmometrDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    void OnAdd();
    void OnDelete();
    void OnListSelChange();
    void OnOutputTypeChange();
    void OnHelp();
    // Asks for the file of the selected line; 1 when the line got one.
    int ChooseInputFile();

    CInFileCtrl& Output() { return *m_output; }
    const std::string& Path(int k) const { return m_paths[static_cast<size_t>(k)]; }
    const std::string& HelpFile() const { return m_helpFile; }
    int ReferenceWidth() const { return m_refWidth; }
    int ReferenceHeight() const { return m_refHeight; }
    // Runs started since the window opened.
    int RunsStarted() const { return m_runs; }

    // The output type a run of inputs of these pixel types gets unless the user chooses one.
    static int DefaultOutputType(const std::vector<int>& types);

    // Input line text: string 276, " #k: ", the file name.
    static std::string LineText(int number, const std::string& title);
    // The help file for the language tag of string 3519 ("Eng" or another) beside folder.
    static std::string HelpFileFor(const std::string& folder, const std::string& language);

    // Tests: a job is handed to this function (which then owns it and the viewer request)
    // instead of a worker.
    using Starter = void (*)(CalculationJob* job, char* viewRequest);
    static void SetStarter(Starter starter);

private:
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(GetDlgItem(id)); }
    CListBox& List() { return *static_cast<CListBox*>(GetDlgItem(kInputs)); }
    void ShowInfo(int type, int width, int height);
    // Selects DefaultOutputType of the inputs unless the user has chosen a type.
    void ShowDefaultOutputType();

    std::array<std::string, kMaxInputs> m_paths;
    std::array<std::string, kMaxInputs> m_titles;
    CString m_caption;
    CString m_expression;
    CString m_info;
    std::string m_helpFile;
    int m_refWidth = 0;
    int m_refHeight = 0;
    int m_runs = 0;
    CInFileCtrl* m_output = nullptr;
    bool m_ownsSelf = false;
    bool m_typeChosen = false;   // the user picked the output type
    bool m_settingType = false;  // the window itself selects it
    friend void EvaluteExpression_Files();
};

// The tool entry of the master panel: one more independent calculator window each call.
void EvaluteExpression_Files();
