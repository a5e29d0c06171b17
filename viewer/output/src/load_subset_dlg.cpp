// The "Load" window: a region of the active view into new viewer frames.
#include "LoadSubsetDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "FrameViewer.h"
#include "GlobalSettings.h"
#include "ShapeVirtual.h"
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
constexpr int kRegionEdits[] = {D::IDC_X, D::IDC_Y, D::IDC_WIDTH, D::IDC_HEIGHT};
constexpr int kSpinBuddies[] = {D::IDC_X, D::IDC_Y, D::IDC_WIDTH, D::IDC_HEIGHT, D::IDC_SAMPLING};
constexpr int kColourLists[] = {D::IDC_RED, D::IDC_GREEN, D::IDC_BLUE};
const char* const kColourNames[] = {"Red", "Green", "Blue"};
using subset_dlg::Text;

struct Texts {
    const char *caption, *subset, *width, *height, *sampling, *sizes, *channels, *all, *red,
        *green, *blue, *apply, *close;
};

DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 266;
    d.cy = 178;
    d.items = {
        {D::IDC_SUBSET, DlgCtl::CheckBox, t.subset, 6, 4, 100, 12},
        {-1, DlgCtl::Static, "X", 6, 22, 44, 10},
        {D::IDC_X, DlgCtl::Edit, "0", 52, 20, 66, 13, ES_NUMBER},
        {-1, DlgCtl::Static, "Y", 6, 38, 44, 10},
        {D::IDC_Y, DlgCtl::Edit, "0", 52, 36, 66, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.width, 6, 54, 44, 10},
        {D::IDC_WIDTH, DlgCtl::Edit, "1", 52, 52, 66, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.height, 6, 70, 44, 10},
        {D::IDC_HEIGHT, DlgCtl::Edit, "1", 52, 68, 66, 13, ES_NUMBER},
        {-1, DlgCtl::Static, t.sampling, 6, 90, 44, 10},
        {D::IDC_SAMPLING, DlgCtl::Edit, "1", 52, 88, 66, 13, ES_NUMBER},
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
    };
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
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

std::string CLoadSubsetDlg::SettingsKey() { return std::string(AppRegKey) + "\\Viewer\\LoadSubset"; }

CLoadSubsetDlg::CLoadSubsetDlg(CViewRect* window, CWnd* parent)
    : CDialog(LoadSubsetTemplate(), parent), m_window(window) {}

CLoadSubsetDlg::~CLoadSubsetDlg() {
    if (m_window && GetSafeHwnd() && m_window->GetSafeHwnd())
        m_window->DeleteShapeFrameOwner(GetSafeHwnd());
}

BOOL CLoadSubsetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_updating = true;
    if (m_window) m_window->AddShapeFrameOwner(GetSafeHwnd());
    GetWindowText(m_caption);
    m_list.SubclassDlgItem(IDC_LIST, this);
    for (int k = 0; k < 3; ++k) m_colour[k].SubclassDlgItem(kColourLists[k], this);
    m_spins = subset_dlg::CreateRegionSpins(*this, IDC_SPIN_FIRST, kSpinBuddies);
    m_spins[4]->SetRange32(1, 1);
    SetDlgItemText(IDC_SAMPLING, "1");
    CheckDlgButton(IDC_SUBSET, BST_CHECKED);
    plat::ui::SendShowMessages(this);
    m_updating = false;
    return TRUE;
}

int CLoadSubsetDlg::Field(int id) const {
    return subset_dlg::Field(*this, id);
}

bool CLoadSubsetDlg::FrameShown() const { return m_window && m_window->IsShapeFrameVisible(); }

void CLoadSubsetDlg::Fill() {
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
    m_step = std::max(view->GetOffsetStep(), 1);
    m_x0 = view->GetSubsetBegX();
    m_y0 = view->GetSubsetBegY();
    m_width = view->ImageWidth();
    m_height = view->ImageHeight();
    std::vector<std::pair<std::string, std::string>> named;
    const int count = view->GetNumChannel();
    for (int k = 0; k < count; ++k) {
        char name[1024] = {}, path[1024] = {};
        view->GetChannelName(name, 1023, k);
        view->GetChannelPathName(path, 1023, k);
        named.emplace_back(name, path);
    }
    m_channels = subset::ListChannels(named, &m_files);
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
    m_choice = subset::ChoiceMask(0, n);
    m_list.SetCurSel(0);
    plat::SettingsStore store = plat::SettingsStore::User();
    uint32_t stored = 0;
    if (store.GetDword(SettingsKey(), "ChoiseMask", stored) == plat::kOk) {
        m_choice = subset::ChoiceMask(stored, n);
        RedrawList();
    }
    for (int k = 0; k < 3; ++k) {
        uint32_t pos = 0;
        store.GetDword(SettingsKey(), kColourNames[k], pos);
        if (n > 0) m_colour[k].SetCurSel(static_cast<int>(std::min<uint32_t>(pos, n - 1)));
    }
    uint32_t rgb = 0;
    store.GetDword(SettingsKey(), "RGB", rgb);
    ApplyMode(rgb != 0);
    m_updating = false;
    m_initialised = true;
    ApplySubset();
}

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

void CLoadSubsetDlg::ShowRegion(const subset::FileRegion& region, const subset::FieldRanges& ranges,
                                bool sampling) {
    const bool was = m_updating;
    m_updating = true;
    const subset::Range* in[] = {&ranges.x, &ranges.y, &ranges.width, &ranges.height,
                                 &ranges.sampling};
    subset_dlg::FieldRange r[5];
    for (int k = 0; k < 5; ++k) r[k] = {in[k]->low, in[k]->high};
    const int v[] = {region.x, region.y, region.width, region.height};
    subset_dlg::ShowRegionFields(*this, m_spins, kRegionEdits, v, r, sampling);
    m_updating = was;
}

void CLoadSubsetDlg::ApplySubset() {
    const bool on = IsDlgButtonChecked(IDC_SUBSET) == BST_CHECKED;
    for (int id : kRegionEdits)
        if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(on);
    if (on && !FrameShown()) {
        if (m_window) m_window->ShowShapeFrame(1);  // the frame then reports itself
        return;
    }
    if (on) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        ShowRegion(subset::RegionOfRect(r, m_step, m_x0, m_y0),
                   subset::RegionRanges(m_step, m_x0, m_y0, m_width, m_height, &r), true);
    } else {
        ShowRegion({m_x0, m_y0, m_width * m_step, m_height * m_step},
                   subset::RegionRanges(m_step, m_x0, m_y0, m_width, m_height, nullptr), true);
    }
    ShowEstimate();
}

void CLoadSubsetDlg::FrameChanged() {
    if (!m_initialised || IsDlgButtonChecked(IDC_SUBSET) != BST_CHECKED) return;
    if (!FrameShown()) {
        CheckDlgButton(IDC_SUBSET, BST_UNCHECKED);
        ApplySubset();
    } else if (!m_frameMoved) {
        RECT r{};
        m_window->GetShapeFrameRect(&r);
        ShowRegion(subset::RegionOfRect(r, m_step, m_x0, m_y0),
                   subset::RegionRanges(m_step, m_x0, m_y0, m_width, m_height, &r), false);
        ShowEstimate();
    }
    m_frameMoved = false;
}

void CLoadSubsetDlg::RegionTyped(int id) {
    if (m_updating || !m_initialised || !FrameShown() || IsDlgButtonChecked(IDC_SUBSET) != BST_CHECKED)
        return;
    RECT r{};
    m_window->GetShapeFrameRect(&r);
    const int value = Field(id);
    const int field = static_cast<int>(
        std::find(std::begin(kRegionEdits), std::end(kRegionEdits), id) - kRegionEdits);
    if (field == 4) return;
    RECT to = subset_dlg::FrameForField(field, value, r, m_step, m_x0, m_y0);
    if (to.left == r.left && to.top == r.top && to.right == r.right && to.bottom == r.bottom) return;
    m_frameMoved = true;
    m_window->SetShapeFrameRect(&to);
}

void CLoadSubsetDlg::ApplyMode(bool rgb) {
    CheckDlgButton(IDC_RGB, rgb ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CHANNELS, rgb ? BST_UNCHECKED : BST_CHECKED);
    m_list.EnableWindow(!rgb);
    if (CWnd* all = GetDlgItem(IDC_ALL)) all->EnableWindow(!rgb);
    for (CComboBox& c : m_colour) c.EnableWindow(rgb);
    ShowEstimate();
}

void CLoadSubsetDlg::RedrawList() {
    const int sel = m_list.GetCurSel();
    m_list.ResetContent();
    for (std::size_t k = 0; k < m_channels.size(); ++k)
        m_list.AddString(subset_dlg::Marked(m_choice >> k & 1u, m_channels[k].name).c_str());
    m_list.SetCurSel(sel);
}

void CLoadSubsetDlg::ShowEstimate() {
    if (m_updating || !m_initialised) return;
    const bool rgb = IsDlgButtonChecked(IDC_RGB) == BST_CHECKED;
    int chosen = 0;
    for (std::size_t k = 0; k < m_channels.size(); ++k) chosen += (m_choice >> k) & 1u;
    const uint64_t kb = subset::SizeEstimateKB(Field(IDC_WIDTH), Field(IDC_HEIGHT),
                                               std::max(Field(IDC_SAMPLING), 1), rgb, chosen);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", static_cast<unsigned>(kb));
    SetDlgItemText(IDC_SIZE, buf);
}

RECT CLoadSubsetDlg::Region() const {
    RECT r{0, 0, m_width - 1, m_height - 1};
    if (IsDlgButtonChecked(IDC_SUBSET) == BST_CHECKED && m_window) m_window->GetShapeFrameRect(&r);
    return r;
}

CViewVirtual* CLoadSubsetDlg::ChannelView(int listed) const {
    if (!m_view || listed < 0 || listed >= static_cast<int>(m_viewChannel.size())) return nullptr;
    return m_view->GetChannelView(m_viewChannel[listed]);
}

CreateViewStruct CLoadSubsetDlg::RegionOptionsOf(CViewVirtual* channel, int listed, const RECT& r) const {
    const int d = std::max(channel->GetOffsetStep(), 1);
    CreateViewStruct o = subset::RegionOptions(
        *channel->GetCreateOptions(),
        subset::RegionOfRect(r, d, channel->GetSubsetBegX(), channel->GetSubsetBegY()), 1);
    // The channels of the same file listed before this one: a view that knows its bands
    // tells which band this channel is.
    int before = 0;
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
            viewer->LoadLayer(colour, 0);
            return;
        }
        delete colour;  // it owns the three
    } else {
        for (CViewVirtual* v : made) delete v;
    }
    TellCreationError();
}

void CLoadSubsetDlg::LoadChannels(const RECT& r) {
    const int sampling = std::max(Field(IDC_SAMPLING), 1);
    for (std::size_t k = 0; k < m_channels.size(); ++k) {
        if (!(m_choice >> k & 1u)) continue;
        CViewVirtual* channel = ChannelView(static_cast<int>(k));
        if (!channel) return;
        CreateViewStruct options = RegionOptionsOf(channel, static_cast<int>(k), r);
        options.iStep = sampling;
        CViewVirtual* made = CreateView(channel->GetFileName(1), &options);
        CFrameViewer* viewer = made ? ViewerCreate(nullptr, 1) : nullptr;
        if (!viewer) {
            delete made;
            TellCreationError();
            return;
        }
        viewer->LoadLayer(made, 0);
    }
}

void CLoadSubsetDlg::OnOK() {
    if (!m_view || !m_initialised) return;
    if (!m_window || m_window->GetActiveView() != m_view) {
        Fill();  // the view shown when the window was filled is gone: read the new one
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
    m_initialised = false;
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
            case IDC_SUBSET:
                ApplySubset();
                return TRUE;
            default:
                break;
        }
    } else if (code == EN_CHANGE && id >= IDC_X && id <= IDC_SAMPLING) {
        if (id == IDC_SAMPLING)
            ShowEstimate();
        else
            RegionTyped(id);
        return TRUE;
    } else if (code == EN_KILLFOCUS && id >= IDC_X && id <= IDC_HEIGHT) {
        FrameChanged();
        return TRUE;
    } else if (code == LBN_DBLCLK && id == IDC_LIST) {
        const int sel = m_list.GetCurSel();
        if (sel >= 0 && sel < static_cast<int>(m_channels.size()) && sel < 32) {
            m_choice ^= 1u << sel;
            RedrawList();
            ShowEstimate();
        }
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CLoadSubsetDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SHOWWINDOW) {
        const LRESULT r = CDialog::WindowProc(message, wParam, lParam);
        if (wParam)
            Fill();
        else
            WriteSettings();
        return r;
    }
    if (message == shapemsg::kChanged) {
        if (lParam == shapemsg::kChangedShape) FrameChanged();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
