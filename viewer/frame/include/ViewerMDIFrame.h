#pragma once
// CViewerMDIFrame: the viewer as a child window of another program's multiple-document main
// window. It carries an image window (CViewRect) filling its client area and the viewer's
// modeless tool dialogs (load subset, save subset, palette, levels, brightness, affine
// transform, statistics, magnifier, sun lighting, fill shape, AOI manager), but no menus,
// toolbars or status bar: the
// host drives it through the members below and hears from it through IViewerMDIMainFrame.
// Every created frame is listed in mAllFrames until it closes.
//
// Life: constructed by the host (CreateObject or new), given Init, then Create as a child of
// the host's window; the window's destruction deletes the object (a frame made on the stack
// or as a member must be destroyed before it goes). No message box is shown by the frame.
#include <memory>
#include <set>

#include "CreateViewStruct.h"
#include "ViewRect.h"
#include "plat/ui/wnd.h"

class CMeterInfoBase;
class CViewerMDIFrame;
class CBrightExDlg;
class CLevelDlg;
class CPaletteExDlg;
class CGeometricTransformDlg;
class CHistDialog;
class CHistAoiDlg;
class CMagnifFrame;
class CSunDlg;
class CLoadSubsetDlg;
class CSaveSubsetDlg;
class CDialog;
class CAOIManagerDlg;
class CAOIParametersDlg;

// What the host implements. The frame never calls the first operation.
class IViewerMDIMainFrame {
public:
    virtual ~IViewerMDIMainFrame() = default;
    virtual void FrameAttached(CViewerMDIFrame*) {}
    // A layer became ready (true), failed, or the image window gave up on it (false).
    virtual void LayerLoaded(CViewerMDIFrame* frame, bool loaded) = 0;
    // The view changed (message 1527 with wParam 1), once a layer was loaded.
    virtual void ViewChanged(CViewerMDIFrame* frame, LPARAM lParam) = 0;
    // The image window asks for a context menu at point[0], point[1] (screen pixels).
    virtual void ShowContextMenu(CViewerMDIFrame* frame, int* point) = 0;
};

class CViewerMDIFrame : public CWnd {
public:
    CViewerMDIFrame();
    ~CViewerMDIFrame() override;
    static CViewerMDIFrame* CreateObject() { return new CViewerMDIFrame; }

    // The open frames, by address.
    static std::set<CViewerMDIFrame*> mAllFrames;

    void Init(CMeterInfoBase* progress, IViewerMDIMainFrame* host);
    // A child window of parent; makes the image window and the tool dialogs.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id);
    CViewRect* GetView() { return &m_view; }

    // The view made from the file (or from three files, true colour) becomes a layer of the
    // image window, prepared with the host's progress. -1 when no view could be made.
    int LoadLayer(const char* path, CreateViewStruct* options);
    int LoadLayer(const char* red, const char* green, const char* blue, CreateViewStruct* r,
                  CreateViewStruct* g, CreateViewStruct* b);
    // The selection frame's region of the active view in a new viewer frame.
    void LoadSubset();
    void SaveAs();
    // The selection frame's rectangle out of every source file of the active view.
    void SaveSubset();
    void ChangeProjection();
    void ShowImageInfoDlg();

    void ShowLoadSubsetDlg(bool show);
    void ShowSaveSubsetDlg(bool show);
    void ShowAdjustDlg(bool show);
    void ShowTransformDlg(bool show);
    void ShowStatisticsDlg(bool show);
    void ShowMagnifyingDlg(bool show);
    void ShowSunDlg(bool show);
    // The palette editor for a view with a colour palette (GetInfoEx bit 0x100), the levels
    // dialog otherwise; the other of the two is hidden.
    void ShowPaletteDlg(bool show);
    // The AOI manager, placed 5 pixels right of and 80 below the frame's corner, 175 x 270.
    void ShowAOIDlg(bool show);
    bool IsLoadSubsetDlgVisible() const;
    bool IsSaveSubsetDlgVisible() const;
    bool IsAdjustDlgVisible() const;
    bool IsTransformDlgVisible() const;
    bool IsStatisticsDlgVisible() const;
    bool IsMagnifyingDlgVisible() const;
    bool IsSunDlgVisible() const;
    bool IsAOIDlgVisible() const;
    bool IsPaletteDlgVisible() const;
    bool IsLoaded() const { return m_loaded; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnClose() override;
    void PostNcDestroy() override;

    // The dialogs, for the host's own placement (null before Create).
    CAOIManagerDlg* AOIManager() { return m_aoiManager.get(); }
    CAOIParametersDlg* AOIParameters() { return m_aoiParameters.get(); }
    CHistAoiDlg* AOIHistogram() { return m_aoiHistogram.get(); }
    CDialog* FillShape() { return m_fillShape.get(); }
    CLevelDlg* Levels() { return m_levels.get(); }
    CPaletteExDlg* Palette() { return m_palette.get(); }
    CLoadSubsetDlg* LoadSubsetDlg() { return m_loadSubset.get(); }
    CSaveSubsetDlg* SaveSubsetDlg() { return m_saveSubset.get(); }

private:
    class Owners;
    LRESULT onLayerState(LPARAM state);
    int loadView(CViewVirtual* view);
    void forget();

    CViewRect m_view;
    CMeterInfoBase* m_progress = nullptr;
    IViewerMDIMainFrame* m_host = nullptr;
    bool m_loaded = false;
    bool m_listed = false;
    std::unique_ptr<Owners> m_owners;
    std::unique_ptr<CLoadSubsetDlg> m_loadSubset;
    std::unique_ptr<CSaveSubsetDlg> m_saveSubset;
    std::unique_ptr<CPaletteExDlg> m_palette;
    std::unique_ptr<CLevelDlg> m_levels;
    std::unique_ptr<CBrightExDlg> m_brightness;
    std::unique_ptr<CGeometricTransformDlg> m_transform;
    std::unique_ptr<CHistDialog> m_statistics;
    std::unique_ptr<CMagnifFrame> m_magnifier;
    std::unique_ptr<CSunDlg> m_sun;
    std::unique_ptr<CDialog> m_fillShape;
    std::unique_ptr<CAOIManagerDlg> m_aoiManager;
    std::unique_ptr<CAOIParametersDlg> m_aoiParameters;
    std::unique_ptr<CHistAoiDlg> m_aoiHistogram;
};
