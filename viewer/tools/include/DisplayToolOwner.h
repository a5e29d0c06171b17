#pragma once
// IDisplayToolOwner: what the brightness, levels and palette tools need of the image window
// they belong to. The image window (or a test) implements it; the tools send every view
// command to the active view it reports and ask it to repaint after each change.
//
// Messages to the tool's parent window: 1525 (WM_USER + 501) with wParam 1 levels, 2
// brightness, 3 palette when the tool closes with Apply or Cancel.
#include "ViewVirtual.h"
#include "plat/mfc/cstring.h"

constexpr unsigned kToolClosedMessage = 0x0400 + 501;
enum ToolKind : int { kToolLevels = 1, kToolBrightness = 2, kToolPalette = 3 };

// Info word bits of a view that the tools read.
constexpr int kInfoBrightness = 0x10;
constexpr int kInfoLevels = 0x20;
constexpr int kInfoPseudoColour = 0x100;
constexpr int kInfoImageHistogram = 0x400;
constexpr int kInfoDisplayHistogram = 0x800;

class IDisplayToolOwner {
public:
    virtual ~IDisplayToolOwner() = default;
    // The active view; null when the window shows none.
    virtual CViewVirtual* GetActiveView() = 0;
    virtual CString GetActiveTitle() = 0;
    // 0 while the viewer prepares data on its worker (the owner tells the user so).
    virtual int IsViewerFree() = 0;
    // Repaints the image window at once (invalidate, erase, update).
    virtual void RedrawNow() = 0;
    // Client size of the image window (display histograms are taken over it).
    virtual void GetClientSize(int& width, int& height) = 0;
};
