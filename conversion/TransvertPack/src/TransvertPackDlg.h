#pragma once
// CTransvertPackDlg: the modeless batch import dialog. The user picks an input type among the
// batch sources, lists input products and output files of the same number, keeps them as
// project files (batch settings files) and runs the batch: the console converter
// TransvertPackConsole is started with the batch settings file "settings.pac" beside the first
// output, and its output shows in a console output window.
//
// Run checks every input before it deletes any output. A second Run closes the console window
// of the first; the first converter goes on, its output still drained, and is forgotten.
// "Process is completed !" goes to the event log once the converter has ended.
#include <memory>
#include <string>
#include <vector>

#include "plat/ui/controls.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"

class CMeterConsoleDialog;
namespace plat {
class Process;
}

namespace transvertpack {
// The tool entry of the master panel: one more independent batch dialog each call. In a
// namespace of its own: the Import / Export tool exports a function of the same name.
void* ModellesImportDlg();
}  // namespace transvertpack

class CTransvertPackDlg : public CDialog {
public:
    enum : int {
        kInputType = 12007,
        kInputPicture = 12004,
        kOutputType = 12006,
        kOutputPicture = 12005,
        kInputList = 12025,
        kAddInput = 12027,
        kRemoveInput = 12028,
        kOutputList = 12026,
        kAddOutput = 12029,
        kRemoveOutput = 12030,
        kOpenProject = 12009,
        kSaveProject = 12010,
        kSaveAs = 12011,
        kHelp = 12008,
    };
    enum : UINT_PTR { kEndTimer = 7 };

    CTransvertPackDlg();
    ~CTransvertPackDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;
    void PostNcDestroy() override;

    // The file lists (what the add buttons append after their file dialogs).
    void AddInput(const std::string& path);
    void AddOutput(const std::string& path);
    const std::vector<std::string>& Inputs() const { return m_inputs; }
    const std::vector<std::string>& Outputs() const { return m_outputs; }
    // Projects (what the project buttons do after their file dialogs).
    void OpenProject(const std::string& path);
    bool SaveProject(const std::string& path);
    // The input type code of the selected entry, -1 when none.
    int InputTypeCode() const;
    // The console window of the last run and its converter.
    CMeterConsoleDialog* Console() const { return m_console.get(); }
    std::shared_ptr<plat::Process> Converter() const { return m_process; }
    const std::string& HelpFile() const { return m_helpFile; }
    // The converter program (tests point it elsewhere); empty: the one beside Sarcore.
    static void SetConverterProgram(const std::string& program);

private:
    void FillInputTypes();
    void FillOutputTypes();
    void OnInputTypeChanged();
    void Refresh(int list);
    void RemoveSelected(int list);
    void ShowPicture(int which, int id);
    std::string FilterOfType() const;
    bool WriteSettings(const std::string& path);

    std::string m_caption;
    std::string m_helpFile;
    int m_inputType = 0;
    int m_outputType = 0;
    std::string m_projectPath, m_projectName;
    std::unique_ptr<CMeterConsoleDialog> m_console;
    std::shared_ptr<plat::Process> m_process;
    bool m_logPending = false;
    std::vector<std::string> m_inputs, m_outputs;
    CBitmap m_pictures[2];
    bool m_ownsSelf = false;
    friend void* transvertpack::ModellesImportDlg();
};
