#pragma once
// CFrameViewer: the top-level window of one image viewer. A docking frame with the menu bar,
// the main and map toolbars, a status bar that turns into a progress bar with a Cancel button,
// and one image window (CViewRect) filling the rest. The frame loads files as layers of the
// image window, turns menu, toolbar, context-menu and Control-key commands into actions,
// enables and checks its commands from the menu mode, its state word and the active view's
// information word (CommandStates.h), keeps the modeless tool dialogs, and tells its parent
// window about layers (message 1524 with the viewer id). The frame fits itself to the image of
// its first layer by one rule (ComputeFitWindow), when the layer starts being prepared and
// again when it is ready, however long the preparation takes.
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
class CFrameViewerManager;
class CViewerManagerDlg;
class CShapeVirtual;
class FrameAoiTools;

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
    // Options of the frame's own openings (a path, a recent file, three channel files) and of
    // the master panel's: scrolling without reading, and a display pyramid, which profiles need.
    static constexpr uint32_t kOwnOpenOptions = CVS_SCROLL_WO_READ;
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
    // "Save frame": the selection frame's rectangle out of every source file of the active
    // view, one prompt per file (a cancelled prompt passes over that file), on a worker. The
    // static form serves an image window outside a frame.
    void OnCmenuSaveSubset();
    static void SaveSubset(CViewRect* window, CWnd* parent, CMeterInfoBase* progress);
    static void SaveAs(CViewRect* window, CMeterInfoBase* progress, CWnd* parent,
                       CFrameViewer* notify);

    // ---- the outside programs on a map
    // The whole image in one step: with a georeference, "<stem>_contour.kml" beside the file,
    // for an internal raster file with a quarter-size quick-look ("<stem>_quicklook.bmp") laid
    // over it, opened with the desktop's handler once written. Nothing without a georeference.
    void OnButtonKML();
    // Command 1877 (Ctrl+8): the 8-bit copy and GeoTIFF beside the file, and the map viewer
    // started on the GeoTIFF. Where the viewer's archive or run time is missing the command
    // says which file is missing and writes nothing; tags 302, 1000 and 1001 are required.
    void OnButtonMapglance();
    // The folder holding "Mapglance" (empty: the library folder, the default) and the start
    // of its process (empty: a detached child process); for tests and installations.
    void SetMapViewerFolder(const std::string& folder);
    static void SetMapViewerStarter(
        std::function<bool(const std::string& program, const std::vector<std::string>& args,
                           const std::string& workingFolder)>
            start);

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
    // The viewer manager over the frame (command 2261); null until its window was made.
    void ShowViewerManager();
    CViewerManagerDlg* ViewerManager();
    // The areas of interest: the AOI manager (commands 1967, 2291, 2292), the parameters of
    // an area, the fill dialog and the statistics of an area.
    void ShowAoiManager();
    void ShowAoiParameters(CShapeVirtual* shape);
    void OnButtonFillShapeDlg();
    void OnUpdateAoiManagerDlg();
    FrameAoiTools& AoiTools();

    // ---- layout and status bar
    void FitWindowToImage(int keepInside);
    void AdjustDockingLayout();
    void StatusBarSetParts(int count, const int* widths);
    void StatusBarSetText(const char* text, int pane, int = 0);
    void ShowProgressBar(int show);
    // Set while the user drags the frame's border; closing notices of tools (1525) wait
    // until it ends, when the image is redrawn in full once.
    int IsSizing() const { return m_sizing; }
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
    CMenu* GetMenu() { return &m_menu; }
    CMFCRibbonBar* GetRibbonBar() { return &m_ribbon; }
    CViewerMeterInfo* GetMeter() { return &m_meter; }
    int GetNumView() const { return m_view.GetNumView(); }
    int GetViewerId() const { return m_viewerId; }
    // The window told about layers (message 1524); null: none.
    void SetNotifyWindow(CWnd* window) { m_parent = window; }
    CWnd* GetNotifyWindow() const { return m_parent; }
    UINT GetLookType() const { return m_lookType; }
    bool MapViewerPresent() const { return m_mapViewerPresent; }
    // The blank underlay for vector files: a file of this frame's own in the temporary folder,
    // made new on the first call and removed with the frame (empty when it cannot be made).
    const std::string& PlaceholderPath();
    const std::string& HelpPath() const { return m_helpPath; }
    void RedrawView();
    // Selects built-in palette kind value in the palette tool (made hidden if need be) when the
    // active view shows its pseudo-colour palette.
    void UpdateInterp(int value);
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle);
    void SetAngleToDlgWORotate(double angle);
    void CenterOnPoint(CPoint p);

    // ---- the image window's members, called on the frame (same arguments, same result)
    CFrame* GetFrame() { return m_view.GetFrame(); }
    int ViewWidth() const { return m_view.ViewWidth(); }
    int ViewHeight() const { return m_view.ViewHeight(); }
    unsigned char* GetBitmapData() const { return m_view.GetBitmapData(); }
    int GetBitmapLineSize() const { return m_view.GetBitmapLineSize(); }
    int GetRespondTable() { return 0; }
    int SetRespondTable() { return 0; }
    void AddShape(CShapeVirtual* shape) { m_view.AddShape(shape); }
    void AddShapeFrameOwner(HWND owner) { m_view.AddShapeFrameOwner(owner); }
    void DeleteShapeFrameOwner(HWND owner) { m_view.DeleteShapeFrameOwner(owner); }
    void AffineDirect(SPoint& p, DWORD skip) { m_view.AffineDirect(p, skip); }
    void AffineInverse(SPoint& p, DWORD skip) { m_view.AffineInverse(p, skip); }
    int AffineImageWidth() { return m_view.AffineImageWidth(); }
    int AffineImageHeight() { return m_view.AffineImageHeight(); }
    void ClearRasterDataBuffer() { m_view.ClearRasterDataReady(); }
    void DrawRect(int index, HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0,
                  int hpos, int vpos, int width, int height, double scaleInverse, int noFileRead,
                  int reread, int external) {
        m_view.DrawRect(index, hdc, buffer, lineSize, x0, y0, hpos, vpos, width, height,
                        scaleInverse, noFileRead, reread, external);
    }
    void DrawRect(HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0, int hpos,
                  int vpos, int width, int height, double scaleInverse, int noFileRead) {
        m_view.DrawRect(hdc, buffer, lineSize, x0, y0, hpos, vpos, width, height, scaleInverse,
                        noFileRead);
    }
    int FileToMap(SPoint& p, int channel, bool affine) { return m_view.FileToMap(p, channel, affine); }
    void FillShape(CFillParameters* parameters) {
        if (parameters) m_view.FillShape(parameters);
    }
    void FitImageToWindow() { m_view.FitImToWin(); }
    int GeoTagExist(int channel) { return m_view.GeoTagExist(channel); }
    CString GetActiveTitle() { return m_view.GetActiveTitle(); }
    int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle) {
        return m_view.GetAffineData(flipV, flipH, sx, sy, angle);
    }
    int GetColorMode() { return m_view.GetColorMode(); }
    double GetCurrentScaleDirect() const { return m_view.GetCurrentScaleDirect(); }
    double GetCurrentScaleInverse() const { return m_view.GetCurrentScaleInverse(); }
    int GetCursorType() const { return m_view.GetCursorType(); }
    const char* GetFileName(int channel) { return m_view.GetFileName(channel); }
    unsigned int* GetHistAddr(int channel) { return m_view.GetHistAddr(channel); }
    int GetInfoEx() { return m_view.GetInfoEx(); }
    int GetInfoEx(int index) { return m_view.GetInfoEx(index); }
    int GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel) {
        return m_view.GetMinMaxGeoCoord(min, max, channel);
    }
    int GetScrollPos(int bar) const { return m_view.GetScrollPos(bar); }
    void GetShapeFrameRect(RECT* r) { m_view.GetShapeFrameRect(r); }
    CString GetStringSizePixel(int c) { return m_view.GetStringSizePixel(c); }
    CString GetStringTypeData(int c) { return m_view.GetStringTypeData(c); }
    const char* GetTitle(int index) { return m_view.GetTitle(index); }
    void GetValue(char* text, int size, int x, int y) { m_view.GetValue(text, size, x, y); }
    int GetViewID(int index) const { return m_view.GetViewID(index); }
    int GetViewIndex(int id) const { return m_view.GetViewIndex(id); }
    int ImageWidth() { return m_view.ImageWidth(); }
    int ImageHeight() { return m_view.ImageHeight(); }
    int ImageToMap(SPoint& p, int channel) { return m_view.ImageToMap(p, channel); }
    int MapToFile(SPoint& p, int channel) { return m_view.MapToFile(p, channel); }
    int MapToImage(SPoint& p, int channel) { return m_view.MapToImage(p, channel); }
    int IsAffineActive() { return m_view.IsAffineActive(); }
    int IsShapeFrameVisible() const { return m_view.IsShapeFrameVisible(); }
    int IsViewerFree() { return m_view.IsViewerFree(); }
    int IsViewerFree(int index) { return m_view.IsViewerFree(index); }
    int LockViewer() { return m_view.LockViewer(); }
    int LockViewer(int index) { return m_view.LockViewer(index); }
    void UnLockViewer() { m_view.UnLockViewer(); }
    void UnLockViewer(int index) { m_view.UnLockViewer(index); }
    int LButtonDownInWindow(unsigned int flags, CPoint p, CWnd* window, unsigned long keys) {
        return m_view.LButtonDownInWindow(flags, p, window, keys);
    }
    void LButtonUpInWindow(unsigned int flags, CPoint p) { m_view.LButtonUpInWindow(flags, p); }
    int MouseMoveInWindow(unsigned int flags, CPoint p, unsigned long keys) {
        return m_view.MouseMoveInWindow(flags, p, keys);
    }
    double Min(int c) { return m_view.Min(c); }
    double Max(int c) { return m_view.Max(c); }
    double Mean(int c) { return m_view.Mean(c); }
    double StDev(int c) { return m_view.StDev(c); }
    void SetShapeFrameCenterView() { m_view.SetShapeFrameCenterView(); }
    void SetShapeFrameMaxRect(RECT* r) { m_view.SetShapeFrameMaxRect(r); }
    void SetShapeFrameRect(RECT* r) { m_view.SetShapeFrameRect(r); }
    int UserViewProc(unsigned cmd, void* data, int64_t param) {
        return m_view.UserViewProc(cmd, data, param);
    }
    int ViewProc(unsigned cmd, void* data, int64_t param) { return m_view.ViewProc(cmd, data, param); }
    int ViewProc(int index, unsigned cmd, void* data, int64_t param) {
        return m_view.ViewProc(index, cmd, data, param);
    }
    int UserViewProc(int index, unsigned cmd, void* data, int64_t param) {
        return m_view.UserViewProc(index, cmd, data, param);
    }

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
    void onMapsLoaded(int outcome);
    static void saveFrame(CViewRect* window, CWnd* parent, CMeterInfoBase* progress,
                          CFrameViewer* notify);
    void toggleFileInfo();
    void mapFormatsPopup();
    std::vector<MenuItem> mapFormatItems();  // one item per map format (1024 + i)
    void openHelp();
    bool closeAllowed();
    ToolSlot* slot(uint32_t bit);
    CFrameViewerManager* manager();
    void tellManager(bool loaded);  // a layer's outcome
    void closeAllViews();           // the manager's list emptied too

    CWnd* m_parent = nullptr;
    int m_viewerId = 0;
    bool m_applyLook = true;
    UINT m_lookType = 2251;
    std::string m_placeholder;
    std::string m_helpPath;
    bool m_mapViewerPresent = false;
    std::string m_mapViewerFolder;
    CProgressCtrl m_progress;
    CButton m_cancel;
    CViewRect m_view;
    CMenu m_menu{this};
    CMFCRibbonBar m_ribbon;
    CViewerMeterInfo m_meter;
    RecentFiles m_recent;
    uint32_t m_state = 0;
    uint32_t m_menuMode = 0;
    uint32_t m_userMenuMode = 0xFFFFFFFF;
    int m_fixedMenuItems = 0;
    std::vector<int> m_menuViews;     // view index per per-view popup of the frame menu
    std::vector<int> m_contextViews;  // the same for the context menu
    int m_sizing = 0;
    std::vector<WPARAM> m_closedWhileSizing;  // 1525 codes kept for the end of the drag
    void endSizing();
    int minimumFrameWidth() const;
    // What the frame fits itself to: the image after the affine transform, at its zoom.
    struct FitExtent {
        int width = 0, height = 0;
        double zoom = 1.0;  // screen pixels per image pixel
    };
    static FitExtent extentOf(CViewVirtual& view);
    void fitFrame(const FitExtent& extent, int keepInside);
    bool m_destroying = false;
    bool m_mapJob = false;  // the default maps are being read
    // The frame's own workers (Show map, Save frame) run under this name: they report to
    // the frame's status-bar reporter until they leave the thread list.
    std::string m_jobName;
    bool m_mapResetPending = false;
    bool m_inUpdate = false;
    std::vector<std::unique_ptr<ToolSlot>> m_tools;
    std::unique_ptr<CFrameViewerManager> m_manager;
    std::unique_ptr<FrameAoiTools> m_aoi;
};
