#pragma once
// CShapeVirtual: the interface of every interactive object drawn over an image window
// (areas of interest, the selection frame, the ruler line, markers, pointers). The shape
// manager paints, hit-tests and feeds the mouse to shapes through the virtual slots below.
//
// Geometry is held in image pixels. Mouse points arrive in window pixels; a shape converts
// them with its zoom (window pixels per image pixel) and its manager's origin (the negated
// image offset of the window's top-left corner). Painting, mouse handling and description
// operations need a manager; only ShowShape and SetColor work without one.
//
// Shapes talk to their manager's window and to an owner dialog through window messages
// (numbers below); 1524 is posted, the others are sent.
#include "ShapeParam.h"
#include "plat/mfc/geometry.h"
#include "plat/ui/region.h"

class CDC;
class CWnd;
class CDialog;
class CShapeManager;
class CFillParameters;

namespace shapemsg {
constexpr UINT kChanged = 1524;        // posted: wParam -1, lParam 4 changed / 1 destroyed
constexpr UINT kCursor = 1526;         // wParam cursor id
constexpr UINT kRestore = 1529;        // lParam RestoreRequest*: repaint the image under a box
constexpr UINT kPointPicked = 1781;    // posted to the owner dialog: lParam point index
constexpr UINT kProperties = 2048;     // lParam the shape
constexpr UINT kListChanged = 9216;    // the list of areas changed
constexpr UINT kSelectInList = 13312;  // wParam index in the editable list
constexpr UINT kToMetres = 21505;      // wParam source ShapeParam*, lParam target ShapeParam*
constexpr UINT kToPixels = 29697;      // wParam source ShapeParam*, lParam target ShapeParam*
constexpr LPARAM kChangedShape = 4;
constexpr LPARAM kDestroyedShape = 1;
}  // namespace shapemsg

// lParam of message 1529: the DC and the box x1, y1, x2, y2 in window pixels.
struct RestoreRequest {
    CDC* dc;
    int* box;
};

// State bits.
namespace shapestate {
constexpr uint32_t kDragging = 0x1;
constexpr uint32_t kLeft = 0x2;
constexpr uint32_t kTop = 0x4;
constexpr uint32_t kRight = 0x8;
constexpr uint32_t kBottom = 0x10;
constexpr uint32_t kEdges = 0x1E;      // all four: inside, a drag moves the shape
constexpr uint32_t kModeShift = 4;
constexpr uint32_t kModes = 0x1E0;     // the edge bits latched at the press
constexpr uint32_t kMove = 0x1E0;
constexpr uint32_t kBelowHidden = 0x1FF;
constexpr uint32_t kHidden = 0x10000;
}  // namespace shapestate

// Cursor ids for CShapeManager::SetCursor.
namespace shapecursor {
constexpr int kRestore = 0;
constexpr int kMove = 7;
constexpr int kNorthSouth = 8;
constexpr int kWestEast = 9;
constexpr int kNwSe = 10;
constexpr int kNeSw = 11;
constexpr int kRuler = 12;
}  // namespace shapecursor

class CShapeVirtual {
public:
    explicit CShapeVirtual(CDialog* parentDlg);
    CShapeVirtual(const CShapeVirtual& other);
    CShapeVirtual& operator=(const CShapeVirtual& other);

    unsigned long GetColor() const { return colour; }
    // Stores the colour, repaints the shape at once and notifies the manager's window.
    void SetColor(unsigned long c);
    int IsShapeVisible() const { return (state & shapestate::kHidden) ? 0 : 1; }
    void SetManager(CShapeManager* m) { manager = m; }
    CShapeManager* GetManager() const { return manager; }
    void SetParentDlg(CDialog* dlg) { parentDlg = dlg; }
    uint32_t GetState() const { return state; }
    double GetZoom() const { return zoom; }
    const CString& GetName() const { return name; }
    void SetName(const CString& n) { name = n; }
    const CString& GetComment() const { return comment; }
    void SetComment(const CString& c) { comment = c; }
    const ShapeAttributes& GetAttributes() const { return attributes; }
    void SetAttributes(const ShapeAttributes& a) { attributes = a; }

    // Slots, in order.
    virtual ~CShapeVirtual();
    virtual int Create() = 0;
    virtual void ShowShape(int show);
    virtual void Paint(CDC* dc) = 0;
    virtual void Clear(CDC* dc, CWnd* window) = 0;
    virtual void SetBegPoint() = 0;
    virtual void SetScale(double s) = 0;
    virtual int MouseMove(CPoint pt, unsigned long flags) = 0;
    virtual int MouseUp(CPoint pt) = 0;
    virtual int MouseDown(CPoint pt, CWnd* window, unsigned long flags) = 0;
    virtual int MouseDbClk(CPoint pt, CWnd* window, unsigned long flags) = 0;
    virtual int RMouseDown() = 0;
    virtual int IsCursorInShapeRect(CPoint imagePt) = 0;
    virtual int IsShapeSelected() = 0;
    virtual CShapeVirtual* GetShapeOnCursor(CPoint windowPt) = 0;
    virtual void FillShape(unsigned char* pixels, CFillParameters* p) = 0;
    virtual void GetRect(RECT* out) = 0;
    virtual void Release() {}
    virtual int IsFillShape() { return 0; }
    virtual int IsShapeDelete() { return 0; }
    virtual void GetShapeRegion(CRgn*, unsigned long*) {}
    virtual int SetShapeModify(ShapeParam*) { return 0; }
    virtual int SetShapeModifyMeter(ShapeParam*) { return 0; }
    virtual void SetShapeDelete(int) {}
    virtual void SetShapeSelect(int) {}
    virtual void GetShapeParams(ShapeParam*) {}
    virtual void GetShapeParamsInMeters(ShapeParam*) {}

protected:
    friend class CShapeManager;

    // Window pixels to image pixels, the quotient in double: trunc(x / zoom - origin.x).
    CPoint ToImage(CPoint win) const;
    // The integer form: trunc(x / zoom) - origin.x; flags bit 1 skips the division.
    CPoint ToImageInt(CPoint win, unsigned long flags) const;
    // Image pixels to window pixels: trunc((x + origin.x) * zoom [+ zoom / 2]).
    int ToWindowX(int x, bool centre = false) const;
    int ToWindowY(int y, bool centre = false) const;
    CPoint Origin() const;
    int ImageWidth() const;
    int ImageHeight() const;
    bool InImage(CPoint p) const;
    CWnd* Window() const;
    // Posts 1524 (-1, 4) to the manager's window and the owner dialog.
    void Notify() const;
    void PostChanged(CWnd* to, LPARAM what) const;
    // Invalidates the manager's window without erasing and updates it at once.
    void Refresh() const;
    // Drag start: state bit 0, the window's capture, the manager's captured shape.
    void TakeMouse(CWnd* window);
    // Drag end: state bit 0 and the modes cleared, the captures released.
    void DropMouse();
    void SetCursor(int id) const;
    bool IsCaptured() const;
    bool NobodyCaptured() const;
    // Sends 1529 for the box (window pixels) to window, or the manager's window.
    void SendRestore(CDC* dc, CWnd* window, int x1, int y1, int x2, int y2) const;
    // Paints every shape of the manager into dc (null: a client DC).
    void PaintAll(CDC* dc) const;

    CShapeManager* manager = nullptr;
    CDialog* parentDlg = nullptr;
    COLORREF colour = 0;
    CPoint anchorPoint;
    CPoint lastPoint;
    double zoom = 1.0;
    uint32_t state = 0;
    int32_t deleted = 0;
    CString name;
    CString comment;
    ShapeAttributes attributes;
};

// A client DC of a window, or the DC given; released at the end of the scope.
class ShapeDC {
public:
    ShapeDC(CDC* given, CWnd* window);
    ~ShapeDC();
    ShapeDC(const ShapeDC&) = delete;
    ShapeDC& operator=(const ShapeDC&) = delete;
    CDC* get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    CDC* m_dc = nullptr;
    CDC* m_own = nullptr;
};
