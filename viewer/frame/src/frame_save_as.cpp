// Save As of the viewer frame: the shown image, or the part under the selection frame, as a
// Windows Bitmap or an internal raster file, written on a worker.
#include <cstring>
#include <memory>

#include "FrameMessages.h"
#include "FrameViewer.h"
#include "RecentFiles.h"
#include "SaveAsRun.h"
#include "ThreadList.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

namespace {

// The Windows OFN_SHAREAWARE bit: a sharing violation on the chosen file does not keep the dialog
// from returning its name.
constexpr DWORD kOfnShareAware = 0x00004000;

// The block a Save As worker owns and frees.
struct SaveAsTask {
    // Borrowed, like the progress meter: the task frees neither, so both must outlive the worker.
    CViewRect* window = nullptr;
    std::string path;
    CMeterInfoBase* progress = nullptr;
    HWND notify = nullptr;  // gets 1024 with wParam 0 at the end
    SaveAsBox box;
    bool bitmap = true;
};

void saveAsJob(void* data, CMeterInfoBase*, HWND) {
    // Ownership is taken before anything else, so the block is freed however the job ends. The
    // meter comes from the task, which is why the other two parameters have no names.
    std::unique_ptr<SaveAsTask> task(static_cast<SaveAsTask*>(data));
    VRExportImageStruct record{};
    // The prompt refused longer paths, so the copy is whole.
    std::strncpy(record.path, task->path.c_str(), sizeof record.path - 1);
    // The box is passed on as origin and size, not as two corners.
    record.x = task->box.x;
    record.y = task->box.y;
    record.width = task->box.width;
    record.height = task->box.height;
    record.progress = task->progress;
    if (task->bitmap)
        task->window->SaveAsBMP(&record);
    else
        task->window->SaveToRdp(&record);
    // Posted, not sent, so the worker ends without waiting for the frame to handle the message.
    if (task->notify) ::PostMessage(task->notify, kMsgProgressLayout, 0, 0);
}

// Connects the general Save As flow of RunSaveAs to this frame's dialogs, remembered folder and
// worker. The object lives on the stack of the command that started it, so start() copies what the
// worker needs into a task and never passes the owner itself.
class FrameSaveAsOwner : public SaveAsOwner {
public:
    FrameSaveAsOwner(CViewRect& window, CMeterInfoBase* progress, CWnd* parent,
                     CFrameViewer* notify)
        : m_window(window), m_progress(progress), m_parent(parent), m_notify(notify) {}

    bool ViewerFree() override { return m_window.IsViewerFree() != 0; }
    std::optional<std::string> AskPath(const std::string& defaultExt,
                                       const std::string& filter) override {
        // Bitmap and raster files share this one remembered folder, and RememberFolder writes it
        // under the same key. The string has to stay alive until DoModal returns, because the
        // dialog is given only a pointer to its characters.
        const std::string folder = GetLastDir("SaveAsBMP");
        CFileDialog dlg(FALSE, defaultExt.c_str(), nullptr,
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | kOfnShareAware, filter.c_str(),
                        m_parent);
        if (!folder.empty()) dlg.m_ofn.lpstrInitialDir = folder.c_str();
        // A cancelled dialog is reported as no path at all, not as an empty one.
        if (dlg.DoModal() != IDOK) return std::nullopt;
        return std::string(dlg.GetPathName().GetString());
    }
    void RememberFolder(const std::string& folder) override {
        SetLastDir(folder.c_str(), "SaveAsBMP");
    }
    void Tell(const std::string& message) override {
        ::MessageBox(m_parent ? m_parent->GetSafeHwnd() : nullptr, message.c_str(), "Save as",
                     MB_OK);
    }
    void StartBitmap(const std::string& path, const SaveAsBox& box) override {
        start(path, box, true);
    }
    void StartRaster(const std::string& path, const SaveAsBox& box) override {
        start(path, box, false);
    }

private:
    void start(const std::string& path, const SaveAsBox& box, bool bitmap) {
        auto task = std::make_unique<SaveAsTask>();
        task->window = &m_window;
        task->path = path;
        task->progress = m_progress;
        task->notify = m_notify ? m_notify->GetSafeHwnd() : nullptr;
        task->box = box;
        task->bitmap = bitmap;
        // Sent, and therefore finished, before the worker starts; otherwise the worker's end
        // message could arrive before the frame had entered its progress layout.
        if (m_notify) m_notify->SendMessage(kMsgProgressLayout, SW_SHOW, 0);
        const CString title = m_window.GetActiveTitle();
        // release() hands the task over to saveAsJob, which deletes it; it must not be touched
        // here afterwards.
        Run(title.GetString(), saveAsJob, task.release(), m_progress,
            m_parent ? m_parent->GetSafeHwnd() : nullptr);
    }

    CViewRect& m_window;
    CMeterInfoBase* m_progress;
    CWnd* m_parent;
    // May be null: then neither the start nor the end of the job is announced to a frame.
    CFrameViewer* m_notify;
};

// The fill shapes go into the saved picture when the user says so.
void settleFillShapes(CViewRect& window, CWnd* parent) {
    // Without fill shapes there is nothing to ask, and the setting is switched off so that an
    // earlier yes does not linger.
    if (!window.IsFillShape()) {
        window.SaveFillShape(0);
        return;
    }
    if (window.IsAllFillAOIDelete()) return;
    if (::MessageBox(parent ? parent->GetSafeHwnd() : nullptr, "Save fill shape ?", "Save shape",
                     MB_YESNO | MB_ICONQUESTION) == IDYES)
        window.SaveFillShape(1);
}

SaveAsBox wholeImage(CViewRect& window) {
    return SaveAsBox{0, 0, window.ImageWidth(), window.ImageHeight()};
}

}  // namespace

void CFrameViewer::SaveAs(CViewRect* window, CMeterInfoBase* progress, CWnd* parent,
                          CFrameViewer* notify) {
    // Checked before the fill shape question, so the user is not asked anything while the viewer
    // is busy.
    if (!window || !window->IsViewerFree()) return;
    settleFillShapes(*window, parent);
    FrameSaveAsOwner owner(*window, progress, parent, notify);
    RunSaveAs(owner, wholeImage(*window), false);
}

void CFrameViewer::OnMenuSaveas() {
    SaveAs(&m_view, &m_meter, this, this);
}

void CFrameViewer::OnVrCmSaveBox() {
    if (!m_view.IsViewerFree()) return;
    // The whole image is the fallback when no selection frame is visible.
    SaveAsBox box = wholeImage(m_view);
    if (m_view.IsShapeFrameVisible()) {
        RECT r{};
        m_view.GetShapeFrameRect(&r);
        // Both corners of the frame belong to the selection, hence the + 1: left 10 and right 19
        // give a width of 10.
        box = SaveAsBox{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    }
    FrameSaveAsOwner owner(m_view, &m_meter, this, this);
    RunSaveAs(owner, box, true);
}
