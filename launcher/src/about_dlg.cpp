/*
 * Describes two dialogs in code and fills them as they open: a box with the program's version and
 * picture, and a read-only window that lists input lines. The constructors only describe the
 * controls in m_tmpl; texts and the icon that depend on live controls are set in OnInitDialog,
 * after the base call. The lines come from one list shared by the whole process.
 */
#include "AboutDlg.h"

#include "ProgramPictures.h"
#include "Texts.h"
#include "plat/ui/controls.h"
#include "plat/ui/messages.h"

namespace {
constexpr char kVersion[] = "1.0";
constexpr char kBuild[] = "50";
constexpr int kAboutPictureSize = 48;
}  // namespace

std::string CAboutDlg::AboutText() {
    return std::string("Quorvane Darur") + Tr(", Version ", ", Версия ") + kVersion +
           Tr(", Build ", ", Сборка ") + kBuild;
}

CAboutDlg::CAboutDlg() {
    m_tmpl.caption = Tr("About Quorvane Darur software", "О программе Quorvane Darur");
    m_tmpl.cx = 252;
    m_tmpl.cy = 120;
    m_tmpl.fontName = "MS Shell Dlg";
    m_tmpl.items = {
        {kAboutPicture, DlgCtl::Frame, "", 14, 14, 33, 33, 0},
        {kAboutText, DlgCtl::Static, "", 58, 18, 184, 40, 0},
        {IDOK, DlgCtl::DefButton, Tr("Close", "Закрыть"), 186, 96, 56, 16, WS_TABSTOP},
    };
    SetTemplate(&m_tmpl);
}

BOOL CAboutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kAboutText, AboutText().c_str());
    if (auto* picture = static_cast<CStatic*>(GetDlgItem(kAboutPicture)))
        picture->SetIcon(ProgramPicture("about", false, kAboutPictureSize));
    return TRUE;
}

// The list is built on the first call, so code that runs during static initialisation can already
// add to it.
std::vector<std::string>& InputDataList() {
    static std::vector<std::string> list;
    return list;
}

ConInDlg::ConInDlg() {
    m_tmpl.caption = Tr("Input data", "Входные данные");
    m_tmpl.cx = 309;
    m_tmpl.cy = 177;
    m_tmpl.items = {
        {kInputDataText, DlgCtl::Edit, "", 7, 7, 295, 142, ES_MULTILINE | ES_READONLY | WS_VSCROLL},
        {IDCANCEL, DlgCtl::Button, Tr("Close", "Закрыть"), 252, 155, 50, 16, WS_TABSTOP},
    };
    SetTemplate(&m_tmpl);
}

BOOL ConInDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string text;
    for (const std::string& line : InputDataList()) text += line + "\r\n";
    SetDlgItemText(kInputDataText, text.c_str());
    return TRUE;
}

// Closing only hides the window, so its owner can show the same instance again with the text
// filled at initialisation.
void ConInDlg::OnCancel() { ShowWindow(SW_HIDE); }
