// The areas-of-interest windows of the viewer frame.
#include "FrameAoiTools.h"

#include <stdexcept>

#include "AOIManagerDlg.h"
#include "AOIParametersDlg.h"
#include "FillShapeDlg.h"
#include "FrameTools.h"
#include "FrameViewer.h"
#include "HistDialogs.h"
#include "ShapeFill.h"

namespace {

// Keeps the area windows of one viewer frame: manager, parameters, fill and statistics, each made
// on demand. Messages of the frame come in through OnMessage, which turns them into calls of the
// other methods. A closed window can leave its object behind, so the accessors treat an object
// without a window handle as absent. The manager is kept and shown again, while the other three
// are rebuilt for each request.
constexpr UINT kMsgTreeChanged = 0x2400;
constexpr UINT kMsgSelectInTree = 0x3400;

// A window of the frame opens over the frame's top left corner, below its bars.
void PlaceNearFrame(CFrameViewer& frame, CWnd& window) {
    RECT f{};
    frame.GetWindowRect(&f);
    // SWP_NOSIZE makes the two zeros for the size count for nothing. A frame at (100, 50) puts the
    // window at (105, 130).
    window.SetWindowPos(nullptr, f.left + 5, f.top + 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Destroys the window while its dialog object still exists, then frees the object. A null pointer
// or a dialog without a window is fine.
template <class Dlg>
void Drop(std::unique_ptr<Dlg>& dlg) {
    if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
    dlg.reset();
}

}  // namespace

FrameAoiTools::FrameAoiTools(CFrameViewer& frame)
    : m_frame(frame), m_owner(std::make_unique<FrameDisplayOwner>(frame)) {}

// The windows go here, before the members are destroyed, because the statistics dialog holds a raw
// pointer to m_owner.
FrameAoiTools::~FrameAoiTools() {
    Drop(m_statistics);
    Drop(m_parameters);
    Drop(m_fill);
    Drop(m_manager);
}

CAOIManagerDlg* FrameAoiTools::Manager() const {
    return m_manager && m_manager->GetSafeHwnd() ? m_manager.get() : nullptr;
}
CAOIParametersDlg* FrameAoiTools::Parameters() const {
    return m_parameters && m_parameters->GetSafeHwnd() ? m_parameters.get() : nullptr;
}
CFillShapeDlg* FrameAoiTools::Fill() const {
    return m_fill && m_fill->GetSafeHwnd() ? m_fill.get() : nullptr;
}
CHistAoiDlg* FrameAoiTools::Statistics() const {
    return m_statistics && m_statistics->GetSafeHwnd() ? m_statistics.get() : nullptr;
}

// Three cases: without a window a new manager is made, a hidden one is placed again and shown, and
// a visible one is left where the user has moved it.
void FrameAoiTools::ShowManager() {
    if (!Manager()) {
        m_manager = std::make_unique<CAOIManagerDlg>(m_frame.GetViewRect()->GetManager());
        if (!m_manager->Create(&m_frame)) {
            m_manager.reset();
            return;
        }
    } else if (m_manager->IsWindowVisible()) {
        return;
    }
    PlaceNearFrame(m_frame, *m_manager);
    m_manager->ShowWindow(SW_SHOW);
    m_manager->UpdateTree();
}

// The old window goes before the shape is tested, so a null shape just closes it. OnMessage
// filters null out beforehand, so a kProperties message without a shape leaves the open window
// alone.
void FrameAoiTools::ShowParameters(CShapeVirtual* shape) {
    Drop(m_parameters);
    if (!shape) return;
    m_parameters = std::make_unique<CAOIParametersDlg>(shape);
    if (!m_parameters->Create(&m_frame)) {
        m_parameters.reset();
        return;
    }
    PlaceNearFrame(m_frame, *m_parameters);
    m_parameters->ShowWindow(SW_SHOW);
}

void FrameAoiTools::CloseParameters() {
    Drop(m_parameters);
}

void FrameAoiTools::ShowFill() {
    Drop(m_fill);
    m_fill = std::make_unique<CFillShapeDlg>(&m_frame);
    if (!m_fill->Create(&m_frame)) {
        m_fill.reset();
        return;
    }
    PlaceNearFrame(m_frame, *m_fill);
    m_fill->ShowWindow(SW_SHOW);
}

// The previous statistics window is dropped first, so no such window is left when this returns
// false. The figures are calculated before the dialog is made, so a failed calculation opens
// nothing.
bool FrameAoiTools::ShowStatistics(CShapeVirtual* shape) {
    Drop(m_statistics);
    if (!shape) return false;
    AOIStatisticInfo info{};
    if (!m_frame.GetViewRect()->CalcAOIStatistic(shape, &info)) return false;
    m_statistics = std::make_unique<CHistAoiDlg>(m_owner.get());
    if (!m_statistics->Create(&m_frame)) {
        m_statistics.reset();
        return false;
    }
    m_statistics->SetStatisticInfo(&info);
    m_statistics->ShowWindow(SW_SHOW);
    return true;
}

void FrameAoiTools::UpdateTree() {
    if (CAOIManagerDlg* m = Manager()) m->UpdateTree();
}

void FrameAoiTools::SelectInTree(int index) {
    CAOIManagerDlg* m = Manager();
    if (!m) return;
    try {
        m->SetItemShapeSelect(index);
    } catch (const std::invalid_argument&) {
        // a shape the tree does not list (yet): nothing to select
    }
}

void FrameAoiTools::ShowToolsActive(bool active) {
    if (CAOIManagerDlg* m = Manager()) m->UpdateteToolsItem(active ? 1 : 0);
}

// The return value tells whether the message was handled, and result is the answer to it. Since
// result is set to 1 even for unknown messages, it counts only when true is returned. The shape
// comes in lParam for kProperties but in wParam for kStatistic, as a raw pointer that must be live
// during the call.
bool FrameAoiTools::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 1;
    switch (message) {
        case aoimsg::kProperties:
            if (lParam) ShowParameters(reinterpret_cast<CShapeVirtual*>(lParam));
            return true;
        case aoimsg::kCloseProperties:
            CloseParameters();
            return true;
        case kMsgTreeChanged:
            UpdateTree();
            return true;
        case kMsgSelectInTree:
            SelectInTree(static_cast<int>(wParam));
            return true;
        case aoimsg::kFill:
            ShowFill();
            return true;
        case aoimsg::kStatistic:
            if (!wParam) {
                result = 0;
                return true;
            }
            // The outcome is not passed on: result stays 1 even if no statistics window could be
            // opened.
            ShowStatistics(reinterpret_cast<CShapeVirtual*>(wParam));
            return true;
        case aoimsg::kNewShape:
            return true;
        default:
            return false;
    }
}
