// The "Save subset" window and its queue of save tasks.
#include "SaveSubsetDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "RecentFiles.h"
#include "ShapeVirtual.h"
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

constexpr int kRegionEdits[] = {D::IDC_X, D::IDC_Y, D::IDC_WIDTH, D::IDC_HEIGHT};
constexpr int kSpinBuddies[] = {D::IDC_X, D::IDC_Y, D::IDC_WIDTH, D::IDC_HEIGHT, D::IDC_SAMPLING};
constexpr int kFrameButtons[] = {D::IDC_UP,   D::IDC_RIGHT,      D::IDC_LEFT,
                                 D::IDC_DOWN, D::IDC_FULL_WIDTH, D::IDC_FULL_HEIGHT};
using subset_dlg::Text;

struct Texts {
    const char *caption, *subset, *width, *height, *sampling, *up, *right, *left, *down,
        *fullWidth, *fullHeight, *channels, *all, *size, *tasks, *apply, *close;
};

DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 328;
    d.cy = 218;
    d.items = {
        {D::IDC_SUBSET, DlgCtl::CheckBox, t.subset, 6, 4, 100, 12},
        {-1, DlgCtl::Static, "X", 6, 22, 44, 10},
        {D::IDC_X, DlgCtl::Edit, "0", 52, 20, 62, 13, ES_NUMBER},
        {-1, DlgCtl::Static, "Y", 6, 38, 44, 10},
        {D::IDC_Y, DlgCtl::Edit, "0", 52, 36, 62, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.width, 6, 54, 44, 10},
        {D::IDC_WIDTH, DlgCtl::Edit, "1", 52, 52, 62, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.height, 6, 70, 44, 10},
        {D::IDC_HEIGHT, DlgCtl::Edit, "1", 52, 68, 62, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.sampling, 6, 90, 44, 10},
        {D::IDC_SAMPLING, DlgCtl::Edit, "1", 52, 88, 62, 13, ES_NUMBER},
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
    };
    return d;
}

}  // namespace

const DlgTemplate* SaveSubsetTemplate(int language) {
    static const DlgTemplate english = MakeTemplate(
        {"Save subset", "Subset", "Width", "Height", "Sampling", "Up", "Right", "Left", "Down",
         "Full width", "Full height", "Channels", "All", "File size (kB) : ", "Tasks", "Apply",
         "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Сохранение фрагмента", "Фрагмент", "Ширина", "Высота", "Шаг", "Вверх", "Вправо",
         "Влево", "Вниз", "Вся ширина", "Вся высота", "Каналы", "Все", "Размер файла (кБ) : ",
         "Задания", "Применить", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

CSaveSubsetDlg::CSaveSubsetDlg(CViewRect* window, CWnd* parent)
    : CDialog(SaveSubsetTemplate(), parent),
      m_window(window),
      m_queue([this](const SubsetTask& task, const std::atomic<bool>&) { Write(task); }) {
    m_queue.onDone = [this](const SubsetTask&) { PostMessage(kMsgTaskDone); };
    m_queue.onError = [this](const std::string& text) {
        {
            std::lock_guard<std::mutex> lock(m_failureLock);
            m_failure = text;
        }
        PostMessage(kMsgRunFailed);
    };
    m_queue.onIdle = [this] {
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
        m_queue.RequestStop();
        m_meter.Stop(1);
        while (m_queue.Running()) plat::ui::ProcessEvents(10);
    }
    if (m_window && GetSafeHwnd() && m_window->GetSafeHwnd())
        m_window->DeleteShapeFrameOwner(GetSafeHwnd());
}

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
    m_updating = true;
    if (m_window) m_window->AddShapeFrameOwner(GetSafeHwnd());
    GetWindowText(m_caption);
    m_channels.SubclassDlgItem(IDC_CHANNELS, this);
    m_tasks.SubclassDlgItem(IDC_TASKS, this);
    m_bar.SubclassDlgItem(IDC_PROGRESS, this);
    m_spins = subset_dlg::CreateRegionSpins(*this, IDC_SPIN_FIRST, kSpinBuddies);
    SetDlgItemText(IDC_SAMPLING, "1");
    m_meter.Create(&m_bar, GetDlgItem(IDC_PROGRESS_TEXT));
    m_meter.SetText("");
    CheckDlgButton(IDC_SUBSET, BST_CHECKED);
    plat::ui::SendShowMessages(this);
    m_updating = false;
    return TRUE;
}

int CSaveSubsetDlg::Field(int id) const {
    return subset_dlg::Field(*this, id);
}

void CSaveSubsetDlg::SetField(int id, int value) {
    subset_dlg::SetField(*this, id, value);
}

bool CSaveSubsetDlg::FrameShown() const { return m_window && m_window->IsShapeFrameVisible(); }
bool CSaveSubsetDlg::Ticked() const { return IsDlgButtonChecked(IDC_SUBSET) == BST_CHECKED; }

void CSaveSubsetDlg::Init() {
    SetWindowText((std::string(m_caption.GetString()) + " ( " +
                   (m_window ? m_window->GetActiveTitle().GetString() : "") + " )")
                      .c_str());
    CViewVirtual* view = nullptr;
    if (m_window) m_window->SendMessage(1530, 1, reinterpret_cast<LPARAM>(&view));
    if (!view) {
        OnCancel();
        return;
    }
    m_view = view;
    m_updating = true;
    m_display = {std::max(view->GetOffsetStep(), 1), view->GetSubsetBegX(), view->GetSubsetBegY(),
                 view->ImageWidth(), view->ImageHeight()};
    std::vector<SubsetChannel> channels;
    const int count = view->GetNumChannel();
    for (int k = 0; k < count; ++k) {
        char name[1024] = {}, path[1024] = {};
        view->GetChannelName(name, 1023, k);
        view->GetChannelPathName(path, 1023, k);
        channels.push_back({name, path, view->GetChannelPixelType(k)});
    }
    m_sources = GroupSubsetSources(channels);
    const std::size_t n = m_sources.names.size();
    m_selection = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
    RedrawChannels(0);
    m_updating = false;
    m_shown = true;
    ApplySubset();
}

void CSaveSubsetDlg::RedrawChannels(int select) {
    m_channels.ResetContent();
    for (std::size_t k = 0; k < m_sources.names.size(); ++k)
        m_channels.AddString(
            subset_dlg::Marked(k < 32 && (m_selection >> k & 1u), m_sources.names[k]).c_str());
    m_channels.SetCurSel(select);
}

void CSaveSubsetDlg::ShowFields(const SubsetFields& f, bool sampling) {
    const bool was = m_updating;
    m_updating = true;
    const SubsetRange* in[] = {&f.rx, &f.ry, &f.rw, &f.rh, &f.rstep};
    subset_dlg::FieldRange r[5];
    for (int k = 0; k < 5; ++k) r[k] = {in[k]->lo, in[k]->hi};
    const int v[] = {f.x, f.y, f.width, f.height};
    subset_dlg::ShowRegionFields(*this, m_spins, kRegionEdits, v, r, sampling);
    m_updating = was;
}

void CSaveSubsetDlg::ApplySubset() {
    const bool on = Ticked();
    m_updating = true;
    for (int id : kRegionEdits)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    for (int id : kFrameButtons)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    if (on && !FrameShown()) {
        m_updating = false;
        if (m_window) m_window->ShowShapeFrame(1);  // the frame then reports itself
        return;
    }
    if (on) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        ShowFields(SubsetFieldsFromFrame(m_display, r.left, r.top, r.right, r.bottom), true);
    } else {
        ShowFields(SubsetFieldsWhole(m_display), true);
    }
    m_updating = false;
    ShowSize();
}

void CSaveSubsetDlg::FrameChanged() {
    if (!m_shown || !Ticked()) return;
    if (!FrameShown()) {
        CheckDlgButton(IDC_SUBSET, BST_UNCHECKED);
        ApplySubset();
    } else if (!m_frameMoved) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        ShowFields(SubsetFieldsFromFrame(m_display, r.left, r.top, r.right, r.bottom), false);
        ShowSize();
    }
    m_frameMoved = false;
}

void CSaveSubsetDlg::RegionTyped(int id) {
    if (!m_shown || m_updating || !FrameShown() || !Ticked()) return;
    RECT r{};
    m_window->GetShapeFrameRect(&r);
    const int value = Field(id);
    const int field = static_cast<int>(
        std::find(std::begin(kRegionEdits), std::end(kRegionEdits), id) - kRegionEdits);
    if (field == 4) return;
    RECT to =
        subset_dlg::FrameForField(field, value, r, m_display.step, m_display.ox, m_display.oy);
    if (to.left == r.left && to.top == r.top && to.right == r.right && to.bottom == r.bottom) return;
    m_frameMoved = true;
    m_window->SetShapeFrameRect(&to);
}

void CSaveSubsetDlg::Shift(int id) {
    switch (id) {
        case IDC_LEFT: SetField(IDC_X, Field(IDC_X) - Field(IDC_WIDTH)); break;
        case IDC_RIGHT: SetField(IDC_X, Field(IDC_X) + Field(IDC_WIDTH)); break;
        case IDC_UP: SetField(IDC_Y, Field(IDC_Y) - Field(IDC_HEIGHT)); break;
        case IDC_DOWN: SetField(IDC_Y, Field(IDC_Y) + Field(IDC_HEIGHT)); break;
        default: break;
    }
}

void CSaveSubsetDlg::Full(bool width) {
    m_frameMoved = true;
    const int s = m_display.step;
    if (width) {
        SetField(IDC_X, m_display.ox);
        m_spins[2]->SetRange32(1, std::max(1, s * m_display.width));
        SetField(IDC_WIDTH, s * m_display.width);
    } else {
        SetField(IDC_Y, m_display.oy);
        m_spins[3]->SetRange32(1, std::max(1, s * m_display.height));
        SetField(IDC_HEIGHT, s * m_display.height);
    }
}

void CSaveSubsetDlg::ShowSize() {
    if (m_updating || !m_shown) return;
    int64_t bytes = 0;
    for (std::size_t k = 0; k < m_sources.pixelBytes.size() && k < 32; ++k)
        if (m_selection >> k & 1u) bytes += m_sources.pixelBytes[k];
    const int64_t kb = SubsetSizeKB(bytes, Field(IDC_WIDTH), Field(IDC_HEIGHT), Field(IDC_SAMPLING));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(kb));
    SetDlgItemText(IDC_SIZE, buf);
}

void CSaveSubsetDlg::Tell(const std::string& text) {
    ::MessageBox(GetSafeHwnd(), text.c_str(), Text(kStrViewer).c_str(), MB_OK);
}

SubsetCallbacks CSaveSubsetDlg::Callbacks() {
    SubsetCallbacks cb;
    cb.channelView = [this](int channel) -> std::optional<SubsetChannelView> {
        CViewVirtual* v = m_view ? m_view->GetChannelView(channel) : nullptr;
        if (!v) return std::nullopt;
        const char* name = v->GetFileFormatName();
        const char* ext = v->GetFileFormatExt();
        return SubsetChannelView{name ? name : "", ext ? ext : "", std::max(v->GetOffsetStep(), 1),
                                 v->GetSubsetBegX(), v->GetSubsetBegY()};
    };
    cb.askPath = [this](const SubsetPrompt& p) -> std::optional<std::string> {
        const std::string key = "Subset\\" + p.formatName;
        const std::string folder = GetLastDir(key.c_str());
        CFileDialog dlg(FALSE, p.defaultExt.c_str(), nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                        (p.filter + "|").c_str(), this);
        dlg.m_ofn.lpstrInitialDir = folder.c_str();
        if (dlg.DoModal() != IDOK) return std::nullopt;
        const std::string path = dlg.GetPathName().GetString();
        SetLastDir(OutputFolderOf(path).c_str(), key.c_str());
        return path;
    };
    cb.tell = [this](const std::string& text) { Tell(text); };
    return cb;
}

void CSaveSubsetDlg::OnOK() {
    const bool working = m_queue.Running();
    if (!working && m_window && !m_window->IsViewerFree()) return;
    if (!m_view) return;
    if (!working && (!m_window || m_window->GetActiveView() != m_view)) {
        Init();  // the view shown when the window was filled is gone: read the new one
        return;
    }
    SubsetFields fields;
    fields.x = Field(IDC_X);
    fields.y = Field(IDC_Y);
    fields.width = Field(IDC_WIDTH);
    fields.height = Field(IDC_HEIGHT);
    const SubsetPlanResult plan =
        PlanSubsetApply(m_sources, m_selection, fields, Field(IDC_SAMPLING), m_display, Callbacks());
    if (plan.abandoned || plan.tasks.empty()) return;
    if (CWnd* close = GetDlgItem(IDCANCEL)) close->SetWindowText(Text(kStrStop).c_str());
    const int first = m_tasks.GetCount();
    for (const SubsetTask& t : plan.tasks) m_tasks.AddString(OutputFileNameOf(t.path).c_str());
    m_tasks.SetCurSel(first);
    if (!m_queue.Running()) m_meter.Stop(0);  // a stop asked of the last run is over
    m_queue.Append(plan.tasks);
}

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
    m_shown = false;
    EndDialog(IDCANCEL);
}

void CSaveSubsetDlg::TaskDone() {
    if (m_tasks.GetCount() > 0) m_tasks.DeleteString(0);
    if (m_tasks.GetCount() > 0) m_tasks.SetCurSel(0);
}

void CSaveSubsetDlg::RunEnded() {
    if (m_queue.Running()) return;  // an Apply started the next run meanwhile
    m_tasks.ResetContent();
    m_bar.SetPos(0);
    SetDlgItemText(IDC_PROGRESS_TEXT, "");
    if (CWnd* close = GetDlgItem(IDCANCEL)) close->SetWindowText(Text(kStrClose).c_str());
}

void CSaveSubsetDlg::RunFailed() {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(m_failureLock);
        text.swap(m_failure);
    }
    ::MessageBox(GetSafeHwnd(), text.c_str(), "Error !", MB_OK | MB_SYSTEMMODAL);
}

BOOL CSaveSubsetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_SUBSET: ApplySubset(); return TRUE;
            case IDC_ALL: {
                const std::size_t n = m_sources.names.size();
                m_selection = n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
                RedrawChannels(0);
                ShowSize();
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
    } else if (code == EN_CHANGE && (id == IDC_X || id == IDC_Y || id == IDC_WIDTH ||
                                     id == IDC_HEIGHT || id == IDC_SAMPLING)) {
        if (id == IDC_SAMPLING)
            ShowSize();
        else
            RegionTyped(id);
        return TRUE;
    } else if (code == EN_KILLFOCUS &&
               (id == IDC_X || id == IDC_Y || id == IDC_WIDTH || id == IDC_HEIGHT)) {
        FrameChanged();
        return TRUE;
    } else if (code == LBN_DBLCLK && id == IDC_CHANNELS) {
        const int sel = m_channels.GetCurSel();
        if (sel >= 0 && sel < 32 && sel < static_cast<int>(m_sources.names.size())) {
            m_selection ^= 1u << sel;
            RedrawChannels(sel);
            ShowSize();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CSaveSubsetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SHOWWINDOW: {
            const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
            if (wParam && !m_queue.Running()) Init();
            m_shown = wParam != 0 && m_view != nullptr;
            return r;
        }
        case shapemsg::kChanged:
            if (lParam == shapemsg::kChangedShape) FrameChanged();
            return 0;
        case kMsgTaskDone: TaskDone(); return 0;
        case kMsgRunEnded: RunEnded(); return 0;
        case kMsgRunFailed: RunFailed(); return 0;
        default: return CDialog::WindowProc(message, wParam, lParam);
    }
}
