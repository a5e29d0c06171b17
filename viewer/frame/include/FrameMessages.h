#pragma once
// Window messages of the viewer frame and its image window, numbered as sent (WM_USER + n).
#include "plat/ui/messages.h"

constexpr UINT kMsgProgressLayout = 1024;  // wParam SW_SHOW: progress layout; else normal
constexpr UINT kMsgStatusText = 1025;      // wParam text (0: the reporter's next), lParam pane
constexpr UINT kMsgLayerState = 1524;      // lParam: 1 closed, 2 ready, 3 failed, 4 changed ...
constexpr UINT kMsgToolClosed = 1525;      // wParam: the tool's code
constexpr UINT kMsgCursorRequest = 1526;
constexpr UINT kMsgStatusRefresh = 1527;   // wParam 1: view changed
constexpr UINT kMsgContextMenu = 1532;     // wParam x, lParam y in screen pixels
constexpr UINT kMsgMouseDown = 1533;
constexpr UINT kMsgWorkerKilled = 1599;
// The default maps' job ended: wParam 1 maps found, 0 none, 2 interrupted.
constexpr UINT kMsgMapsLoaded = 1600;

// lParam values of 1524.
enum LayerState : int {
    kLayerClosed = 1,
    kLayerReady = 2,
    kLayerFailed = 3,
    kLayerChanged = 4,
    kLayerRefreshTool = 5,
    kLayerUpdateMenus = 6,
    kLayerFailedQuiet = 7,
    kLayerMapReset = 8,
    kLayerRepaintMagnifier = 9,
    kLayerForward = 10,
};
