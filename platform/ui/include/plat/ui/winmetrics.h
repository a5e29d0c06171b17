#pragma once
// What an image window asks of the windowing system besides its window: sizes of the
// system's parts, an immediate redraw, and cursors by id. The cursors of the viewer are
// drawn here (the system's sizing arrows and the viewer's own pictures under their ids);
// SetWindowCursor shows one over a window's client area.
#include "plat/mfc/geometry.h"
#include "plat/wintypes.h"

class CWnd;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
// Sizes in pixels; 0 for an index not listed above.
int GetSystemMetrics(int index);

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;
// Invalidate (RDW_INVALIDATE) and paint at once (RDW_UPDATENOW); erasing is the paint's own.
BOOL RedrawWindow(CWnd* window, UINT flags);

// Moves what the window shows inside area (client pixels) by dx, dy and paints at once only
// the part uncovered, as the system's ScrollWindow with an update does. For windows that paint
// every pixel of their client area (the window is marked opaque). FALSE when it is no window.
BOOL ScrollWindowContent(CWnd* window, int dx, int dy, const RECT& area);

// Marks a window that paints every pixel of what each paint shows: its paint is not cleared
// to the background first, and what lies under it is not painted. FALSE when it is no window.
BOOL SetOpaquePaint(CWnd* window);

// Inside OnPaint: the box of what this paint shows (client pixels), as the system's update
// rectangle; the client rectangle outside a paint. FALSE when it is no window.
BOOL GetPaintBox(CWnd* window, RECT* box);

// System cursors.
constexpr int IDC_ARROW = 32512;
constexpr int IDC_IBEAM = 32513;
constexpr int IDC_CROSS = 32515;
constexpr int IDC_SIZENWSE = 32642;
constexpr int IDC_SIZENESW = 32643;
constexpr int IDC_SIZEWE = 32644;
constexpr int IDC_SIZENS = 32645;
constexpr int IDC_SIZEALL = 32646;
// The cursor of id: a system cursor above, or a picture of the viewer (1841 magnifier with
// plus, 1844 with minus, 1846 open hand, 1848 vertical scissors, 1850 horizontal scissors,
// 1858 cross-hair with a dashed rectangle, 1868 small cross). Null for any other id, and
// before the application exists. The handles live as long as the process.
HCURSOR LoadCursorById(int id);
// The id a handle was loaded under, 0 for null or a handle not from LoadCursorById.
int CursorId(HCURSOR cursor);
// Shows the cursor over the window's client area (null: the default arrow).
void SetWindowCursor(CWnd* window, HCURSOR cursor);
