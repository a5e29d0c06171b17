#pragma once
// CViewVirtual: the abstract base of every image view. The image window talks to its views
// only through this table of operations (its order is fixed; derived views, also in other
// modules, follow it): locking while a task works on the view, preparing it on a worker
// thread, drawing a window rectangle at a scale, pixel values, statistics, coordinates and
// display settings. Channel arguments count from 1; channel 0 asks about the georeference.
// Map points hold longitude in x and latitude in y, in degrees.
//
// The lock is a re-entrant mutex made on the first LockViewer, already owned by the caller.
// Copying a view is deleted: a view owns its lock and its files.
#include <cstdint>
#include <memory>

#include "CreateViewStruct.h"
#include "RasterTransform.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CMeterInfoBase;
class CWnd;
struct HDC__;
using HDC = HDC__*;
namespace plat {
class Mutex;
}

// View kinds: the low four bits of GetInfoEx.
enum ViewKind : int {
    kViewKindRaster = 1,
    kViewKindVector = 2,
    kViewKindTrueColor = 3,
    kViewKindBlend = 4,
    kViewKindSwipe = 5,
    kViewKindStereo = 6,
    kViewKindAnagliph = 7,
};

class CViewVirtual {
public:
    CViewVirtual();
    CViewVirtual(const CViewVirtual&) = delete;
    CViewVirtual& operator=(const CViewVirtual&) = delete;

    int GetViewID() const { return m_viewId; }
    void SetViewID(int id) { m_viewId = id; }
    CreateViewStruct* GetCreateOptions() { return &m_createOptions; }
    HWND GetWindow() const { return m_window; }
    const char* GetClassNameA() const { return m_className; }
    int GetType() const { return m_type; }
    int GetColorMode() const { return m_colorMode; }
    int IsActive() const { return m_active; }
    void SetScrollerPos(int x, int y) {
        m_scrollX = x;
        m_scrollY = y;
    }
    void GetScrollerPos(int& x, int& y) const {
        x = m_scrollX;
        y = m_scrollY;
    }
    int ImageWidth() const { return m_width; }
    int ImageHeight() const { return m_height; }
    int GetOffsetStep() const { return m_offsetStep; }
    int GetSubsetBegX() const { return m_subsetX; }
    int GetSubsetBegY() const { return m_subsetY; }

    virtual ~CViewVirtual();
    virtual void ActiveView(int active) { m_active = active; }
    virtual int IsViewerFree();
    virtual int LockViewer();
    virtual void UnLockViewer();
    virtual int PrepareImage(CWnd* window, CMeterInfoBase* progress) = 0;
    virtual unsigned int* GetHistAddr(int) { return nullptr; }
    virtual int GetInfoEx() = 0;
    virtual const char* GetFileFormatName() { return nullptr; }
    virtual const char* GetFileFormatExt() { return nullptr; }
    virtual int ViewProc(unsigned, void*, int64_t) { return 0; }
    virtual int UserViewProc(unsigned, void*, int64_t) { return 0; }
    virtual const char* GetFileName(int) { return ""; }
    virtual const char* GetTitle() = 0;
    virtual void GetValue(char* text, int len, int x, int y);
    virtual void GetComplexValue(double& re, double& im, int, int) { re = im = 0; }
    virtual void GetPixelBright(unsigned char*, int, int, int) {}
    virtual double Min(int) { return 0; }
    virtual double Max(int) { return 0; }
    virtual double Mean(int) { return 0; }
    virtual double StDev(int) { return 0; }
    virtual double GetPseudoMin(int) { return 0; }
    virtual double GetPseudoMax(int) { return 0; }
    virtual CString GetStringSizePixel(int) { return CString(); }
    virtual CString GetStringTypeData(int) { return CString(); }
    virtual int GetSizePixel() = 0;
    virtual void SetTransFormMatrix(TransformMatrix) {}
    virtual int GeoTagExist(int) { return 0; }
    virtual int ImageToMap(SPoint&, int) { return 0; }
    virtual int MapToImage(SPoint&, int) { return 0; }
    virtual int FileToMap(SPoint&, int, bool) { return 0; }
    virtual int MapToFile(SPoint&, int, bool) { return 0; }
    virtual int GetMinMaxGeoCoord(SPoint& min, SPoint& max, int channel, bool affine);
    virtual int IsRedrawRequired() { return 0; }
    virtual void RedrawRequired() {}
    virtual int GetNumRasterOperation() = 0;
    virtual int GetRGBPlane(unsigned char*, int, int, int, int, int, int, int, double, int, int,
                            int, CMeterInfoBase*, unsigned char*, unsigned char*) {
        return 0;
    }
    virtual void GetTrueColorData(unsigned char*, int, int, int, int, int, int, int, double, int,
                                  int, CMeterInfoBase*) {}
    virtual void DrawRect(HDC hdc, unsigned char* dib, int rowBytes, int dstX, int dstY, int srcX,
                          int srcY, int width, int height, double scale, int noFileRead,
                          int reread, int external) = 0;
    virtual void SetScale(double scale) = 0;
    virtual double GetScale() { return m_scale; }
    virtual void ShowProfile(int, int) {}
    virtual void ShowView(int) {}
    virtual int IsAffineActive() { return 0; }
    virtual int AffineImageWidth() { return m_width; }
    virtual int AffineImageHeight() { return m_height; }
    virtual void AffineDirect(SPoint&, unsigned long) {}
    virtual void AffineInverse(SPoint&, unsigned long) {}
    virtual void SetAffineData(int, int, int, double, double, double) {}
    virtual int GetAffineData(int& flipV, int& flipH, double& sx, double& sy, double& angle);
    virtual int GetNumChannel() { return 0; }
    virtual void GetChannelName(char*, int, int) {}
    virtual void GetChannelPathName(char*, int, int) {}
    virtual int GetChannelPixelType(int) { return 0; }
    virtual CViewVirtual* GetChannelView(int) { return nullptr; }
    virtual void SaveBox(const char*, RECT&, int, int, unsigned long, CMeterInfoBase*) {}
    virtual int IsFillShape() { return 0; }
    virtual int GetTypeData() { return 0; }
    virtual void LinkFileDataRead(unsigned char*, int, int, int, int, int, int) {}
    virtual void LinkFileDataReadLine(unsigned char*, int, int, int, int, int, int) {}
    virtual int GetFazaFlag() { return 0; }

protected:
    // The box of map points (longitudes shifted as GetMinMaxGeoCoord describes when they span
    // 180 degrees or more); 0 for no point.
    static int GeoBoxOf(const SPoint* points, int count, SPoint& min, SPoint& max);

    int m_viewId = 0;
    CreateViewStruct m_createOptions{};
    HWND m_window = nullptr;
    const char* m_className = "";
    int m_type = 0;
    int m_colorMode = 0;
    int m_active = 0;
    int m_scrollX = 0, m_scrollY = 0;
    double m_scale = 1.0;
    int m_width = 0, m_height = 0;
    int m_offsetStep = 1;
    int m_subsetX = 0, m_subsetY = 0;
    std::unique_ptr<plat::Mutex> m_lock;
};
