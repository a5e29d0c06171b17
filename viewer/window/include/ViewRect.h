#pragma once
// CViewRect: the scrolling image window of a viewer. It owns an ordered array of views and
// shows the active image view (at most one) with any number of overlay views on top,
// through an off-screen 24-bit back buffer; the selection frame tool, the shapes and the
// map layers of its views are its own. A view handed to LoadNewLayer belongs to the window:
// it is prepared on a worker ("Open Image") which reports only by posting 1524 to the
// window, with the view's id, so the array, the counts and the active index change on the
// window's thread alone. The window tells its parent about layers, repaints and the status
// through the messages of ViewRectMessages.h.
//
// Painting: the back buffer keeps the image as the views drew it; every paint composes a
// copy with the selection frame and the shapes (never drawn into the buffer) and hatches
// the client area outside the image. Scrolling by thumb moves the buffer's content and
// draws only the uncovered strip. Scale is kept as image pixels per screen pixel
// (m_ScaleInverse) beside its reciprocal.
//
// Saving and reading (SaveAsBMP, SaveToRdp, GetRasterFromRect) run on workers too: they
// read the active view under its own lock and touch nothing else of the window but its
// shape lists. They answer false when they wrote or read nothing usable.
#include <cstdint>
#include <memory>
#include <vector>

#include "GeoTransform.h"
#include "PointerEXDlg.h"
#include "ViewRectMessages.h"
#include "ViewVirtual.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"
#include "plat/ui/winmetrics.h"

class CMeterInfoBase;
class CShapeManager;
class CShapeVirtual;
class CShapeLine;
class CShapeFrame;
class CShapeCurveLine;
class CShapeCircle;
class CShapeRectangle;
class CShapePointer;
class CFillParameters;
class CFrame;
class CMapManager;
class CPointerEXDlg;
class ShapeParam;
struct RestoreRequest;

// Parameters of SaveAsBMP and SaveToRdp.
struct VRExportImageStruct {
    char path[260];
    int32_t x, y;
    int32_t width, height;
    CMeterInfoBase* progress;
};

struct AOIStatisticInfo;  // ShapeFill.h: CalcAOIStatistic fills the first channel block

// The window is the "Pointer position" dialog's link to the active view (CPointerViewLink).
class CViewRect : public CWnd, public CPointerViewLink {
public:
    CViewRect();
    ~CViewRect() override;

    int Create(CWnd* parent);
    CFrame* GetFrame() { return m_pFrame; }
    CShapeManager* GetManager() { return m_pShapeManager; }
    CMapManager* GetMapManager() { return m_pMapManager; }
    // Puts another map-layer manager in place of the window's own (deleted with its layers).
    void ReplaceMapManager(CMapManager* manager);
    CGeoTransform& GetGeoTransform() { return m_GeoTransform; }

    // ---- views and layers
    int LoadNewLayer(CViewVirtual* view, CMeterInfoBase* progress, int background);
    int LoadNewLayer(CViewVirtual* view, CMeterInfoBase* progress) {
        return LoadNewLayer(view, progress, 1);
    }
    // Prepares view index (by the id it has now) and posts the outcome; the worker's body.
    void PrepareImage(CMeterInfoBase* progress, int index);
    int GetNumPreparedLayer() const { return m_NumPreparedLayer; }
    int GetNumView() const { return m_NumView; }
    CViewVirtual* GetView(int index) const;
    CViewVirtual* GetActiveView() const;
    int GetActiveIndex() const { return m_ActiveIndex; }
    int GetViewID(int index) const;
    int GetViewIndex(int id) const;
    int GetNumActiveView() const;
    int GetActiveViewIndex(int n) const;
    int SetActiveViewIndex(int index, int active);
    // Slots of the view array (grows by 5 when full).
    int GetViewCapacity() const { return static_cast<int>(m_Views.size()); }
    static int GlobalLayerNumber() { return m_GlobalLayerNumber; }

    void CloseView(int index);
    void CloseActiveView();
    void CloseAllView();
    int CanClose();

    int LockViewer();
    int LockViewer(int index);
    void UnLockViewer();
    void UnLockViewer(int index);
    int IsViewerFree();
    int IsViewerFree(int index);

    // ---- shapes and the selection frame
    void AddShape(CShapeVirtual* shape);
    int NumShape() const;
    void UnDoModify();
    void ReDoModify();
    int IsAllFillAOIDelete() const;
    void AddShapeFrameOwner(HWND owner);
    void DeleteShapeFrameOwner(HWND owner);
    void GetShapeFrameRect(RECT* r);
    void SetShapeFrameRect(RECT* r);
    void SetShapeFrameMaxRect(RECT* r);
    void SetShapeFrameCenterView();
    int IsShapeFrameVisible() const;
    void ShowShapeFrame(int show);
    void GetShapeAOIRect(RECT* r);
    int IsShapeCurveLineVisible() const;
    void ShowBox(int show);
    void ShowPointer(int show);
    void OnUpdateAoiManager();
    CShapeLine* GetMeasureLine() const { return m_pMeasureLine; }
    CShapeFrame* GetShapeFrame() const { return m_pShapeFrame; }
    // The pointer while its shape lives (the Pointer window's Close destroys it); null else.
    CShapePointer* GetPointerShape() const;
    // The pointer dialog while its window lives (it deletes itself when closed).
    CPointerEXDlg* GetPointerDlg() const { return CWnd::FromHandle(m_hPointerDlg) ? m_pPointerDlg : nullptr; }

    // ---- forwarders to the active view
    void AffineDirect(SPoint& p, DWORD skip) override;
    void AffineInverse(SPoint& p, DWORD skip) override;
    int AffineImageWidth();
    int AffineImageHeight();
    int IsAffineActive();
    int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle);
    int FileToMap(SPoint& p, int channel, bool affine) override;
    int MapToFile(SPoint& p, int channel) override;
    int ImageToMap(SPoint& p, int channel);
    int MapToImage(SPoint& p, int channel) override;
    int GeoTagExist(int channel) override;
    int GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel);
    void GetValue(char* text, int size, int x, int y) override;
    void GetComplexValue(double& re, double& im, int x, int y);
    double Min(int c);
    double Max(int c);
    double Mean(int c);
    double StDev(int c);
    CString GetStringSizePixel(int c);
    CString GetStringTypeData(int c);
    CString GetActiveTitle() override;
    int GetInfoEx();
    int GetColorMode();
    int ImageWidth();
    int ImageHeight();
    void ShowProfile(int axis, int position);
    int ViewProc(unsigned cmd, void* data, int64_t param);
    int UserViewProc(unsigned cmd, void* data, int64_t param);
    const char* GetTitle(int index);
    int GetInfoEx(int index);
    int ViewProc(int index, unsigned cmd, void* data, int64_t param);
    int UserViewProc(int index, unsigned cmd, void* data, int64_t param);
    const char* GetFileName(int channel);
    unsigned int* GetHistAddr(int channel);

    // ---- painting, scale and scrolling
    // Grows the back buffer to hold at least width x height pixels; false when the size
    // cannot be held (above 4 GiB, or no memory): the buffer then stays as it was.
    bool CreateBitmap(int width, int height, int = 0);
    unsigned char* GetBitmapData() const { return m_pBitmapBits; }
    int GetBitmapLineSize() const { return m_BitmapLineSize; }
    int GetBitmapWidthCap() const { return m_BitmapWidthCap; }
    int GetBitmapHeightCap() const { return m_BitmapHeightCap; }
    void DrawRect(int index, HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0,
                  int hpos, int vpos, int width, int height, double scaleInverse,
                  int noFileRead, int reread, int external);
    void DrawRect(HDC hdc, unsigned char* buffer, int lineSize, int x0, int y0, int hpos,
                  int vpos, int width, int height, double scaleInverse, int noFileRead);
    void SetScaleInverse(double s);
    void SetScaleDirect(double d) { SetScaleInverse(d != 0 ? 1.0 / d : 0.0); }
    double GetCurrentScaleDirect() const { return m_ScaleDirect; }
    double GetCurrentScaleInverse() const { return m_ScaleInverse; }
    double GetScaleDirect() const { return m_ScaleDirect; }
    double GetScaleInverse() const { return m_ScaleInverse; }
    void IncreaseScale();
    void DecreaseScale();
    void RealScale();
    void FitImToWin();
    void ScaleToRect(RECT& r, bool relative);
    void CenterOnPoint(CPoint p);
    void CenterOnPointImage(CPoint p);
    void SetHScroolPos(int p);
    void SetVScroolPos(int p);
    int GetScrollPos(int bar) const;
    CSize GetScrollerSize();
    int ViewWidth() const { return m_ViewWidth; }
    int ViewHeight() const { return m_ViewHeight; }
    int DisplayWidth() const { return m_DisplayWidth; }
    int DisplayHeight() const { return m_DisplayHeight; }
    const SCROLLINFO& HScrollInfo() const { return m_HScroll; }
    const SCROLLINFO& VScrollInfo() const { return m_VScroll; }
    void ClearRasterDataReady() { m_bBufferValid = 0; }
    int IsRasterDataReady() const { return m_bBufferValid; }
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle);
    static void AffineRotate(unsigned char* dst, int dstStep, int dstX, int dstY, int width,
                             int height, const unsigned char* src, int srcStep, int srcX0,
                             int srcY0, int srcWidth, int srcHeight, double cosA, double sinA,
                             double offX, double offY);
    // The shapes' origin from the scroll bars (also the selection frame tool's).
    void ShapeSetBegPoint();
    void SetZoomAtPoint(int on, int mouseX, int mouseY);
    int GetCursorType() const { return m_CursorType; }
    // The rubber band of the zoom tools, drawn inverted over the picture while it is dragged.
    bool IsBandShown() const { return m_bBand != 0; }
    RECT GetBand() const { return m_Band; }
    void SetCursorType(int type);
    // The cursor of a type (null where the type keeps the cursor as it is); drawn on first use.
    HCURSOR CursorOfType(int type) const;

    // ---- saving, AOI filling and statistics
    bool SaveAsBMP(VRExportImageStruct* record);
    bool SaveToRdp(VRExportImageStruct* record);
    void SaveBox();
    void SaveFillShape(int on) { m_bSaveFillShape = on; }
    int IsFillShape() const { return m_bFillShape ? 1 : 0; }
    void FillShape(CFillParameters* parameters);
    bool GetRasterFromRect(unsigned char* buffer, RECT* rect);
    void SaveFillShapeToRaster(unsigned char* buffer, int x, int y, int rowSize, int height,
                               int = 0);
    void SaveFillShapeToRGBRaster(unsigned char* buffer, int x, int y, int rowPixels,
                                  int height, int = 0);
    int CalcAOIStatistic(CShapeVirtual* aoi, AOIStatisticInfo* info);
    bool MakeEditableVectorLayer(int format);

    // ---- map layers of the active view
    int GetNumMapFormat();
    int GetMapFormatMenuID(int format);
    void SetMapFormatMenuID(int format, int id);
    int IsDefaultMapExist();
    int LoadMap(CMeterInfoBase* progress);
    int LoadMap1(CString path, CMeterInfoBase* progress);
    int LoadMapProject(CString path, CMeterInfoBase* progress);
    int ShowMap(int show);
    int IsShowMap();
    int IsLoadMap();
    void ShowMapOptionsDlg(int format, int show);
    int IsShowMapOptionsDlg(int format);
    int DestroyMap();

    // ---- mouse tools, keys, status texts and coordinates
    void SetUserCursor(HCURSOR cursor) { m_hUserCursor = cursor; }
    void KeyDown(unsigned int vk);
    int LButtonDownInWindow(unsigned int flags, CPoint p, CWnd* window, unsigned long keys);
    void LButtonUpInWindow(unsigned int flags, CPoint p);
    int MouseMoveInWindow(unsigned int flags, CPoint p, unsigned long keys);
    void GetStatusString(char* scale, int scaleSize, char* position, int positionSize,
                         char* value, int valueSize, char* geo, int geoSize);
    int XYToGrad(int x, int y, double& latitude, double& longitude);
    int GradToXY(double latitude, double longitude, int& x, int& y);
    int GetViewRectCoord(SPoint& upperLeft, SPoint& lowerRight);
    int FindDistanse(double lat1, double lon1, double lat2, double lon2, double& azimuth,
                     double& distance);
    int TransvertToMeter(ShapeParam* in, ShapeParam* out);
    void PawRotateModeBegin(CPoint p);
    bool IsRotating() const { return m_bRotateMode != 0; }
    void PawRotateModeMove(CPoint p);
    void PawRotateModeEnd(CPoint p);
    void ChangeProjection();
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnKeyDown(UINT ch, UINT repeat, UINT flags) override;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;

private:
    struct PrepareTicket;
    struct OpenImageJob;
    static void RunOpenImage(void* job, CMeterInfoBase* meter);
    LRESULT OnLayerState(WPARAM wParam, LPARAM lParam);
    LRESULT OnWorkerStopped();
    LRESULT OnImageInfo(WPARAM wParam, LPARAM lParam);
    LRESULT OnCursorRequest(WPARAM wParam);
    LRESULT OnRestore(LPARAM lParam);
    // Index of the view a 1524 report names: by id for the window's own reports, else as
    // given; -1 when that view is gone.
    int ReportedIndex(WPARAM wParam) const;
    // Drops a failed view: out of the array first, then deleted.
    void DropFailedView(int index);
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam);
    void SendToParent(UINT message, WPARAM wParam, LPARAM lParam);
    void FollowProjectionOfImage();
    void Redraw();
    void ReadScrollBars();
    void SetBar(int bar, SCROLLINFO& info, UINT mask);
    void OnScroll(int bar, UINT code, int thumb);
    void StripRedraw(int bar, int oldPos, int newPos);
    void DrawBufferRows(int x, int y, int width, int height);
    void HatchOutside(CDC* dc, int cx, int cy, int w, int h, CPoint origin);
    void DrawAffine(unsigned char* buffer, int lineSize, int x0, int y0, int hpos, int vpos,
                    int width, int height, double s, int noFileRead, int reread, int external);
    void ScrollBuffer(int dx, int dy);
    CSize ImageOnScreen() const;
    bool BurnAoiTypes(unsigned char* pixels, int type, int x, int y, int w, int h,
                      CMeterInfoBase* progress);

    static int m_GlobalLayerNumber;

    CShapeManager* m_pShapeManager = nullptr;
    CMapManager* m_pMapManager = nullptr;
    CFrame* m_pFrame = nullptr;
    CShapeLine* m_pMeasureLine = nullptr;
    CShapeFrame* m_pShapeFrame = nullptr;
    CShapeCurveLine* m_pAoiCurve = nullptr;
    CShapeCircle* m_pAoiCircle = nullptr;
    CShapeRectangle* m_pAoiRect = nullptr;
    int m_bAoiInConstruction = 0;
    int m_bFillShape = 0;
    int m_bSaveFillShape = 0;
    CPointerEXDlg* m_pPointerDlg = nullptr;
    CShapePointer* m_pPointerShape = nullptr;
    HWND m_hPointerDlg = nullptr;
    CGeoTransform m_GeoTransform;  // image map coordinates to the status bar's system
    std::vector<CViewVirtual*> m_Views;
    int m_NumView = 0;
    int m_ActiveIndex = -1;
    int m_NumPreparedLayer = 0;
    std::vector<std::shared_ptr<PrepareTicket>> m_Tickets;

    // painting, scale and scrolling
    int m_bFullPaintSkip = 0;
    int m_bThumbTracking = 0;
    int m_bScaling = 0;
    int m_NestedSize = 0;
    int m_ImageWidth = 0, m_ImageHeight = 0;
    int m_ViewWidth = 0, m_ViewHeight = 0;
    int m_DisplayWidth = 0, m_DisplayHeight = 0;
    int m_PaintedWidth = 0, m_PaintedHeight = 0;
    int m_PaintedHPos = 0, m_PaintedVPos = 0;
    SCROLLINFO m_HScroll{}, m_VScroll{};
    double m_ScaleDirect = 1.0;
    double m_ScaleInverse = 1.0;
    CBrush* m_hHatchBrush = nullptr;
    CBrush* m_hBlackBrush = nullptr;
    int m_bBufferValid = 0;
    int m_BitmapLineSize = 0;
    int m_BitmapHeightCap = 0, m_BitmapWidthCap = 0;
    std::unique_ptr<CDC> m_hMemDC;
    std::unique_ptr<CBitmap> m_hBitmap;
    unsigned char* m_pBitmapBits = nullptr;
    int m_SecondHalfRow = 0;
    // the part of the buffer that holds the current picture (columns, rows)
    int m_BufferShownWidth = 0, m_BufferShownHeight = 0;

    // mouse state (the tools live elsewhere)
    int m_bZoomAtPoint = 0;
    int m_MouseX = 0, m_MouseY = 0;
    int m_DragX = 0, m_DragY = 0;
    int m_bCaptured = 0;
    int m_bShapesFirst = 1;
    int m_bRotateMode = 0;
    int m_RotateWidth = 0, m_RotateHeight = 0;
    int m_CursorType = 0;
    HCURSOR m_hUserCursor = nullptr;
    // the zoom tools' rubber band while the button is held (client pixels, normalised)
    int m_bBand = 0;
    RECT m_Band{};
    // the mouse tools (view_rect_mouse.cpp)
    void snapToPixel(int& x, int& y) const;
    void panTo(CPoint p);
    void setBand(bool shown, CPoint to);
    void invertBand(unsigned char* bits, int stride, int width, int height) const;
    void scrollBy(int bar, int delta);
};
