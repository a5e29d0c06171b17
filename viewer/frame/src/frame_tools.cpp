// The display and sun-lighting tools over the frame's image window.
#include "FrameTools.h"

#include "BrightExDlg.h"
#include "CommandStates.h"
#include "FrameImageTools.h"
#include "FrameOutputTools.h"
#include "FrameStrings.h"
#include "FrameViewer.h"
#include "GeometricTransformDlg.h"
#include "HistDialogs.h"
#include "LevelDlg.h"
#include "PaletteExDlg.h"
#include "SubsetTools.h"
#include "SunDlg.h"
#include "SunTool.h"
#include "ViewRectAffine.h"
#include "plat/ui/msgbox.h"

namespace {

// A modeless dialog of the display tools, made on first showing with the frame as parent
// (its 1525 reports reach the frame).
template <class Dlg>
class DisplayTool : public CFrameDialogTool {
public:
    // m_dlg keeps the address of m_owner, so m_owner must stay declared before m_dlg: members are
    // built in declaration order and destroyed in reverse.
    explicit DisplayTool(CFrameViewer& frame) : m_frame(frame), m_owner(frame), m_dlg(&m_owner) {}
    void Show(bool show) override {
        // Only showing may create the window. Hiding a tool that was never opened does nothing.
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    CDialog* Made() override {
        // A failed Create leaves no window handle, so the next call tries again.
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    void Refresh() override {
        // A hidden dialog is left alone, since the hide and show below would make it pop up.
        if (IsShown()) {  // read the view's blocks again
            m_dlg.ShowWindow(SW_HIDE);
            m_dlg.ShowWindow(SW_SHOW);
        }
    }
    // Unlike Made, this never creates the window; null means the dialog has none at present.
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    CFrameViewer& m_frame;
    FrameDisplayOwner m_owner;
    Dlg m_dlg;
};

// The sun-lighting tool: its relief block goes to the image window as view command 24.
class SunFrameTool : public CFrameDialogTool, private SunOwner {
public:
    // The dialog receives this object as its SunOwner and calls back through the private overrides
    // below, so the two must live equally long.
    explicit SunFrameTool(CFrameViewer& frame) : m_frame(frame), m_dlg(*this, &frame) {}
    void Show(bool show) override {
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.Show(show);
    }
    CDialog* Made() override {
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    bool ViewerFree() override { return m_frame.GetViewRect()->IsViewerFree() != 0; }
    void SendRelief(const SunReliefBlock& block) override {
        // ViewProc takes a plain pointer while the block comes in as const, so a local copy is
        // passed. It exists only until this function returns.
        SunReliefBlock copy = block;
        m_frame.GetViewRect()->ViewProc(24, &copy, 0);
        // The frame repaints at once, so new lighting shows without waiting for the next paint
        // message.
        m_frame.RedrawView();
    }
    void TellWriteFailed() override {
        ::MessageBox(m_frame.GetSafeHwnd(), FrameString(kStrRegisterWriteError).c_str(),
                     FrameString(kStrViewer).c_str(), MB_OK);
    }

    CFrameViewer& m_frame;
    CSunDlg m_dlg;
};

// The affine-transform dialog: its transform goes through the frame, which updates its
// menus and keeps the dialog's angle.
class AffineFrameTool : public CFrameDialogTool, private ViewRectAffine {
public:
    // The ViewRectAffine base is built first, from the frame's image window, and only then is it
    // given to the dialog as its link. The frame's image window must therefore outlive this tool.
    explicit AffineFrameTool(CFrameViewer& frame)
        : ViewRectAffine(*frame.GetViewRect()), m_frame(frame), m_dlg(*this, &frame) {}
    void Show(bool show) override {
        if (show && !Made()) return;
        if (m_dlg.GetSafeHwnd()) m_dlg.Show(show);
    }
    CDialog* Made() override {
        if (!m_dlg.GetSafeHwnd() && !m_dlg.Create(&m_frame)) return nullptr;
        return &m_dlg;
    }
    bool IsShown() const override { return m_dlg.GetSafeHwnd() && m_dlg.IsWindowVisible(); }
    CDialog* Window() override { return m_dlg.GetSafeHwnd() ? &m_dlg : nullptr; }

private:
    // Replaces the base's own route to the image window. CFrameViewer::SetAffineData passes the
    // values on, then may write the resulting angle back into this same dialog, so the call can
    // re-enter m_dlg.
    void SetAffineData(int on, int flipV, int flipH, double sx, double sy, double angle) override {
        m_frame.SetAffineData(on, flipV, flipH, sx, sy, angle);
    }

    CFrameViewer& m_frame;
    CGeometricTransformDlg m_dlg;
};

}  // namespace

// Called by CFrameViewer::slot when no registered factory answers for the bit. Null means that
// there is no tool for it, and slot then stores nothing. The pseudoColour flag matters for
// kStPaletteLevels alone.
std::unique_ptr<CFrameTool> MakeBuiltinFrameTool(uint32_t bit, bool pseudoColour,
                                                 CFrameViewer& frame) {
    switch (bit) {
        case kStMagnifier: return MakeMagnifierTool(frame);
        case kStAnaglyph: return MakeAnaglyphTool(frame);
        case kStBrightness: return std::make_unique<DisplayTool<CBrightExDlg>>(frame);
        case kStPaletteLevels:
            if (pseudoColour) return std::make_unique<DisplayTool<CPaletteExDlg>>(frame);
            return std::make_unique<DisplayTool<CLevelDlg>>(frame);
        case kStStatistics: return std::make_unique<DisplayTool<CHistDialog>>(frame);
        case kStSun: return std::make_unique<SunFrameTool>(frame);
        case kStAffine: return std::make_unique<AffineFrameTool>(frame);
        case kStLoadSubset: return MakeLoadSubsetTool(frame);
        case kStSaveSubset: return MakeSaveSubsetTool(frame);
        case kStKml: return MakeKmlFrameTool(frame);
        default: return nullptr;
    }
}

// Selects a palette in the palette dialog of a pseudo-colour view; other views are ignored. The
// dialog's window may be created here, but it is not shown and the state word does not change.
void CFrameViewer::UpdateInterp(int value) {
    if (!(m_view.GetInfoEx() & kInfoPseudoColour)) return;
    // slot builds the tool if it does not exist yet. Tool, called next, only searches the tools
    // already built.
    if (!slot(kStPaletteLevels)) return;
    auto* tool = dynamic_cast<CFrameDialogTool*>(Tool(kStPaletteLevels, true));
    // A registered factory may have supplied some other tool for this bit, so both casts can give
    // null, and then nothing is selected.
    if (auto* palette = tool ? dynamic_cast<CPaletteExDlg*>(tool->Made()) : nullptr)
        palette->SelectPalette(value);
}
