#pragma once
// Messages of the image window (numbers as sent). They are events of this process only: the
// pointers that 1529, 1530 and 21505 carry always come from the window's own thread and
// modules, never from another process.
#include "plat/wintypes.h"

namespace viewmsg {
constexpr UINT kLayer = 1524;        // wParam view index (or code), lParam a layer state
constexpr UINT kToolClosed = 1525;
constexpr UINT kCursor = 1526;       // wParam cursor type
constexpr UINT kStatus = 1527;       // posted to the parent: (1, 0)
constexpr UINT kRestore = 1529;      // lParam RestoreRequest*
constexpr UINT kImageInfo = 1530;    // wParam 1 (active view) or 4 (the window), lParam void**
constexpr UINT kContextMenu = 1532;
constexpr UINT kLButtonDown = 1533;
constexpr UINT kRButtonDown = 1534;
constexpr UINT kLButtonUp = 1535;
constexpr UINT kRButtonUp = 1536;
constexpr UINT kLButtonDblClk = 1537;
constexpr UINT kRButtonDblClk = 1538;
constexpr UINT kMouseMove = 1539;
// Sent to the parent before a rotation by dragging begins: a nonzero answer refuses it (a
// parent that does not know the message answers 0).
constexpr UINT kRotateRequest = 1540;
// Sent to the parent while the display is rotated by dragging: lParam points to the angle in
// degrees that the display will have (a double of the sender's thread).
constexpr UINT kRotateAngle = 1541;
constexpr UINT kWorkerStopped = 1599;
constexpr UINT kAoiProperties = 2048;
constexpr UINT kAoiListChanged = 9216;
constexpr UINT kAoiSelect = 13312;
constexpr UINT kToMetres = 21505;
}  // namespace viewmsg

// Layer states of message 1524.
namespace layerstate {
constexpr LPARAM kClosed = 1;
constexpr LPARAM kPrepared = 2;
constexpr LPARAM kFailed = 3;
constexpr LPARAM kShapesChanged = 4;
constexpr LPARAM kBufferRebuilt = 5;
constexpr LPARAM kMapMenus = 6;
constexpr LPARAM kException = 7;
constexpr LPARAM kMapReset = 8;
constexpr LPARAM kRepainted = 9;
constexpr LPARAM kRedraw = 10;
}  // namespace layerstate

// wParam of 1524 posted by a preparation: the view id in the high bits and a marker, so
// that the report finds its view even after views before it were closed. Indices sent by
// others (small non-negative numbers) are told apart by the marker bit.
constexpr WPARAM kLayerIdTag = WPARAM(1) << 30;
inline WPARAM LayerReportParam(int viewId) {
    return kLayerIdTag | static_cast<WPARAM>(viewId);
}
