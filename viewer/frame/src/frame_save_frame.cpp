// "Save frame" (context menu 1885): the selection frame's rectangle out of every source
// file of the active view, one prompt per file, written on a worker.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "FrameMessages.h"
#include "FrameSaveFrame.h"
#include "FrameViewer.h"
#include "RecentFiles.h"
#include "ThreadList.h"
#include "plat/ui/filedialog.h"

std::vector<SourceFile> GroupSourceFiles(
    const std::vector<std::pair<std::string, std::string>>& nameAndPath) {
    std::vector<SourceFile> files;
    std::vector<std::string> names;
    for (size_t i = 0; i < nameAndPath.size(); ++i) {
        const std::string& name = nameAndPath[i].first;
        const std::string& path = nameAndPath[i].second;
        if (name.empty() || path.empty()) continue;
        auto file = std::find_if(files.begin(), files.end(),
                                 [&](const SourceFile& f) { return f.path == path; });
        const bool nameKept = std::find(names.begin(), names.end(), name) != names.end();
        if (file != files.end() && nameKept) continue;
        names.push_back(name);
        if (file == files.end()) {
            files.push_back(SourceFile{path, static_cast<int>(i), 1});
        } else {
            ++file->channels;
        }
    }
    return files;
}

RECT FileBoxOfFrame(const RECT& frame, int step, int ox, int oy) {
    const int s = std::max(step, 1);
    RECT box;
    box.left = s * frame.left + ox;
    box.top = s * frame.top + oy;
    box.right = box.left + (frame.right - frame.left + 1) * s - 1;
    box.bottom = box.top + (frame.bottom - frame.top + 1) * s - 1;
    return box;
}

namespace {

constexpr DWORD kOfnShareAware = 0x00004000;
constexpr DWORD kOfnNoReadOnlyReturn = 0x00008000;

struct SubsetTask {
    std::string path;
    RECT box{};
    int step = 1;
    int channel = 0;
    uint32_t mask = 0;
};

struct SubsetTaskList {
    std::vector<SubsetTask> tasks;
    HWND notify = nullptr;  // the frame, told with 1024 (0) at the end
    CViewRect* window = nullptr;
    CMeterInfoBase* progress = nullptr;
};

void saveFrameJob(void* data, CMeterInfoBase*, HWND) {
    std::unique_ptr<SubsetTaskList> list(static_cast<SubsetTaskList*>(data));
    list->window->LockViewer();
    try {
        if (CViewVirtual* view = list->window->GetActiveView())
            for (SubsetTask& t : list->tasks)
                if (!t.path.empty())
                    view->SaveBox(t.path.c_str(), t.box, t.step, t.channel, t.mask, list->progress);
    } catch (CException* e) {  // cancelled: the files written so far stay
        e->Delete();
    }
    if (list->notify) ::SendMessage(list->notify, kMsgProgressLayout, 0, 0);
    list->window->UnLockViewer();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

void CFrameViewer::SaveSubset(CViewRect* window, CWnd* parent, CMeterInfoBase* progress) {
    saveFrame(window, parent, progress, nullptr);
}

void CFrameViewer::OnCmenuSaveSubset() {
    if (!m_view.IsViewerFree()) return;
    saveFrame(&m_view, this, &m_meter, this);
}

void CFrameViewer::saveFrame(CViewRect* window, CWnd* parent, CMeterInfoBase* progress,
                             CFrameViewer* notify) {
    CViewVirtual* view = window ? window->GetActiveView() : nullptr;
    if (!view) return;
    RECT frame{};
    window->GetShapeFrameRect(&frame);
    std::vector<std::pair<std::string, std::string>> channels;
    for (int c = 0; c < view->GetNumChannel(); ++c) {
        char name[1024] = {}, path[1024] = {};
        view->GetChannelName(name, 1023, c);
        view->GetChannelPathName(path, 1023, c);
        channels.emplace_back(name, path);
    }
    const std::vector<SourceFile> files = GroupSourceFiles(channels);
    std::vector<CViewVirtual*> channelViews;
    for (const SourceFile& f : files) {
        CViewVirtual* cv = view->GetChannelView(f.firstChannel);
        if (!cv) return;  // a file that cannot be cut abandons the command
        channelViews.push_back(cv);
    }
    auto list = std::make_unique<SubsetTaskList>();
    for (size_t i = 0; i < files.size(); ++i) {
        CViewVirtual* cv = channelViews[i];
        const char* ext = cv->GetFileFormatExt() ? cv->GetFileFormatExt() : "";
        const char* format = cv->GetFileFormatName() ? cv->GetFileFormatName() : "";
        char filter[512];
        std::snprintf(filter, sizeof filter, "%s (*.%s)|*.%s|", format, ext, ext);
        const std::string settings = std::string("Subset\\") + format;
        const std::string folder = GetLastDir(settings.c_str());
        CFileDialog dlg(FALSE, ext, nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | kOfnShareAware | kOfnNoReadOnlyReturn,
                        filter, parent);
        if (!folder.empty()) dlg.m_ofn.lpstrInitialDir = folder.c_str();
        if (dlg.DoModal() != IDOK) continue;  // this file only
        const std::string path = dlg.GetPathName().GetString();
        SetLastDir(folderOf(path).c_str(), settings.c_str());
        SubsetTask t;
        t.path = path.substr(0, 2047);
        t.box = FileBoxOfFrame(frame, cv->GetOffsetStep(), cv->GetSubsetBegX(), cv->GetSubsetBegY());
        t.step = 1;
        t.channel = files[i].firstChannel;
        t.mask = files[i].Mask();
        list->tasks.push_back(t);
    }
    list->notify = notify ? notify->GetSafeHwnd() : nullptr;
    list->window = window;
    list->progress = progress;
    if (notify) notify->SendMessage(kMsgProgressLayout, SW_SHOW, 0);
    Run("", saveFrameJob, list.release(), progress,
        notify ? notify->GetSafeHwnd() : (parent ? parent->GetSafeHwnd() : nullptr));
}
