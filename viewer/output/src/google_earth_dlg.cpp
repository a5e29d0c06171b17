// The KML export window.
#include "GoogleEarthDlg.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "HelpSystem.h"
#include "ResourceStrings.h"
#include "KmlExport.h"
#include "plat/files.h"
#include "plat/resources.h"
#include "plat/ui/messages.h"

namespace {

// The order of the pointers is the order of the strings in both language lists of
// GoogleEarthDlgTemplate.
struct Texts {
    const char *caption, *area, *x, *y, *width, *height, *fromFile, *fromWindow, *fromFrame, *overlay,
        *image, *frame, *degrade, *run, *help, *close;
};

// The four area fields are read-only: they change through SetArea, which keeps text and members
// alike. In a drop list the height, 120 here, includes the opened list.
DlgTemplate MakeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 250;
    d.cy = 150;
    d.items = {
        {-1, DlgCtl::GroupBox, t.area, 4, 2, 242, 62},
        {-1, DlgCtl::Static, t.x, 10, 16, 40, 8},
        {CGoogleEarthDlg::IDC_X, DlgCtl::Edit, "", 52, 14, 50, 12, ES_READONLY},
        {-1, DlgCtl::Static, t.y, 10, 32, 40, 8},
        {CGoogleEarthDlg::IDC_Y, DlgCtl::Edit, "", 52, 30, 50, 12, ES_READONLY},
        {-1, DlgCtl::Static, t.width, 108, 16, 48, 8},
        {CGoogleEarthDlg::IDC_WIDTH, DlgCtl::Edit, "", 158, 14, 50, 12, ES_READONLY},
        {-1, DlgCtl::Static, t.height, 108, 32, 48, 8},
        {CGoogleEarthDlg::IDC_HEIGHT, DlgCtl::Edit, "", 158, 30, 50, 12, ES_READONLY},
        {CGoogleEarthDlg::IDC_FROM_FILE, DlgCtl::Button, t.fromFile, 10, 46, 74, 14},
        {CGoogleEarthDlg::IDC_FROM_WINDOW, DlgCtl::Button, t.fromWindow, 88, 46, 74, 14},
        {CGoogleEarthDlg::IDC_FROM_FRAME, DlgCtl::Button, t.fromFrame, 166, 46, 74, 14},
        {-1, DlgCtl::GroupBox, t.overlay, 4, 68, 120, 58},
        {CGoogleEarthDlg::IDC_IMAGE, DlgCtl::RadioButton, t.image, 10, 82, 110, 12, WS_GROUP},
        {CGoogleEarthDlg::IDC_FRAME, DlgCtl::RadioButton, t.frame, 10, 98, 110, 12},
        {-1, DlgCtl::Static, t.degrade, 130, 72, 116, 8},
        {CGoogleEarthDlg::IDC_DEGRADE, DlgCtl::DropList, "", 130, 84, 80, 120},
        {CGoogleEarthDlg::IDC_RUN, DlgCtl::DefButton, t.run, 70, 132, 56, 14},
        {CGoogleEarthDlg::IDC_HELP_BUTTON, DlgCtl::Button, t.help, 130, 132, 56, 14},
        {CGoogleEarthDlg::IDC_CLOSE, DlgCtl::Button, t.close, 190, 132, 56, 14},
    };
    return d;
}

// The error_code form does not throw when the file is locked or its folder is gone; a missing file
// gives false.
bool RemoveFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::remove(path, ec);
}

}  // namespace

const DlgTemplate* GoogleEarthDlgTemplate(int language) {
    static const DlgTemplate english = MakeTemplate(
        {"Viewing in Google Earth", "Area", "X", "Y", "Width", "Height", "From file", "From window",
         "From frame", "Overlay", "Image", "Frame", "Degrade factor", "Run", "Help", "Close"});
    static const DlgTemplate russian = MakeTemplate(
        {"Просмотр в Google Earth", "Область", "X", "Y", "Ширина", "Высота", "Из файла", "Из окна",
         "Из рамки", "Наложение", "Изображение", "Рамка", "Огрубление", "Пуск", "Справка", "Закрыть"});
    if (language == 0) language = plat::UiLanguage();
    return language == plat::kLangRussian ? &russian : &english;
}

CGoogleEarthDlg::CGoogleEarthDlg(KmlDlgOwner& owner, CWnd* parent)
    : CDialog(GoogleEarthDlgTemplate(), parent), m_owner(owner) {}

BOOL CGoogleEarthDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_degrade.SubclassDlgItem(IDC_DEGRADE, this);
    m_degrade.ResetContent();
    // Ten entries, 1 x 1 to 512 x 512: the entry at index k stands for 2 to the power k, and
    // Request counts on that when it turns the index into a factor.
    for (int f = 1; f <= 512; f *= 2) {
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", f, f);
        m_degrade.AddString(text);
    }
    m_degrade.SetCurSel(0);
    // Help shows the viewer's page, which covers this window; without the page it is off.
    if (CWnd* help = GetDlgItem(IDC_HELP_BUTTON)) help->EnableWindow(plat::FileExists(HelpPage()));
    // This sets the mark on screen; Request reads m_image, which the clicks on the two buttons
    // change, so the two have to agree.
    CheckRadioButton(IDC_IMAGE, IDC_FRAME, IDC_IMAGE);
    return TRUE;
}

// The members hold the area that is exported, the fields only display it.
void CGoogleEarthDlg::SetArea(int x, int y, int width, int height) {
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    const struct {
        int id, value;
    } edits[] = {{IDC_X, x}, {IDC_Y, y}, {IDC_WIDTH, width}, {IDC_HEIGHT, height}};
    for (const auto& e : edits) {
        char text[24];
        std::snprintf(text, sizeof text, " %d", e.value);
        SetDlgItemText(e.id, text);
    }
}

void CGoogleEarthDlg::Show(bool show) {
    ShowWindow(show ? SW_SHOW : SW_HIDE);
    // Each showing starts again from the whole view image, so an area chosen earlier is dropped.
    if (show) SetArea(0, 0, m_owner.ViewImageWidth(), m_owner.ViewImageHeight());
}

KmlRunRequest CGoogleEarthDlg::Request() const {
    KmlRunRequest r;
    r.x = m_x;
    r.y = m_y;
    r.width = m_width;
    r.height = m_height;
    r.groundOverlay = m_image;
    const int index = m_degrade.GetCurSel();
    // GetCurSel gives -1 without a selection, which counts as index 0 and so as factor 1; index 3
    // gives 1 << 3 = 8.
    r.reduction = 1 << (index < 0 ? 0 : index);
    return r;
}

void CGoogleEarthDlg::Run() {
    const KmlRunRequest r = Request();
    KmlRunOwner& run = m_owner.RunOwner();
    // The path is noted before the run, so the bitmap is known for removal whatever the run
    // returns. RunKmlExport takes its name from KmlFilesOf too, so both mean the same file.
    // Without a ground overlay no bitmap is made.
    if (r.groundOverlay) m_quicklook = KmlFilesOf(run.FileName()).bitmap;
    m_last = RunKmlExport(run, r);
}

std::string CGoogleEarthDlg::HelpPage() {
    return HelpPagePath(help::kViewer, GetResourceString(387).GetString());
}

// Clearing the path makes a second call do nothing, whether or not the removal succeeded.
void CGoogleEarthDlg::DeleteQuicklook() {
    if (!m_quicklook.empty()) RemoveFile(m_quicklook);
    m_quicklook.clear();
}

// The bitmap is removed on closing, while the KML stays. The window is only hidden, so Show can
// bring it back.
void CGoogleEarthDlg::OnCancel() {
    DeleteQuicklook();
    if (m_pParentWnd) m_pParentWnd->SendMessage(kClosedMessage, 16, 0);
    ShowWindow(SW_HIDE);
}

BOOL CGoogleEarthDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Other notifications, such as a selection in the drop list, go to the base; Request asks the
    // list for its selection when needed.
    if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
    int x = 0, y = 0, w = 0, h = 0;
    switch (LOWORD(wParam)) {
    case IDC_RUN:
        Run();
        return TRUE;
    case IDC_CLOSE:
        OnCancel();
        return TRUE;
    case IDC_HELP_BUTTON:
        ShowHelpPage(HelpPage());
        return TRUE;
    case IDC_FROM_FILE:
        SetArea(0, 0, m_owner.FrameImageWidth(), m_owner.FrameImageHeight());
        return TRUE;
    case IDC_FROM_WINDOW:
        m_owner.WindowArea(x, y, w, h);
        SetArea(x, y, w, h);
        return TRUE;
    case IDC_FROM_FRAME: {
        int l = 0, t = 0, r = 0, b = 0;
        // The right and bottom pixels belong to the frame, hence the + 1: l = 10 and r = 19 make a
        // width of 10. Without a frame the whole image is taken, as for IDC_FROM_FILE.
        if (m_owner.SelectionFrame(l, t, r, b)) SetArea(l, t, r - l + 1, b - t + 1);
        else SetArea(0, 0, m_owner.FrameImageWidth(), m_owner.FrameImageHeight());
        return TRUE;
    }
    case IDC_IMAGE:
        m_image = true;
        return TRUE;
    case IDC_FRAME:
        m_image = false;
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}
