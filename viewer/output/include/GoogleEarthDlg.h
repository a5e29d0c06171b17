#pragma once
// CGoogleEarthDlg: the modeless "Viewing in Google Earth" window of one image window. It
// chooses an area of the image (the whole file, the part the window shows, or the selection
// frame), the overlay (a quick-look "Image", the default, or the outline "Frame") and the
// reduction of the quick-look (1 x 1 .. 512 x 512), and Run hands them to RunKmlExport.
// Showing the window resets the area to the whole image. Close tells the parent (1525,
// wParam 16) and hides the window; the quick-look of the last run is deleted then.
#include <optional>
#include <string>

#include "KmlRun.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

// What the window asks of its image window and frame.
class KmlDlgOwner {
public:
    virtual int ViewImageWidth() = 0;  // the image window's image
    virtual int ViewImageHeight() = 0;
    virtual int FrameImageWidth() = 0;  // the frame's file
    virtual int FrameImageHeight() = 0;
    // The image pixels the window shows: scroll position and client size over the scale.
    virtual void WindowArea(int& x, int& y, int& width, int& height) = 0;
    // The selection frame's rectangle (inclusive); false when no frame is visible.
    virtual bool SelectionFrame(int& left, int& top, int& right, int& bottom) = 0;
    virtual KmlRunOwner& RunOwner() = 0;

protected:
    ~KmlDlgOwner() = default;
};

class CGoogleEarthDlg : public CDialog {
public:
    enum {
        IDD = 1875,
        IDC_DEGRADE = 2056,
        IDC_X = 2108,
        IDC_Y = 2109,
        IDC_WIDTH = 2110,
        IDC_HEIGHT = 2111,
        IDC_RUN = 2112,
        IDC_HELP_BUTTON = 2113,
        IDC_CLOSE = 2114,
        IDC_FROM_FILE = 2115,
        IDC_FROM_WINDOW = 2116,
        IDC_FROM_FRAME = 2117,
        IDC_IMAGE = 2312,
        IDC_FRAME = 2313,
    };
    static constexpr UINT kClosedMessage = 1525;  // to the parent, wParam 16

    CGoogleEarthDlg(KmlDlgOwner& owner, CWnd* parent);
    BOOL OnInitDialog() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void Show(bool show);
    KmlRunRequest Request() const;
    // The viewer's help page in the interface language, which covers this window; Help opens
    // it and is off when it is missing.
    static std::string HelpPage();
    std::optional<KmlRunResult> LastResult() const { return m_last; }

private:
    void SetArea(int x, int y, int width, int height);
    void Run();
    void DeleteQuicklook();

    KmlDlgOwner& m_owner;
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    bool m_image = true;
    std::string m_quicklook;
    std::optional<KmlRunResult> m_last;
    CComboBox m_degrade;
};

const DlgTemplate* GoogleEarthDlgTemplate(int language = 0);
