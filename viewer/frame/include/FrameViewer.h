#pragma once
// CFrameViewer: the top-level window of one image viewer. A docking frame with the menu bar,
// the main and map toolbars, a status bar that turns into a progress bar with a Cancel button,
// and one image window (CViewRect) filling the rest. The frame loads files as layers of the
// image window, turns menu, toolbar, context-menu and Control-key commands into actions,
// enables and checks its commands from the menu mode, its state word and the active view's
// information word (CommandStates.h), keeps the modeless tool dialogs, and tells its parent
// window about layers (message 1524 with the viewer id).
//
// The frame object belongs to its window: it deletes itself when the window is destroyed.
// Closing is refused while a layer is being prepared or a view is locked (the image window
// says why), so no worker outlives the frame it reports to. Tool dialogs register themselves
// for their state bit with RegisterFrameTool; a bit without a registered tool opens nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CommandStates.h"
#include "CreateViewStruct.h"
#include "RecentFiles.h"
#include "ViewRect.h"
#include "ViewerMeterInfo.h"
#include "plat/ui/controls.h"
#include "plat/ui/frame.h"

class CViewVirtual;
class CVectorImage;
class CMeterInfoBase;
class CFrameViewer;

// A tool dialog of the frame, shown and hidden by its command.
class CFrameTool {
public:
    virtual ~CFrameTool() = default;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    // The active view changed or its display was rebuilt.
    virtual void Refresh() {}
};
using FrameToolFactory = std::function<std::unique_ptr<CFrameTool>(CFrameViewer& frame)>;
// Registers the tool of a state bit (0x2 ... 0x2000; 0x10 takes two: levels, then palette
// with pseudoColour true).
void RegisterFrameTool(uint32_t bit, FrameToolFactory factory, bool pseudoColour = false);

class CFrameViewer : public CFrameWndEx {
public:
    explicit CFrameViewer(bool applyLook = true);
    ~CFrameViewer() override;

    int Create(CWnd* parent, int viewerId, int option, double k, int stretchMode,
               const char* path, const RECT* rect);
    BOOL DestroyWindow() override;

    // ---- layers
    int LoadLayer(const char* path, CreateViewStruct* options, int closeOthers);
    int LoadLayer(const char* path, int option, double k, int stretchMode, int closeOthers);
    int LoadLayer(const char* red, const char* green, const char* blue, CreateViewStruct* r,
                  CreateViewStruct* g, CreateViewStruct* b, int closeOthers);
    int LoadLayer(CViewVirtual* view, int closeOthers);
    // One raster in memory (p alone) or three as a true-colour layer (p, q and r with their
    // pyramid memories); the other arguments as CreateRasterView's. meter null: the frame's.
    int LoadLayer(const char* name, void* p, void* q, void* r, int width, int height, int type,
                  int pixelBytes, unsigned long options, unsigned char* pyramidP,
                  unsigned char* pyramidQ, unsigned char* pyramidR, unsigned long* palette,
                  double stretchMin, double stretchMax, int firstLevelApart,
                  CMeterInfoBase* meter, unsigned char (*pixelToByte)(int, void*),
                  int closeOthers);
    // A vector image over the active image, prepared at once (the image stays the caller's).
    int LoadLayer(CVectorImage* image, int closeOthers);
    // A recent true-colour entry "'3'red'green'blue", added to the views shown.
    int OpenRGBFile(const std::string& entry);
    void OpenFile(int entry);  // a recent entry, 0 .. 2
    const RecentFiles& Recent() const { return m_recent; }
    RecentFiles& Recent() { return m_recent; }
    // The recent-file entry of the active layer ("'3'..." for three files).
    std::string LayerEntry();

    // ---- Save As on a worker: the whole image (File menu 2262) or, in bitmap form only, the
    // part under a visible selection frame (context menu 1882). The static form serves an
    // image window outside a frame; notify, when given, leaves its progress layout at the end.
    void OnMenuSaveas();
    void OnVrCmSaveBox();
    static void SaveAs(CViewRect* window, CMeterInfoBase* progress, CWnd* parent,
                       CFrameViewer* notify);

    // ---- dialogs, modes and views
    void CloseAll();
    void CloseActiveDlg(uint32_t mask);
    int TestOpenDlgAndCloseConflict(unsigned long request);
    int SetActiveViewIndex(int index, int flag);
    void CloseView(int index);
    void ToggleTool(uint32_t bit);
    CFrameTool* Tool(uint32_t bit, bool pseudoColour = false);
    void SetMode(uint32_t mode);
    void ShowShapeFrame(int show);

    // ---- layout and status bar
    void FitWindowToImage(int keepInside);
    void AdjustDockingLayout();
    void StatusBarSetParts(int count, const int* widths);
    void StatusBarSetText(const char* text, int pane, int = 0);
    void ShowProgressBar(int show);
    CProgressCtrl* ProgressBar() { return &m_progress; }
    CButton* CancelButton() { return &m_cancel; }

    // ---- command states
    void UpdateMenuItems();
    uint32_t SetUserMenuMode(uint32_t mode);
    uint32_t ModifyMenuMode(uint32_t set, uint32_t clear);
    uint32_t GetMenuMode() const { return m_menuMode; }
    uint32_t GetUserMenuMode() const { return m_userMenuMode; }
    uint32_t GetState() const { return m_state; }
    unsigned GetConflictFVME();
    CommandInputs CurrentInputs();
    void CreateUserMenu();
    void UpdateUserMenu();
    void DestroyUserMenu();
    // Context menu of the image window at a screen point; returns the command chosen (run).
    UINT ShowContextMenu(CPoint screen);

    // ---- toolbar buttons by command id (style bits 0x40000 disabled, 0x20000 pressed)
    void ToolBarEnableButton(int id, int enable);
    int ToolBarIsButtonEnabled(int id);
    void ToolBarPressButton(int id, int press);

    // The main program keeps the bottom of its panel here; the viewer never reads it.
    static int ms_iMainDlgBottom;

    // ---- accessors
    CViewRect* GetViewRect() { return &m_view; }
    CViewerMeterInfo* GetMeter() { return &m_meter; }
    int GetNumView() const { return m_view.GetNumView(); }
    int GetViewerId() const { return m_viewerId; }
    UINT GetLookType() const { return m_lookType; }
    bool MapViewerPresent() const { return m_mapViewerPresent; }
    const std::string& PlaceholderPath() const { return m_placeholder; }
    const std::string& HelpPath() const { return m_helpPath; }
    void RedrawView();
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle);
    void SetAngleToDlgWORotate(double angle);
    void CenterOnPoint(CPoint p);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;
    // A key reaching the frame with the state of the Control and Shift keys.
    void HandleKey(UINT vk, bool control, bool shift);
    void PostNcDestroy() override;

    // The frame a test or a caller made with new; the window deletes it (null when none).
    static CFrameViewer* FromWindow(CWnd* window);

protected:
    void OnUpdateCmdUI(CCmdUI* cmd) override;
    void OnShowPopupMenu(CMFCPopupMenu* popup) override;

private:
    struct ToolSlot;
    int onCreate();
    void applyLook(UINT look);
    void runCommand(UINT id);
    LRESULT onLayerState(WPARAM wParam, LPARAM lParam);
    LRESULT onToolClosed(WPARAM wParam);
    void refreshStatus();
    void applyProgressLayout(bool progress);
    void layoutStatusBar();
    void postParent(WPARAM wParam, LPARAM lParam);
    int loadPrologueAndView(const std::function<CViewVirtual*()>& make, int closeOthers,
                            CMeterInfoBase* progress = nullptr);
    void openRgb();
    void openRaster();
    void openVector();
    void saveVector();
    void grayOrPseudo(bool gray);
    void showMap();
    void toggleFileInfo();
    void openHelp();
    bool closeAllowed();
    ToolSlot* slot(uint32_t bit);

    CWnd* m_parent = nullptr;
    int m_viewerId = 0;
    bool m_applyLook = true;
    UINT m_lookType = 2251;
    std::string m_placeholder;
    std::string m_helpPath;
    bool m_mapViewerPresent = false;
    CProgressCtrl m_progress;
    CButton m_cancel;
    CViewRect m_view;
    CViewerMeterInfo m_meter;
    RecentFiles m_recent;
    uint32_t m_state = 0;
    uint32_t m_menuMode = 0;
    uint32_t m_userMenuMode = 0xFFFFFFFF;
    int m_fixedMenuItems = 0;
    std::vector<int> m_menuViews;     // view index per per-view popup of the frame menu
    std::vector<int> m_contextViews;  // the same for the context menu
    int m_sizing = 0;
    bool m_destroying = false;
    bool m_inUpdate = false;
    std::vector<std::unique_ptr<ToolSlot>> m_tools;
};
