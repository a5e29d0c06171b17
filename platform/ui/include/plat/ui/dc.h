#pragma once
// Device contexts over QPainter, and the drawing objects they select.
#include <memory>

#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class QPainter;
class QImage;
class CWnd;

struct HDC__;
struct HGDIOBJ__;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int HS_HORIZONTAL = 0;
constexpr int HS_VERTICAL = 1;
constexpr int HS_FDIAGONAL = 2;
constexpr int HS_BDIAGONAL = 3;
constexpr int HS_CROSS = 4;
constexpr int HS_DIAGCROSS = 5;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr int R2_BLACK = 1;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPEN = 15;  // pen OR screen
constexpr int R2_WHITE = 16;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

namespace plat::ui {
struct GdiData;
}

class CGdiObject {
public:
    CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();
    BOOL DeleteObject();
    HGDIOBJ GetSafeHandle() const;
    operator HGDIOBJ() const { return GetSafeHandle(); }
    static CGdiObject* FromHandle(HGDIOBJ h);
    plat::ui::GdiData* data() const { return m_data.get(); }

protected:
    std::unique_ptr<plat::ui::GdiData> m_data;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    CBrush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int hatch, COLORREF color);
};

class CFont : public CGdiObject {
public:
    // height < 0: character height in pixels; > 0: cell height.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                    BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
    // pointSize in tenths of a point.
    BOOL CreatePointFont(int pointSize, const char* faceName, class CDC* dc = nullptr);
};

// A bitmap of 32-bit pixels, or a 24-bit top-down DIB section with caller-visible bits
// (blue, green, red; rows padded to 4 bytes).
class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Returns the first byte of the pixels; null on failure.
    BYTE* CreateDIBSection24(int width, int height);
    CSize GetBitmapDimension() const;
    int GetStride() const;
    BYTE* GetBits() const;
    // A picture of the module (null: through the resource chain) as PNG bytes: resource
    // "BITMAP" (LoadBitmap) or "PNG" (LoadPNG). FALSE when there is none or it is no picture.
    BOOL LoadBitmap(HINSTANCE module, UINT id);
    BOOL LoadPNG(HINSTANCE module, UINT id);
    // Pixels as colour values; CLR_INVALID (GetPixel) or FALSE (SetPixel) outside.
    COLORREF GetPixel(int x, int y) const;
    BOOL SetPixel(int x, int y, COLORREF colour);
};

class CDC {
public:
    CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();

    HDC GetSafeHdc() const { return reinterpret_cast<HDC>(const_cast<CDC*>(this)); }
    HDC m_hDC = nullptr;
    static CDC* FromHandle(HDC h) { return reinterpret_cast<CDC*>(h); }
    // A memory DC; select a CBitmap into it to draw on that bitmap.
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();

    // Pen, brush, font and bitmap each keep their own selection: selecting one returns the one
    // of its kind it replaces (null for the DC's default). A null pen, brush or font goes back
    // to the default and leaves the bitmap alone, so that the old selection can always be put
    // back; a null bitmap (or a null object) takes the bitmap out of a memory DC. An object
    // that was never created changes nothing and gives null.
    CGdiObject* SelectObject(CGdiObject* object);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* b);
    CFont* SelectObject(CFont* f);
    CBitmap* SelectObject(CBitmap* b);
    CGdiObject* SelectStockObject(int index);

    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetROP2(int mode);

    BOOL TextOut(int x, int y, const char* text, int count);
    BOOL TextOut(int x, int y, const CString& text) {
        return TextOut(x, y, text, text.GetLength());
    }
    int DrawText(const char* text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format) {
        return DrawText(text, text.GetLength(), rect, format);
    }
    CSize GetTextExtent(const char* text, int count) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Rectangle(int l, int t, int r, int b);
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b);
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    BOOL Polygon(const POINT* points, int count);
    BOOL Polyline(const POINT* points, int count);
    COLORREF SetPixel(int x, int y, COLORREF c);
    COLORREF GetPixel(int x, int y) const;
    void FillSolidRect(LPCRECT rect, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);
    // MM_TEXT (1): pixels, y down. MM_HIMETRIC (3): 1/100 mm of the device, y up (the page
    // lies at negative y). Returns the previous mode; other modes are refused (0).
    int SetMapMode(int mode);
    int GetMapMode() const;
    // Where the logical origin lies on the device, in device pixels; returns the old place.
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    // Device pixels to logical units and back, by the mapping mode and viewport origin.
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const { DPtoLP(reinterpret_cast<LPPOINT>(rect), 2); }
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const { LPtoDP(reinterpret_cast<LPPOINT>(rect), 2); }
    int SaveDC();
    BOOL RestoreDC(int saved);
    int GetDeviceCaps(int index) const;

    // The painter while the DC has a surface; null otherwise.
    QPainter* painter() const;

protected:
    // Starts painting on a widget (paint DC) or an image (memory and client DCs).
    void beginOn(class QPaintDevice* device);
    void endPainting();
    QImage* surfaceImage() const;

private:
    struct State;
    std::unique_ptr<State> m_s;
};

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;

// Only inside OnPaint: draws on the window.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
};

// Outside OnPaint: draws into the window's surface, shown at its next paint.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    CWnd* m_wnd;
};
