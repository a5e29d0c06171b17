// The "Load" window: a region of the active view into new viewer frames.
#include "LoadSubsetDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "SubsetDlgFields.h"
#include "SpinButtonCtrl32.h"
#include "ViewRect.h"
#include "ViewVirtual.h"
#include "ViewerEntry.h"
#include "plat/resources.h"
#include "plat/settings.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"
#include "plat/ui/showevents.h"

namespace {

using D = CLoadSubsetDlg;

constexpr int kStrRegisterWriteError = 211;
constexpr int kStrViewer = 1800;
constexpr int kStrCreationError = 1816;
// These ids, kColourNames and m_colour share one index: red 0, green 1, blue 2. The names are also
// the value names in the settings, so changing one loses the stored selection.
constexpr int kColourLists[] = {D::IDC_RED, D::IDC_GREEN, D::IDC_BLUE};
const char* const kColourNames[] = {"Red", "Green", "Blue"};
using subset_dlg::Text;
constexpr SubsetRegionIds kRegionIds = RegionIdsOf<D>();

struct Texts {
    const char *caption, *subset, *width, *height, *sampling, *sizes, *channels, *all, *red,
        *green, *blue, *apply, *close;
};

// The region controls come from the shared RegionTemplate; the controls of this window are
// appended after them.
DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d =
        subset_dlg::RegionTemplate(266, 178, kRegionIds, {t.caption, t.subset, t.width, t.height, t.sampling}, 66);
    d.items.insert(d.items.end(), {
        {-1, DlgCtl::Static, t.sizes, 6, 112, 84, 10},
        {D::IDC_SIZE, DlgCtl::Static, "0", 92, 112, 30, 10},
        {D::IDC_CHANNELS, DlgCtl::CheckBox, t.channels, 126, 4, 136, 12},
        {D::IDC_LIST, DlgCtl::ListBox, "", 126, 18, 100, 70},
        {D::IDC_ALL, DlgCtl::Button, t.all, 230, 18, 32, 14},
        {D::IDC_RGB, DlgCtl::CheckBox, "RGB", 126, 92, 60, 12},
        {-1, DlgCtl::Static, t.red, 126, 110, 44, 10},
        {D::IDC_RED, DlgCtl::DropList, "", 172, 108, 90, 60},
        {-1, DlgCtl::Static, t.green, 126, 126, 44, 10},
        {D::IDC_GREEN, DlgCtl::DropList, "", 172, 124, 90, 60},
        {-1, DlgCtl::Static, t.blue, 126, 142, 44, 10},
        {D::IDC_BLUE, DlgCtl::DropList, "", 172, 140, 90, 60},
        {IDOK, DlgCtl::DefButton, t.apply, 150, 160, 54, 14},
        {IDCANCEL, DlgCtl::Button, t.close, 208, 160, 54, 14},
    });
    return d;
}

}  // namespace

const DlgTemplate* LoadSubsetTemplate(int language) {
    static const DlgTemplate english =
        MakeTemplate({"Load", "Subset", "Width", "Height", "Sampling", "File sizes (kB) : ",
                      "Channels (separated)", "All", "Red", "Green", "Blue", "Apply", "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Загрузка", "Фрагмент", "Ширина", "Высота", "Шаг", "Размер файлов (кБ) : ",
         "Каналы (раздельно)", "Все", "Красный", "Зелёный", "Синий", "Применить", "Закрыть"});
    return subset_dlg::TemplateByLanguage(language, english, russian);
}

std::string CLoadSubsetDlg::SettingsKey() { return std::string(AppRegKey) + "\\Viewer\\LoadSubset"; }

CLoadSubsetDlg::CLoadSubsetDlg(CViewRect* window, CWnd* parent)
    : CSubsetDlgBase(LoadSubsetTemplate(), parent, window, kRegionIds) {}

// The fields are not filled here but in WindowProc, when WM_SHOWWINDOW arrives. m_updating holds
// back ShowEstimate until the controls are attached.
BOOL CLoadSubsetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_updating = true;
    InitRegionControls();
    m_list.SubclassDlgItem(IDC_LIST, this);
    for (int k = 0; k < 3; ++k) m_colour[k].SubclassDlgItem(kColourLists[k], this);
    plat::ui::SendShowMessages(this);
    m_updating = false;
    return TRUE;
}

void CLoadSubsetDlg::ReadView(CViewVirtual* view) {
    m_step = std::max(view->GetOffsetStep(), 1);
    m_x0 = view->GetSubsetBegX();
    m_y0 = view->GetSubsetBegY();
    m_width = view->ImageWidth();
    m_height = view->ImageHeight();
    std::vector<std::pair<std::string, std::string>> named;
    for (const ViewChannel& c : ChannelsOf(view)) named.emplace_back(c.name, c.path);
    const int count = static_cast<int>(named.size());
    m_channels = subset::ListChannels(named, &m_files);
    // m_viewChannel runs parallel to m_channels: entry i is the index in the view of listed
    // channel i. The break keeps it at one entry per listed channel even where two view channels
    // share name and path.
    m_viewChannel.clear();
    for (const subset::ListedChannel& c : m_channels)  // the first view channel of that name and path
        for (int k = 0; k < count; ++k)
            if (named[k].first == c.name && named[k].second == c.path) {
                m_viewChannel.push_back(k);
                break;
            }
    m_list.ResetContent();
    for (CComboBox& c : m_colour) c.ResetContent();
    for (const subset::ListedChannel& c : m_channels) {
        m_list.AddString(subset_dlg::Marked(true, c.name).c_str());
        for (CComboBox& colour : m_colour) colour.AddString(c.name.c_str());
    }
    const int n = static_cast<int>(m_channels.size());
    // The mask has one bit per listed channel, bit k for channel k. 0 asks for the default, which
    // the loop above shows as marked throughout.
    m_choice = subset::ChoiceMask(0, n);
    m_list.SetCurSel(0);
    plat::SettingsStore store = plat::SettingsStore::User();
    uint32_t stored = 0;
    if (store.GetDword(SettingsKey(), "ChoiseMask", stored) == plat::kOk) {
        // The stored mask may come from a view with other channels, so it is fitted to the n
        // channels listed now.
        m_choice = subset::ChoiceMask(stored, n);
        RedrawList();
    }
    for (int k = 0; k < 3; ++k) {
        uint32_t pos = 0;
        store.GetDword(SettingsKey(), kColourNames[k], pos);
        // A stored position past the end becomes the last channel: 7 with three channels gives 2.
        // Without channels n - 1 would be no valid bound, hence the test.
        if (n > 0) m_colour[k].SetCurSel(static_cast<int>(std::min<uint32_t>(pos, n - 1)));
    }
    uint32_t rgb = 0;
    store.GetDword(SettingsKey(), "RGB", rgb);
    ApplyMode(rgb != 0);
}

// The spelling "ChoiseMask" is the same in ReadView, and the two have to match. Once a write fails
// the rest are skipped, so a single message appears.
void CLoadSubsetDlg::WriteSettings() {
    plat::SettingsStore store = plat::SettingsStore::User();
    bool ok = store.CreateKey(SettingsKey()) == plat::kOk;
    ok = ok && store.SetDword(SettingsKey(), "RGB", IsDlgButtonChecked(IDC_RGB) == BST_CHECKED) == plat::kOk;
    ok = ok && store.SetDword(SettingsKey(), "ChoiseMask", m_choice) == plat::kOk;
    for (int k = 0; k < 3 && ok; ++k)
        ok = store.SetDword(SettingsKey(), kColourNames[k],
                            static_cast<uint32_t>(std::max(m_colour[k].GetCurSel(), 0))) == plat::kOk;
    if (!ok)
        ::MessageBox(GetSafeHwnd(), Text(kStrRegisterWriteError).c_str(), Text(kStrViewer).c_str(), MB_OK);
}

// The order x, y, width, height, sampling is shared by in, r and v; v stops at four because the
// region carries no sampling value, just a range for it.
void CLoadSubsetDlg::ShowFileRegion(const subset::FileRegion& region, const subset::FieldRanges& ranges,
                                    bool sampling) {
    const subset::Range* in[] = {&ranges.x, &ranges.y, &ranges.width, &ranges.height,
                                 &ranges.sampling};
    Range r[5];
    for (int k = 0; k < 5; ++k) r[k] = {in[k]->low, in[k]->high};
    const int v[] = {region.x, region.y, region.width, region.height};
    ShowRegion(v, r, sampling);
}

// Without a frame the region is the whole view in file pixels: 500 columns at step 4 cover 2000.
// With one, the frame is converted by the same step and origin.
void CLoadSubsetDlg::ShowFrameRegion(const RECT* frame, bool sampling) {
    if (frame)
        ShowFileRegion(subset::RegionOfRect(*frame, m_step, m_x0, m_y0),
                       subset::RegionRanges(m_step, m_x0, m_y0, m_width, m_height, frame), sampling);
    else
        ShowFileRegion({m_x0, m_y0, m_width * m_step, m_height * m_step},
                       subset::RegionRanges(m_step, m_x0, m_y0, m_width, m_height, nullptr), sampling);
}

void CLoadSubsetDlg::FrameGrid(int& step, int& x0, int& y0) const {
    step = m_step;
    x0 = m_x0;
    y0 = m_y0;
}

// The two check boxes work as a pair: both are written each time, so a click on the ticked one
// leaves it ticked.
void CLoadSubsetDlg::ApplyMode(bool rgb) {
    CheckDlgButton(IDC_RGB, rgb ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CHANNELS, rgb ? BST_UNCHECKED : BST_CHECKED);
    m_list.EnableWindow(!rgb);
    if (CWnd* all = GetDlgItem(IDC_ALL)) all->EnableWindow(!rgb);
    for (CComboBox& c : m_colour) c.EnableWindow(rgb);
    ShowEstimate();
}

// The marks are part of the text, so a changed mark means new strings; emptying the list drops the
// selection, which is therefore kept and set again.
void CLoadSubsetDlg::RedrawList() {
    const int sel = m_list.GetCurSel();
    m_list.ResetContent();
    for (std::size_t k = 0; k < m_channels.size(); ++k)
        m_list.AddString(subset_dlg::Marked(m_choice >> k & 1u, m_channels[k].name).c_str());
    m_list.SetCurSel(sel);
}

void CLoadSubsetDlg::ShowEstimate() {
    if (m_updating || !m_filled) return;
    const bool rgb = IsDlgButtonChecked(IDC_RGB) == BST_CHECKED;
    int chosen = 0;
    for (std::size_t k = 0; k < m_channels.size(); ++k) chosen += (m_choice >> k) & 1u;
    const uint64_t kb = subset::SizeEstimateKB(Field(IDC_WIDTH), Field(IDC_HEIGHT),
                                               std::max(Field(IDC_SAMPLING), 1), rgb, chosen);
    ShowKilobytes(IDC_SIZE, static_cast<int64_t>(kb));
}

// In view pixels, with the last row and column inside: a view of 500 x 400 gives 0, 0, 499, 399.
// RegionOptionsOf turns it into file pixels.
RECT CLoadSubsetDlg::Region() const {
    RECT r{0, 0, m_width - 1, m_height - 1};
    if (Ticked() && m_window) m_window->GetShapeFrameRect(&r);
    return r;
}

// Takes a list index, -1 for no selection included, and gives null when the index or the view is
// not there, so callers test the result.
CViewVirtual* CLoadSubsetDlg::ChannelView(int listed) const {
    if (!m_view || listed < 0 || listed >= static_cast<int>(m_viewChannel.size())) return nullptr;
    return m_view->GetChannelView(m_viewChannel[listed]);
}

// Starts from the channel's own options and replaces the region. The step and origin are the
// channel's, not the ones ReadView stored.
CreateViewStruct CLoadSubsetDlg::RegionOptionsOf(CViewVirtual* channel, int listed, const RECT& r) const {
    const int d = std::max(channel->GetOffsetStep(), 1);
    CreateViewStruct o = subset::RegionOptions(
        *channel->GetCreateOptions(),
        subset::RegionOfRect(r, d, channel->GetSubsetBegX(), channel->GetSubsetBegY()), 1);
    // The channels of the same file listed before this one: a view that knows its bands
    // tells which band this channel is.
    int before = 0;
    // With files A, A, B, A the fourth channel has before = 2. If ViewProc returns 0, aiBand[0]
    // stays as it was.
    for (int k = 0; k < listed; ++k) before += m_channels[k].file == m_channels[listed].file;
    int band = 0;
    if (channel->ViewProc(23, &band, before)) o.aiBand[0] = band;
    return o;
}

void CLoadSubsetDlg::TellCreationError() {
    ::MessageBox(GetSafeHwnd(), Text(kStrCreationError).c_str(), Text(kStrViewer).c_str(), MB_OK);
}

void CLoadSubsetDlg::LoadColour(const RECT& r) {
    int listed[3];
    CViewVirtual* channels[3];
    // Selections and channel views are checked before anything is created, so the early returns
    // leave nothing to delete.
    for (int k = 0; k < 3; ++k) {
        listed[k] = m_colour[k].GetCurSel();
        if (listed[k] < 0) return;
    }
    for (int k = 0; k < 3; ++k)
        if (!(channels[k] = ChannelView(listed[k]))) return;
    CreateViewStruct options[3];
    int smallest = 0;
    for (int k = 0; k < 3; ++k) {
        options[k] = RegionOptionsOf(channels[k], listed[k], r);
        // Each channel may have a step of its own; the smallest of them, raised to at least 1, is
        // the common reference handed to ColourSamplingStep.
        const int own = channels[k]->GetCreateOptions()->iStep;
        smallest = k == 0 ? own : std::min(smallest, own);
    }
    smallest = std::max(smallest, 1);
    const int sampling = std::max(Field(IDC_SAMPLING), 1);
    CViewVirtual* made[3] = {nullptr, nullptr, nullptr};
    for (int k = 0; k < 3; ++k) {
        options[k].iStep = subset::ColourSamplingStep(channels[k]->GetOffsetStep(), sampling, smallest);
        made[k] = CreateView(channels[k]->GetFileName(1), &options[k]);
    }
    CViewVirtual* colour = nullptr;
    if (made[0] && made[1] && made[2]) colour = CreateTrueColorView(made[0], made[1], made[2]);
    if (colour) {
        if (CFrameViewer* viewer = ViewerCreate(nullptr, 1)) {
            // After LoadLayer the view is left to the viewer and not deleted here; on the failing
            // paths below, what was made is deleted.
            viewer->LoadLayer(colour, 0);
            return;
        }
        delete colour;  // it owns the three
    } else {
        // delete on null does nothing, so the entries that were never made need no test.
        for (CViewVirtual* v : made) delete v;
    }
    TellCreationError();
}

// Opens one viewer per marked channel. The first failure ends the loop; the viewers opened before
// it stay.
void CLoadSubsetDlg::LoadChannels(const RECT& r) {
    const int sampling = std::max(Field(IDC_SAMPLING), 1);
    for (std::size_t k = 0; k < m_channels.size(); ++k) {
        if (!(m_choice >> k & 1u)) continue;
        CViewVirtual* channel = ChannelView(static_cast<int>(k));
        if (!channel) return;
        CreateViewStruct options = RegionOptionsOf(channel, static_cast<int>(k), r);
        options.iStep = sampling;
        CViewVirtual* made = CreateView(channel->GetFileName(1), &options);
        // No viewer is created for a view that failed, so no empty window appears.
        CFrameViewer* viewer = made ? ViewerCreate(nullptr, 1) : nullptr;
        if (!viewer) {
            delete made;
            TellCreationError();
            return;
        }
        viewer->LoadLayer(made, 0);
    }
}

// Loads and keeps the window open. When the active view has changed, the press only refills the
// fields, and another one is needed to load.
void CLoadSubsetDlg::OnOK() {
    if (!m_view || !m_filled) return;
    if (!m_window || m_window->GetActiveView() != m_view) {
        FillFromView();  // the view shown when the window was filled is gone: read the new one
        return;
    }
    const RECT r = Region();
    if (IsDlgButtonChecked(IDC_RGB) == BST_CHECKED)
        LoadColour(r);
    else
        LoadChannels(r);
}

void CLoadSubsetDlg::OnCancel() {
    if (m_pParentWnd) m_pParentWnd->SendMessage(kClosedMessage, kClosedCode, 0);
    m_filled = false;
    // The settings are read from the controls, so they are saved before EndDialog.
    WriteSettings();
    EndDialog(IDCANCEL);
}

BOOL CLoadSubsetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT code = HIWORD(wParam);
    const int id = LOWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
            case IDC_ALL:
                m_choice = subset::ChoiceMask(0, static_cast<int>(m_channels.size()));
                RedrawList();
                ShowEstimate();
                return TRUE;
            case IDC_CHANNELS:
            case IDC_RGB:
                ApplyMode(id == IDC_RGB);
                return TRUE;
            default:
                break;
        }
    } else if (code == LBN_DBLCLK && id == IDC_LIST) {
        const int sel = m_list.GetCurSel();
        // The mask has room for 32 channels, so a double click further down changes nothing. Row 1
        // turns the binary mask 101 into 111, and a second double click turns it back.
        if (sel >= 0 && sel < static_cast<int>(m_channels.size()) && sel < 32) {
            m_choice ^= 1u << sel;
            RedrawList();
            ShowEstimate();
        }
        return TRUE;
    }
    return CSubsetDlgBase::OnCommand(wParam, lParam);
}

// Showing the window fills it from the view and hiding it saves the settings. The base handles the
// message first, and its result is returned.
LRESULT CLoadSubsetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW) {
        const LRESULT r = CSubsetDlgBase::WindowProc(message, wParam, lParam);
        if (wParam)
            FillFromView();
        else
            WriteSettings();
        return r;
    }
    return CSubsetDlgBase::WindowProc(message, wParam, lParam);
}
