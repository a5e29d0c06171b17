// The KML window over the frame: its areas come from the image window, its run cuts, reduces
// and writes the files of the frame's file with the frame's progress bar and viewer lock.
#include <algorithm>
#include <string>

#include "FrameOutputTools.h"
#include "FrameStrings.h"
#include "FrameTools.h"
#include "FrameViewer.h"
#include "GoogleEarthDlg.h"
#include "RasterTransform.h"
#include "ViewVirtual.h"
#include "plat/ui/desktop.h"
#include "plat/ui/msgbox.h"

namespace {

// Joins the KML window to a viewer frame. FrameKmlOwner answers the window's questions about areas
// and sizes and also serves its run with coordinates, cut boxes, progress and messages, all taken
// from the frame. KmlFrameTool holds this owner together with the dialog and creates the dialog's
// window when it is first wanted. Both classes keep only a reference to the frame, so the frame
// must outlive them.
class FrameKmlOwner : public KmlDlgOwner, public KmlRunOwner {
public:
    explicit FrameKmlOwner(CFrameViewer& frame) : m_frame(frame) {}

    // The window.
    int ViewImageWidth() override { return m_frame.GetViewRect()->ImageWidth(); }
    int ViewImageHeight() override { return m_frame.GetViewRect()->ImageHeight(); }
    int FrameImageWidth() override { return m_frame.ImageWidth(); }
    int FrameImageHeight() override { return m_frame.ImageHeight(); }
    void WindowArea(int& x, int& y, int& width, int& height) override {
        CViewRect* view = m_frame.GetViewRect();
        const double k = view->GetCurrentScaleDirect();
        RECT r{};
        view->GetClientRect(&r);
        // Without a positive scale the divisions below make no sense, so the whole image counts as
        // the visible area.
        if (k <= 0) {
            x = y = 0;
            width = ImageWidth();
            height = ImageHeight();
            return;
        }
        // Scroll positions and client sizes are in screen pixels, and dividing by the scale turns
        // them into image pixels. At scale 0.5 a scroll position of 100 gives x = 200, and a
        // client 400 wide covers 800 image pixels.
        x = static_cast<int>(view->GetScrollPos(SB_HORZ) / k);
        y = static_cast<int>(view->GetScrollPos(SB_VERT) / k);
        width = static_cast<int>((r.right - r.left) / k);
        height = static_cast<int>((r.bottom - r.top) / k);
        // A window larger than the image shows no pixels beyond it.
        width = std::max(0, std::min(width, ImageWidth() - x));
        // If y is past the bottom edge the remainder is negative, and the outer max makes it 0.
        height = std::max(0, std::min(height, ImageHeight() - y));
    }
    bool SelectionFrame(int& left, int& top, int& right, int& bottom) override {
        // On false the four outputs stay as the caller left them.
        if (!m_frame.IsShapeFrameVisible()) return false;
        RECT r{};
        m_frame.GetShapeFrameRect(&r);
        left = r.left;
        top = r.top;
        right = r.right;
        bottom = r.bottom;
        return true;
    }
    KmlRunOwner& RunOwner() override { return *this; }

    // The run.
    std::string FileName() override {
        const char* name = m_frame.GetFileName(1);
        // Building a std::string from a null pointer is undefined, so no name becomes an empty
        // one.
        return name ? name : "";
    }
    int ImageWidth() override { return m_frame.ImageWidth(); }
    int ImageHeight() override { return m_frame.ImageHeight(); }
    bool FileToMap(double x, double y, double& lat, double& lon) override {
        SPoint p{x, y};
        // A failed conversion leaves lat and lon unchanged. On success x carries the longitude and
        // y the latitude.
        if (!m_frame.FileToMap(p, 0, false)) return false;
        lat = p.y;
        lon = p.x;
        return true;
    }
    bool SaveBox(const std::string& path, const SubsetBox& box) override {
        CViewVirtual* view = m_frame.GetViewRect()->GetActiveView();
        // The box is written by the active view, so without one nothing is saved and the run is
        // told so.
        if (!view) return false;
        RECT r{box.left, box.top, box.right, box.bottom};
        view->SaveBox(path.c_str(), r, 1, 0, 0, m_frame.GetMeter());
        return true;
    }
    CMeterInfoBase* Progress() override { return m_frame.GetMeter(); }
    // Calls must come in pairs, true before the work and false after it, or the viewer stays
    // locked. The lock is taken before the bar appears and released after it is gone.
    void Busy(bool on) override {
        if (on) {
            m_frame.LockViewer();
            m_frame.ShowProgressBar(5);
            m_frame.RedrawView();
        } else {
            m_frame.ShowProgressBar(0);
            m_frame.UnLockViewer();
        }
    }
    void Tell(const std::string& message) override {
        ::MessageBox(m_frame.GetSafeHwnd(), message.c_str(), FrameString(kStrViewer).c_str(), MB_OK);
    }
    void Open(const std::string& path) override { plat::ui::OpenWithDesktop(path); }

private:
    CFrameViewer& m_frame;
};

class KmlFrameTool : public CFrameDialogTool {
public:
    explicit KmlFrameTool(CFrameViewer& frame) : m_frame(frame), m_owner(frame), m_dlg(m_owner, &frame) {}
    void Show(bool show) override {
        // Only showing may create the window; hiding one that was never made does nothing.
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.Show(show);
    }
    // Creates the window on demand and returns null if that fails. It tests the handle, so a
    // window destroyed in the meantime is created again.
    CDialog* Made() override {
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    // Unlike Made, this never creates the window.
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    CFrameViewer& m_frame;
    // Must stay declared before m_dlg: members are built in this order, and the dialog's
    // constructor receives the owner. Destruction runs in reverse, so the owner also outlives the
    // dialog.
    FrameKmlOwner m_owner;
    CGoogleEarthDlg m_dlg;
};

}  // namespace

std::unique_ptr<CFrameTool> MakeKmlFrameTool(CFrameViewer& frame) {
    return std::make_unique<KmlFrameTool>(frame);
}
