// The "Tie Points" tool for tool modules outside the viewer.
#include "CoregGCPTool.h"
#include "ModalTools.h"
#include "plat/ui/winmetrics.h"

namespace {

// The tool of the entry point: gives its owner window back when its own window goes.
class CModalCoregTool : public CCoregGCPTool {
public:
    CModalCoregTool(CDialog* parent, const CString& master, const CString& slave, const CString& third,
                    const CString& fourth, CMathRectif* rectif, Kadr_Corners_Struct* corners,
                    RGBFilesStruct* channels, int* status1, int* status2, HWND owner)
        : CCoregGCPTool(parent, master.GetString(), slave.GetString(), third.GetString(), fourth.GetString(),
                        nullptr, nullptr, rectif, corners, channels, status1, status2),
          m_ownerWindow(owner) {}

    void PostNcDestroy() override {
        const HWND owner = m_ownerWindow;
        CCoregGCPTool::PostNcDestroy();  // deletes this
        if (CWnd* w = CWnd::FromHandle(owner)) w->EnableWindow(TRUE);
    }

private:
    HWND m_ownerWindow;
};

}  // namespace

void ModalCoregTool(CDialog* parent, CString master, CString slave, CString third, CString fourth, CCoregGCPTool*,
                    CMathRectif* rectif, Kadr_Corners_Struct* corners, RGBFilesStruct* channels, int* status1,
                    int* status2) {
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    CWnd* owner = parent ? parent->GetParent() : nullptr;
    auto* tool = new CModalCoregTool(parent, master, slave, third, fourth, rectif, corners, channels, status1, status2,
                                     owner ? owner->GetSafeHwnd() : nullptr);
    if (!tool->Create(static_cast<CWnd*>(nullptr))) {
        delete tool;
        return;
    }
    if (owner) owner->ShowWindow(SW_SHOW);
    // Shown first: the window's frame counts in its height only once it is on the screen.
    tool->ShowWindow(SW_SHOW);
    RECT r{};
    tool->GetWindowRect(&r);
    tool->SetWindowPos(nullptr, 0, screenH - (r.bottom - r.top), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}
