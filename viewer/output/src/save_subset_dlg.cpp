// The "Save subset" window and its queue of save tasks.
#include "SaveSubsetDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "RecentFiles.h"
#include "SubsetDlgFields.h"
#include "SpinButtonCtrl32.h"
#include "ViewRect.h"
#include "ViewVirtual.h"
#include "plat/resources.h"
#include "plat/ui/app.h"
#include "plat/ui/filedialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/showevents.h"

namespace {

using D = CSaveSubsetDlg;

constexpr int kStrStop = 114;
constexpr int kStrClose = 119;
constexpr int kStrConfirmStop = 125;
constexpr int kStrViewer = 1800;
// The worker's reports, posted to the window.
constexpr UINT kMsgTaskDone = WM_USER + 601;
constexpr UINT kMsgRunEnded = WM_USER + 602;
constexpr UINT kMsgRunFailed = WM_USER + 603;

// These buttons are enabled and disabled together with the region edits, see EnableRegion.
constexpr int kFrameButtons[] = {D::IDC_UP,   D::IDC_RIGHT,      D::IDC_LEFT,
                                 D::IDC_DOWN, D::IDC_FULL_WIDTH, D::IDC_FULL_HEIGHT};
using subset_dlg::Text;
constexpr SubsetRegionIds kRegionIds = RegionIdsOf<D>();

// SaveSubsetTemplate fills this by position, so the order here must match both of its lists: up,
// right, left, down, not the order of the items in the template.
struct Texts {
    const char *caption, *subset, *width, *height, *sampling, *up, *right, *left, *down,
        *fullWidth, *fullHeight, *channels, *all, *size, *tasks, *apply, *close;
};

DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d =
        subset_dlg::RegionTemplate(328, 218, kRegionIds, {t.caption, t.subset, t.width, t.height, t.sampling}, 62);
    d.items.insert(d.items.end(), {
        {D::IDC_UP, DlgCtl::Button, t.up, 152, 18, 34, 14},
        {D::IDC_LEFT, DlgCtl::Button, t.left, 120, 34, 34, 14},
        {D::IDC_RIGHT, DlgCtl::Button, t.right, 188, 34, 34, 14},
        {D::IDC_DOWN, DlgCtl::Button, t.down, 152, 50, 34, 14},
        {D::IDC_FULL_WIDTH, DlgCtl::Button, t.fullWidth, 120, 70, 102, 14},
        {D::IDC_FULL_HEIGHT, DlgCtl::Button, t.fullHeight, 120, 86, 102, 14},
        {-1, DlgCtl::Static, t.channels, 228, 6, 94, 10},
        {D::IDC_CHANNELS, DlgCtl::ListBox, "", 228, 18, 94, 66},
        {D::IDC_ALL, DlgCtl::Button, t.all, 228, 86, 40, 14},
        {-1, DlgCtl::Static, t.size, 6, 110, 84, 10},
        {D::IDC_SIZE, DlgCtl::Static, "0", 92, 110, 60, 10},
        {-1, DlgCtl::Static, t.tasks, 6, 124, 100, 10},
        {D::IDC_TASKS, DlgCtl::ListBox, "", 6, 136, 316, 34},
        {D::IDC_PROGRESS_TEXT, DlgCtl::Static, "Save Temp.rsr", 6, 174, 316, 10},
        {D::IDC_PROGRESS, DlgCtl::Progress, "", 6, 186, 316, 10},
        {IDOK, DlgCtl::DefButton, t.apply, 210, 200, 54, 14},
        {IDCANCEL, DlgCtl::Button, t.close, 268, 200, 54, 14},
    });
    return d;
}

}  // namespace

// Both templates are built on the first call and live as long as the program, so the returned
// pointer stays valid for the dialog that uses it.
const DlgTemplate* SaveSubsetTemplate(int language) {
    static const DlgTemplate english = MakeTemplate(
        {"Save subset", "Subset", "Width", "Height", "Sampling", "Up", "Right", "Left", "Down",
         "Full width", "Full height", "Channels", "All", "File size (kB) : ", "Tasks", "Apply",
         "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Сохранение фрагмента", "Фрагмент", "Ширина", "Высота", "Шаг", "Вверх", "Вправо",
         "Влево", "Вниз", "Вся ширина", "Вся высота", "Каналы", "Все", "Размер файла (кБ) : ",
         "Задания", "Применить", "Закрыть"});
    return subset_dlg::TemplateByLanguage(language, english, russian);
}

// The queue's callbacks run outside the window's own message handling, so they post messages and
// leave the list and the buttons to WindowProc. They capture this, which is why the destructor
// must wait for the queue to stop.
CSaveSubsetDlg::CSaveSubsetDlg(CViewRect* window, CWnd* parent)
    : CSubsetDlgBase(SaveSubsetTemplate(), parent, window, kRegionIds),
      m_queue([this](const SubsetTask& task, const std::atomic<bool>&) { Write(task); }) {
    m_queue.onDone = [this](const SubsetTask&) { PostMessage(kMsgTaskDone); };
    m_queue.onError = [this](const std::string& text) {
        {
            // The posted message carries no text, so the text waits here under the lock until
            // RunFailed takes it out.
            std::lock_guard<std::mutex> lock(m_failureLock);
            m_failure = text;
        }
        PostMessage(kMsgRunFailed);
    };
    m_queue.onIdle = [this] {
        // Pairs with the lock taken in Write: one unlock per run, and none when no task got as far
        // as locking.
        if (m_locked && m_view) m_view->UnLockViewer();
        m_locked = false;
        m_meter.Stop(0);
        PostMessage(kMsgRunEnded);
    };
}

CSaveSubsetDlg::~CSaveSubsetDlg() {
    // The worker may be waiting for this thread (its progress and its reports go through the
    // window): keep the events moving until it has stopped.
    if (m_queue.Running()) {
        // Both stops are needed: the queue's one concerns the tasks still waiting, the meter's one
        // the save now in progress, which was handed the meter.
        m_queue.RequestStop();
        m_meter.Stop(1);
        while (m_queue.Running()) plat::ui::ProcessEvents(10);
    }
}

// The first task of a run locks the viewer and the lock is kept between tasks; onIdle releases it
// when the run is over. A run of three tasks thus locks once, not three times.
void CSaveSubsetDlg::Write(const SubsetTask& task) {
    if (!m_view) return;
    if (!m_locked) {
        m_view->LockViewer();
        m_locked = true;
    }
    RECT box{task.box.left, task.box.top, task.box.right, task.box.bottom};
    m_view->SaveBox(task.path.c_str(), box, task.step, task.channel, task.mask, &m_meter);
}

BOOL CSaveSubsetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Filling the controls makes the edits send EN_CHANGE; while this flag is set, RegionTyped and
    // ShowEstimate ignore it.
    m_updating = true;
    InitRegionControls();
    m_channels.SubclassDlgItem(IDC_CHANNELS, this);
    m_tasks.SubclassDlgItem(IDC_TASKS, this);
    m_bar.SubclassDlgItem(IDC_PROGRESS, this);
    m_meter.Create(&m_bar, GetDlgItem(IDC_PROGRESS_TEXT));
    m_meter.SetText("");
    plat::ui::SendShowMessages(this);
    m_updating = false;
    return TRUE;
}

// Called by FillFromView with m_updating set. It replaces the display geometry and the channel
// list, and marks every channel that has a bit in the mask. The step is kept at 1 or more because
// the field sizes are multiplied by it.
void CSaveSubsetDlg::ReadView(CViewVirtual* view) {
    m_display = {std::max(view->GetOffsetStep(), 1), view->GetSubsetBegX(), view->GetSubsetBegY(),
                 view->ImageWidth(), view->ImageHeight()};
    std::vector<SubsetChannel> channels;
    for (const ViewChannel& c : ChannelsOf(view)) channels.push_back({c.name, c.path, c.pixelType});
    m_sources = GroupSubsetSources(channels);
    const std::size_t n = m_sources.names.size();
    // One bit per channel: 3 channels give (1 << 3) - 1 = 7. Shifting a 32-bit value by 32 is
    // undefined, so 32 or more channels take the full mask directly.
    m_selection = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
    RedrawChannels(0);
}

// The mark is part of the row's text, so a change of selection rebuilds the list. ResetContent
// also drops the current row, hence the select argument. Channels from index 32 on have no bit and
// are shown unmarked.
void CSaveSubsetDlg::RedrawChannels(int select) {
    m_channels.ResetContent();
    for (std::size_t k = 0; k < m_sources.names.size(); ++k)
        m_channels.AddString(
            subset_dlg::Marked(k < 32 && (m_selection >> k & 1u), m_sources.names[k]).c_str());
    m_channels.SetCurSel(select);
}

void CSaveSubsetDlg::ShowFields(const SubsetFields& f, bool sampling) {
    // The ranges go in the order x, y, width, height, sampling, the same order as m_spins.
    // Sampling has a range but no value among the four passed on.
    const SubsetRange* in[] = {&f.rx, &f.ry, &f.rw, &f.rh, &f.rstep};
    Range r[5];
    for (int k = 0; k < 5; ++k) r[k] = {in[k]->lo, in[k]->hi};
    const int v[] = {f.x, f.y, f.width, f.height};
    ShowRegion(v, r, sampling);
}

void CSaveSubsetDlg::EnableRegion(bool on) {
    EnableRegionEdits(on);
    for (int id : kFrameButtons)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// A null frame means that the box is not ticked, and the fields then show the whole view.
void CSaveSubsetDlg::ShowFrameRegion(const RECT* frame, bool sampling) {
    ShowFields(frame ? SubsetFieldsFromFrame(m_display, frame->left, frame->top, frame->right, frame->bottom)
                     : SubsetFieldsWhole(m_display),
               sampling);
}

void CSaveSubsetDlg::FrameGrid(int& step, int& x0, int& y0) const {
    step = m_display.step;
    x0 = m_display.ox;
    y0 = m_display.oy;
}

// Moves the region by its own size, so the new one borders the old: x 100 and width 50 become x
// 150 on Right and x 50 on Left. Limits are not checked here.
void CSaveSubsetDlg::Shift(int id) {
    switch (id) {
        case IDC_LEFT: SetField(IDC_X, Field(IDC_X) - Field(IDC_WIDTH)); break;
        case IDC_RIGHT: SetField(IDC_X, Field(IDC_X) + Field(IDC_WIDTH)); break;
        case IDC_UP: SetField(IDC_Y, Field(IDC_Y) - Field(IDC_HEIGHT)); break;
        case IDC_DOWN: SetField(IDC_Y, Field(IDC_Y) + Field(IDC_HEIGHT)); break;
        default: break;
    }
}

// Sizes are in image pixels, which is the displayed size times the step: step 4 and a displayed
// width of 500 give 2000. m_frameMoved makes the next FrameChanged keep the fields as set here.
void CSaveSubsetDlg::Full(bool width) {
    m_frameMoved = true;
    const int s = m_display.step;
    if (width) {
        SetField(IDC_X, m_display.ox);
        // The range is widened before the value is set, since the old upper limit may be below the
        // full width. The inner max keeps the range valid when the view has no width.
        m_spins[2]->SetRange32(1, std::max(1, s * m_display.width));
        SetField(IDC_WIDTH, s * m_display.width);
    } else {
        SetField(IDC_Y, m_display.oy);
        m_spins[3]->SetRange32(1, std::max(1, s * m_display.height));
        SetField(IDC_HEIGHT, s * m_display.height);
    }
}

void CSaveSubsetDlg::ShowEstimate() {
    if (m_updating || !m_filled) return;
    int64_t bytes = 0;
    // Adds the pixel bytes of the marked channels: sizes 1, 2, 4 with selection 5 (bits 0 and 2)
    // give 5. The k < 32 test keeps the shift defined.
    for (std::size_t k = 0; k < m_sources.pixelBytes.size() && k < 32; ++k)
        if (m_selection >> k & 1u) bytes += m_sources.pixelBytes[k];
    const int64_t kb = SubsetSizeKB(bytes, Field(IDC_WIDTH), Field(IDC_HEIGHT), Field(IDC_SAMPLING));
    ShowKilobytes(IDC_SIZE, kb);
}

void CSaveSubsetDlg::Tell(const std::string& text) {
    ::MessageBox(GetSafeHwnd(), text.c_str(), Text(kStrViewer).c_str(), MB_OK);
}

// The callbacks capture this and are used within the PlanSubsetApply call in OnOK; they must not
// be kept beyond the dialog's life.
SubsetCallbacks CSaveSubsetDlg::Callbacks() {
    SubsetCallbacks cb;
    cb.channelView = [this](int channel) -> std::optional<SubsetChannelView> {
        CViewVirtual* v = m_view ? m_view->GetChannelView(channel) : nullptr;
        // An empty result makes the planner pass over this file without a prompt.
        if (!v) return std::nullopt;
        const char* name = v->GetFileFormatName();
        const char* ext = v->GetFileFormatExt();
        return SubsetChannelView{name ? name : "", ext ? ext : "", std::max(v->GetOffsetStep(), 1),
                                 v->GetSubsetBegX(), v->GetSubsetBegY()};
    };
    cb.askPath = [this](const SubsetPrompt& p) -> std::optional<std::string> {
        // The last folder is kept per format: a format named "BMP" uses the key "Subset\BMP", so
        // each format opens where it was last saved.
        const std::string key = "Subset\\" + p.formatName;
        const std::string folder = GetLastDir(key.c_str());
        // FALSE asks for a save dialog. The filter already ends with one bar, and the one added
        // here makes the double bar that closes an MFC filter list.
        CFileDialog dlg(FALSE, p.defaultExt.c_str(), nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                        (p.filter + "|").c_str(), this);
        // The structure holds just the pointer, so folder has to outlive DoModal.
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        if (dlg.DoModal() != IDOK) return std::nullopt;
        const std::string path = dlg.GetPathName().GetString();
        SetLastDir(OutputFolderOf(path).c_str(), key.c_str());
        return path;
    };
    cb.tell = [this](const std::string& text) { Tell(text); };
    return cb;
}

// Apply also works during a run: the new tasks join the queue. The viewer is then held by this
// window's own lock, so the tests for a free viewer and an unchanged active view apply only when
// no run is going.
void CSaveSubsetDlg::OnOK() {
    const bool working = m_queue.Running();
    if (!working && m_window && !m_window->IsViewerFree()) return;
    if (!m_view) return;
    if (!working && (!m_window || m_window->GetActiveView() != m_view)) {
        FillFromView();  // the view shown when the window was filled is gone: read the new one
        return;
    }
    SubsetFields fields;
    fields.x = Field(IDC_X);
    fields.y = Field(IDC_Y);
    fields.width = Field(IDC_WIDTH);
    fields.height = Field(IDC_HEIGHT);
    const SubsetPlanResult plan =
        PlanSubsetApply(m_sources, m_selection, fields, Field(IDC_SAMPLING), m_display, Callbacks());
    // Nothing has been changed so far, so a cancelled prompt or an empty plan leaves the list, the
    // button and the queue as they were.
    if (plan.abandoned || plan.tasks.empty()) return;
    // During a run the Close button reads Stop, and OnCancel acts accordingly; RunEnded puts the
    // old text back.
    if (CWnd* close = GetDlgItem(IDCANCEL)) close->SetWindowText(Text(kStrStop).c_str());
    // New rows go below those still waiting, in the order of the queue. TaskDone depends on this,
    // as it removes the top row without looking at which task ended.
    const int first = m_tasks.GetCount();
    for (const SubsetTask& t : plan.tasks) m_tasks.AddString(OutputFileNameOf(t.path).c_str());
    m_tasks.SetCurSel(first);
    if (!m_queue.Running()) m_meter.Stop(0);  // a stop asked of the last run is over
    m_queue.Append(plan.tasks);
}

// During a run this offers to stop and leaves the window open either way; closing takes another
// click once the run has ended. FillFromView also comes here when there is no view to show.
void CSaveSubsetDlg::OnCancel() {
    if (m_queue.Running()) {
        if (::MessageBox(GetSafeHwnd(), Text(kStrConfirmStop).c_str(), Text(kStrViewer).c_str(),
                         MB_YESNO) == IDYES) {
            m_meter.Stop(1);
            m_queue.RequestStop();
        }
        return;
    }
    if (m_pParentWnd) m_pParentWnd->SendMessage(kClosedMessage, kClosedCode, 0);
    // From here on frame messages and typed values are ignored until the window is filled again.
    m_filled = false;
    EndDialog(IDCANCEL);
}

// The count is tested because the list may already be empty, and again because the row removed may
// have been the last.
void CSaveSubsetDlg::TaskDone() {
    if (m_tasks.GetCount() > 0) m_tasks.DeleteString(0);
    if (m_tasks.GetCount() > 0) m_tasks.SetCurSel(0);
}

void CSaveSubsetDlg::RunEnded() {
    if (m_queue.Running()) return;  // an Apply started the next run meanwhile
    // After a stop, rows of tasks that were never reached may still be listed; this removes them.
    m_tasks.ResetContent();
    m_bar.SetPos(0);
    SetDlgItemText(IDC_PROGRESS_TEXT, "");
    if (CWnd* close = GetDlgItem(IDCANCEL)) close->SetWindowText(Text(kStrClose).c_str());
}

void CSaveSubsetDlg::RunFailed() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_failureLock);
        // The text is taken out under the lock and shown after its release. Holding the lock while
        // the message box is open would block onError for as long as the user leaves it there.
        text.swap(m_failure);
    }
    ::MessageBox(GetSafeHwnd(), text.c_str(), "Error !", MB_OK | MB_SYSTEMMODAL);
}

BOOL CSaveSubsetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_ALL: {
                const std::size_t n = m_sources.names.size();
                m_selection = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
                RedrawChannels(0);
                ShowEstimate();
                return TRUE;
            }
            case IDC_LEFT:
            case IDC_RIGHT:
            case IDC_UP:
            case IDC_DOWN: Shift(id); return TRUE;
            case IDC_FULL_WIDTH: Full(true); return TRUE;
            case IDC_FULL_HEIGHT: Full(false); return TRUE;
            default: break;
        }
    } else if (code == LBN_DBLCLK && id == IDC_CHANNELS) {
        const int sel = m_channels.GetCurSel();
        if (sel >= 0 && sel < 32 && sel < static_cast<int>(m_sources.names.size())) {
            // Flips one bit: selection 7 with row 1 becomes 7 ^ 2 = 5. GetCurSel gives -1 when no
            // row is selected, and rows from 32 on have no bit, so both are refused above.
            m_selection ^= 1u << sel;
            RedrawChannels(sel);
            ShowEstimate();
        }
        return TRUE;
    }
    return CSubsetDlgBase::OnCommand(wParam, lParam);
}

LRESULT CSaveSubsetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW: {
            const LRESULT r = CSubsetDlgBase::WindowProc(message, wParam, lParam);
            // Showing the window during a run keeps the old fields and view, because the running
            // tasks still use m_view.
            if (wParam && !m_queue.Running()) FillFromView();
            // Set again after the fill: a hidden window counts as not filled, so it does not react
            // to the frame.
            m_filled = wParam != 0 && m_view != nullptr;
            return r;
        }
        case kMsgTaskDone: TaskDone(); return 0;
        case kMsgRunEnded: RunEnded(); return 0;
        case kMsgRunFailed: RunFailed(); return 0;
        default: return CSubsetDlgBase::WindowProc(message, wParam, lParam);
    }
}
