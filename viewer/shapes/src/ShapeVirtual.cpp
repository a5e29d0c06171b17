/*
 * Shared plumbing for the shapes: conversion between window and image coordinates, mouse capture,
 * and change messages. The manager supplies the origin, the image size and the parent window; with
 * no manager set, the sizes are 0, the origin is (0, 0) and Window() is null. TakeMouse and
 * DropMouse form a pair that keeps the state bits, the window's capture and the manager's record
 * in step.
 */
#include "ShapeVirtual.h"

#include "ShapeManager.h"
#include "plat/ui/dc.h"
#include "plat/ui/dialog.h"
#include "plat/ui/wnd.h"

using namespace shapestate;

CShapeVirtual::CShapeVirtual(CDialog* dlg) : parentDlg(dlg) {}

CShapeVirtual::CShapeVirtual(const CShapeVirtual&) = default;
CShapeVirtual& CShapeVirtual::operator=(const CShapeVirtual&) = default;
CShapeVirtual::~CShapeVirtual() = default;

void CShapeVirtual::SetColor(unsigned long c) {
    colour = static_cast<COLORREF>(c);
    if (!manager) return;
    if (IsShapeVisible()) Paint(nullptr);
    PostChanged(Window(), shapemsg::kChangedShape);
}

void CShapeVirtual::ShowShape(int show) {
    if (show)
        state &= ~kHidden;
    else
        state |= kHidden;
    if (manager) PostChanged(Window(), shapemsg::kChangedShape);
}

CPoint CShapeVirtual::Origin() const {
    return manager ? manager->BegPoint() : CPoint(0, 0);
}

// Truncates after subtracting the origin, where ToImageInt truncates before: at zoom 2 and origin
// 1, window x 1 gives 0 here (0.5 - 1, cut toward zero) and -1 there.
CPoint CShapeVirtual::ToImage(CPoint win) const {
    const CPoint o = Origin();
    return CPoint(static_cast<int>(win.x / zoom - o.x), static_cast<int>(win.y / zoom - o.y));
}

CPoint CShapeVirtual::ToImageInt(CPoint win, unsigned long flags) const {
    const CPoint o = Origin();
    if (flags & 2) return CPoint(win.x - o.x, win.y - o.y);
    return CPoint(static_cast<int>(win.x / zoom) - o.x, static_cast<int>(win.y / zoom) - o.y);
}

// At zoom 2 and origin 1, image x 3 maps to 8, the pixel's left edge, or to 9 with centre set.
int CShapeVirtual::ToWindowX(int x, bool centre) const {
    return static_cast<int>((x + Origin().x) * zoom + (centre ? zoom * 0.5 : 0.0));
}

int CShapeVirtual::ToWindowY(int y, bool centre) const {
    return static_cast<int>((y + Origin().y) * zoom + (centre ? zoom * 0.5 : 0.0));
}

int CShapeVirtual::ImageWidth() const {
    return manager ? manager->ImageWidth() : 0;
}

int CShapeVirtual::ImageHeight() const {
    return manager ? manager->ImageHeight() : 0;
}

bool CShapeVirtual::InImage(CPoint p) const {
    return p.x >= 0 && p.x < ImageWidth() && p.y >= 0 && p.y < ImageHeight();
}

CWnd* CShapeVirtual::Window() const {
    return manager ? manager->Parent() : nullptr;
}

void CShapeVirtual::PostChanged(CWnd* to, LPARAM what) const {
    if (to && to->GetSafeHwnd())
        to->PostMessage(shapemsg::kChanged, static_cast<WPARAM>(-1), what);
}

void CShapeVirtual::Notify() const {
    PostChanged(Window(), shapemsg::kChangedShape);
    PostChanged(parentDlg, shapemsg::kChangedShape);
}

void CShapeVirtual::Refresh() const {
    if (CWnd* w = Window()) {
        w->Invalidate(FALSE);
        w->UpdateWindow();
    }
}

void CShapeVirtual::TakeMouse(CWnd* window) {
    state |= kDragging;
    if (window) window->SetCapture();
    if (manager) manager->SetCaprture(this);
}

void CShapeVirtual::DropMouse() {
    state &= ~(kDragging | kModes);
    ReleaseCapture();
    if (manager) manager->SetCaprture(nullptr);
}

void CShapeVirtual::SetCursor(int id) const {
    if (manager) manager->SetCursor(id);
}

bool CShapeVirtual::IsCaptured() const {
    return manager && manager->IsCaprture(this);
}

bool CShapeVirtual::NobodyCaptured() const {
    return !manager || manager->IsAnyCaprture();
}

// SendMessage returns only after the request is handled, so passing pointers to these locals is
// valid; a posted message would outlive them.
void CShapeVirtual::SendRestore(CDC* dc, CWnd* window, int x1, int y1, int x2, int y2) const {
    CWnd* to = window ? window : Window();
    if (!to || !to->GetSafeHwnd()) return;
    int box[4] = {x1, y1, x2, y2};
    RestoreRequest request{dc, box};
    to->SendMessage(shapemsg::kRestore, 0, reinterpret_cast<LPARAM>(&request));
}

void CShapeVirtual::PaintAll(CDC* dc) const {
    if (manager) manager->Paint(dc);
}

// A window context is fetched only when the caller gave none, and only that one is deleted later;
// a given one stays the caller's.
ShapeDC::ShapeDC(CDC* given, CWnd* window) : m_dc(given) {
    if (!m_dc && window && window->GetSafeHwnd()) m_dc = m_own = window->GetDC();
}

ShapeDC::~ShapeDC() {
    if (m_own) delete m_own;
}
