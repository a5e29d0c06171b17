#pragma once
// CDarurDlg: the master panel, the whole visible user interface of the main program. A
// top-level window titled "  Quorvane Darur" with the menu bar of the tool model, a row of
// group buttons and a row with the tool buttons of the chosen group. It launches tools, opens
// ".rdp" files in new viewers (the Viewer entry, dropped files, the command line and message
// 1039 from a second start), opens the options sheet, the about box, help and the input-data
// window, keeps its width and position in the settings store and runs the closing sequence:
// the question first, then, after Yes, WM_COMMAND 0x00ADADAD to the program's viewers, the
// worker threads stopped and the panel's loop ended. The installer's close signal runs the
// same end, asking only when tasks are still running. New viewers open where the viewer
// library places them, which keeps them clear of the panel. Its height is fixed by the rows; only
// the width follows the user. Files dragged from the desktop arrive as WM_DROPFILES.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PanelRules.h"
#include "PanelWindows.h"
#include "ToolModel.h"
#include "plat/ui/frame.h"

class CFrameViewer;
class ConInDlg;

// Menu and command ids of the panel.
enum : UINT {
    kCmdAbout = 2938,
    kCmdViewer = 2939,
    kCmdHelp = 2940,
    kCmdOptions = 2941,
    kCmdExit = 3010,
    kCmdInputData = 3011,
    kCmdCloseNotice = 0x00ADADAD,
};
constexpr UINT kArrowGroupLeft = 139, kArrowGroupRight = 140;
constexpr UINT kArrowToolLeft = 143, kArrowToolRight = 144;

class CDarurDlg : public CFrameWndEx {
public:
    // Opens a viewer for path (empty: an empty viewer) as viewer number `ordinal`; its window
    // or null. The default opens a frame of the viewer library.
    using ViewerOpener = std::function<CWnd*(const std::string& path, int ordinal)>;

    CDarurDlg();
    ~CDarurDlg() override;  // stores the geometry
    static CDarurDlg* Panel();  // the panel of the process, null when none

    // Builds the model from the tool modules the loader holds (marking them used), then the
    // window. dpi 0: the display's.
    BOOL CreatePanel(int dpiX = 0, int dpiY = 0);
    // The same from the given registrations (tests).
    BOOL CreatePanel(const std::vector<const BGlobalMapModuls*>& modules, int dpiX, int dpiY);
    void SetViewerOpener(ViewerOpener opener) { m_opener = std::move(opener); }

    // False when no viewer could be made.
    bool OpenInNewViewer(const std::string& path);
    // From any thread: a path accepted from a second start, opened on the UI thread.
    void QueueHandOver(const std::string& path);
    // Dropped files: the first one is opened when its path ends in ".rdp".
    void OnDropFiles(const std::vector<std::string>& paths);
    // The closing sequence; true when the panel ended.
    bool CloseSequence();
    // From any thread: the installer asks the program to close (its close signal). On the UI
    // thread the panel closes without the usual question; only when tasks are still running
    // (their results not yet written) it asks whether to close all the same.
    void QueueCloseRequest();
    // The installer's close on the UI thread; true when the panel ended.
    bool CloseOnRequest();
    bool SavePanelGeometry();
    // "Main Dialog Initialized..." (kind 0) to the splash program, once: tried when the panel
    // is shown and on each tick of its timer while no splash program listens. True once no
    // more tries are due (sent, or a splash program that did not answer).
    bool ReportReady();
    void RelayoutRows();

    const CToolModel& Model() const { return m_model; }
    CToolFrame& GroupRow() { return m_groupRow; }
    CToolFrame& ToolRow() { return m_toolRow; }
    CToolDlg& GroupButtons() { return m_groups; }
    CToolDlg* GroupTools(int g) { return g < static_cast<int>(m_tools.size()) ? m_tools[g].get() : nullptr; }
    int CurrentGroup() const { return m_current; }
    int ViewerCount() const { return m_viewerCount; }
    const PanelRows& Rows() const { return m_rows; }
    int MenuBarWidth() const { return m_menuBarWidth; }
    ConInDlg* InputData() const { return m_input.get(); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;

private:
    BOOL buildWindow(int dpiX, int dpiY);
    void selectGroup(int g);
    void readGeometry();
    void endPanel(bool tasksRunning);

    CToolModel m_model;
    std::unique_ptr<CWnd> m_client;
    CToolFrame m_groupRow, m_toolRow;
    CToolDlg m_groups;
    std::vector<std::unique_ptr<CToolDlg>> m_tools;
    std::unique_ptr<CFont> m_font;
    PanelRows m_rows{};
    int m_current = 0;
    int m_menuBarWidth = 0;
    int32_t m_sizeX = 0, m_posX = 0, m_posY = 0;
    int m_viewerCount = 0;
    std::vector<HWND> m_viewers;  // windows of the viewers opened
    std::unique_ptr<ConInDlg> m_input;
    ViewerOpener m_opener;
    std::mutex m_pendingMutex;
    std::vector<std::string> m_pending;
    CWnd* m_hot = nullptr;
    bool m_built = false;
    bool m_readySent = false;
};

// The panel's own viewer opener: a frame of the viewer library showing path.
CWnd* OpenWithViewerLibrary(const std::string& path, int ordinal);

// The built-in entries of the main group.
void BuiltInViewerEntry();
void BuiltInExitEntry();
