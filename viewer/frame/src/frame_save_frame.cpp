// "Save frame" (context menu 1885): the selection frame's rectangle out of every source
// file of the active view, one prompt per file, written on a worker.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "FrameMessages.h"
#include "FrameSaveFrame.h"
#include "FrameViewer.h"
#include "RecentFiles.h"
#include "SubsetApply.h"
#include "ThreadList.h"
#include "ViewStrings.h"
#include "ViewVirtual.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/msgbox.h"

// Turns channel name and path pairs into one entry per source file, through the same grouping that
// saveFrame uses. Each entry holds the file, the view channel of its first listed channel and the
// number of its channels; a file with no listed channel gets channel 0 and count 0.
std::vector<SourceFile> GroupSourceFiles(
    const std::vector<std::pair<std::string, std::string>>& nameAndPath) {
    std::vector<SubsetChannel> channels;
    for (const auto& [name, path] : nameAndPath) channels.push_back({name, path, 0});
    const SubsetSources sources = GroupSubsetSources(channels);
    std::vector<SourceFile> files;
    for (std::size_t f = 0; f < sources.files.size(); ++f) {
        const std::vector<int> listed = sources.ChannelsOf(int(f));
        files.push_back(SourceFile{sources.files[f], listed.empty() ? 0 : sources.viewChannel[listed[0]],
                                   int(listed.size())});
    }
    return files;
}

// Only converts between RECT and the subset box; the arithmetic is that of SubsetFrameBox.
RECT FileBoxOfFrame(const RECT& frame, int step, int ox, int oy) {
    const SubsetBox b = SubsetFrameBox(frame.left, frame.top, frame.right, frame.bottom, step, ox, oy);
    return RECT{b.left, b.top, b.right, b.bottom};
}

namespace {

constexpr int kStrViewer = 1800;
constexpr DWORD kOfnShareAware = 0x00004000;
// The Windows OFN_NOREADONLYRETURN bit: the dialog does not return a file that is read-only.
constexpr DWORD kOfnNoReadOnlyReturn = 0x00008000;

// Everything the worker needs, allocated by saveFrame and deleted by saveFrameJob. Window and
// meter are borrowed and must outlive the job.
struct SubsetTaskList {
    std::vector<SubsetTask> tasks;
    HWND notify = nullptr;  // the frame, told with 1024 (0) at the end
    CViewRect* window = nullptr;
    CMeterInfoBase* progress = nullptr;
};

void saveFrameJob(void* data, CMeterInfoBase*, HWND) {
    std::unique_ptr<SubsetTaskList> list(static_cast<SubsetTaskList*>(data));
    // The viewer stays locked while all files are written. Exceptions of the writer are therefore
    // caught inside this function, so that the unlocking below is still reached.
    list->window->LockViewer();
    try {
        // Without an active view nothing is written, yet the unlocking and the end message still
        // follow. A task with an empty path is skipped and the others go on.
        if (CViewVirtual* view = list->window->GetActiveView())
            for (SubsetTask& t : list->tasks)
                if (!t.path.empty()) {
                    RECT box{t.box.left, t.box.top, t.box.right, t.box.bottom};
                    view->SaveBox(t.path.c_str(), box, t.step, t.channel, t.mask, list->progress);
                }
    } catch (CException* e) {  // cancelled: the files written so far stay
        // An MFC exception caught by pointer has to be released through Delete().
        e->Delete();
    }
    list->window->UnLockViewer();  // free before the frame leaves its progress layout
    // Sent, not posted, so the worker waits here until the frame has left its progress layout.
    if (list->notify) ::SendMessage(list->notify, kMsgProgressLayout, 0, 0);
}

}  // namespace

void CFrameViewer::SaveSubset(CViewRect* window, CWnd* parent, CMeterInfoBase* progress) {
    // With no frame to notify, the job runs without progress layout messages and under an empty
    // name, with the parent's window handle.
    saveFrame(window, parent, progress, nullptr);
}

void CFrameViewer::OnCmenuSaveSubset() {
    if (!m_view.IsViewerFree()) return;
    saveFrame(&m_view, this, &m_meter, this);
}

// Collects the channels of the active view, lets PlanSubsetFrame group them by file and ask for
// paths through the callbacks, and only then starts the worker. The questions thus all come before
// the first byte is written.
void CFrameViewer::saveFrame(CViewRect* window, CWnd* parent, CMeterInfoBase* progress,
                             CFrameViewer* notify) {
    CViewVirtual* view = window ? window->GetActiveView() : nullptr;
    if (!view) return;
    RECT frame{};
    window->GetShapeFrameRect(&frame);
    std::vector<SubsetChannel> channels;
    for (int c = 0; c < view->GetNumChannel(); ++c) {
        // The buffers start zeroed and the calls are given 1023 as the limit, so the last byte
        // stays a terminator.
        char name[1024] = {}, path[1024] = {};
        view->GetChannelName(name, 1023, c);
        view->GetChannelPathName(path, 1023, c);
        channels.push_back({name, path, 0});
    }
    SubsetCallbacks cb;
    cb.channelView = [view](int channel) -> std::optional<SubsetChannelView> {
        CViewVirtual* cv = view->GetChannelView(channel);
        if (!cv) return std::nullopt;
        // The format name and extension may be null pointers, which a std::string must not be
        // built from, so they become empty strings.
        return SubsetChannelView{cv->GetFileFormatName() ? cv->GetFileFormatName() : "",
                                 cv->GetFileFormatExt() ? cv->GetFileFormatExt() : "",
                                 cv->GetOffsetStep(), cv->GetSubsetBegX(), cv->GetSubsetBegY()};
    };
    cb.askPath = [parent](const SubsetPrompt& p) -> std::optional<std::string> {
        // The folder is remembered per file format: for a format named ABC the key is Subset\ABC.
        const std::string settings = "Subset\\" + p.formatName;
        const std::string folder = GetLastDir(settings.c_str());
        CFileDialog dlg(FALSE, p.defaultExt.c_str(), nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | kOfnShareAware | kOfnNoReadOnlyReturn,
                        p.filter.c_str(), parent);
        if (!folder.empty()) dlg.m_ofn.lpstrInitialDir = folder.c_str();
        if (dlg.DoModal() != IDOK) return std::nullopt;
        const std::string path = dlg.GetPathName().GetString();
        // Stored at once, not at the end of the command, so the prompt for the next file of the
        // same format already opens in this folder.
        SetLastDir(OutputFolderOf(path).c_str(), settings.c_str());
        return path;
    };
    cb.tell = [parent](const std::string& text) {
        ::MessageBox(parent ? parent->GetSafeHwnd() : nullptr, text.c_str(), ViewerString(kStrViewer).c_str(),
                     MB_OK);
    };
    const SubsetPlanResult plan = PlanSubsetFrame(GroupSubsetSources(channels), frame.left, frame.top,
                                                  frame.right, frame.bottom, cb);
    if (plan.abandoned) return;  // a file that cannot be cut abandons the command
    auto list = std::make_unique<SubsetTaskList>();
    for (const SubsetTask& t : plan.tasks) list->tasks.push_back(t);
    list->notify = notify ? notify->GetSafeHwnd() : nullptr;
    list->window = window;
    list->progress = progress;
    // The frame must be in its progress layout before the worker can send the end message, so this
    // comes before Run.
    if (notify) notify->SendMessage(kMsgProgressLayout, SW_SHOW, 0);
    // The list now belongs to saveFrameJob, which deletes it.
    Run(notify ? notify->m_jobName.c_str() : "", saveFrameJob, list.release(), progress,
        notify ? notify->GetSafeHwnd() : (parent ? parent->GetSafeHwnd() : nullptr));
}
