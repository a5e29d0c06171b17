// COpenFileDlg: relief raster, thinning factors and texture of the relief tool.
#include "reliefgl/open_file_dlg.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <memory>

#include "FileLayer.h"
#include "InfoFileDialogEx.h"
#include "ReliefStrings.h"
#include "ResourceStrings.h"
#include "plat/module.h"
#include "plat/resources.h"
#include "plat/ui/buttonpictures.h"
#include "plat/ui/msgbox.h"

using namespace reliefgl;

namespace {

// Lets the user pick a relief raster, thinning factors for X and Y, and optionally one texture
// file or three for red, green and blue. Edit and button messages come in through OnCommand, the
// relief control's own messages through WindowProc, and both lead to handlers that update the
// members and then the controls. Code that writes an edit sets m_echo around the write, so that
// the EN_CHANGE it causes is not taken for typing. Open is enabled by a readable relief alone;
// OnOK then checks the textures and the factor range before it ends the dialog.
constexpr unsigned long kGenericRead = 0x80000000;
constexpr DWORD kShareAware = 0x00004000;

DlgTemplate MakeTemplate(bool ru) {
    DlgTemplate t;
    t.caption = ru ? "Открыть" : "Open";
    t.cx = 230;
    t.cy = 204;
    t.fontName = "MS Sans Serif";
    using D = COpenFileDlg;
    // The single texture row and the red row have the same coordinates, so one of the two sets
    // must be hidden at any time; OnInitDialog hides the RGB set and OnRgbFile swaps them. The RGB
    // controls have no WS_DISABLED because they are switched by visibility.
    t.items = {
        {-1, DlgCtl::GroupBox, ru ? "Файл рельефа" : "Relief file", 5, 4, 220, 50},
        // Below the frame's top line, which the layer draws under the group's title.
        {D::kRelief, DlgCtl::Frame, "", 10, 17, 210, 35},
        {-1, DlgCtl::GroupBox, ru ? "Коэффициент сжатия на входе" : "Compression factor on input",
         5, 57, 220, 60},
        {-1, DlgCtl::Static, ru ? "Ось X" : "Size X", 12, 71, 30, 8},
        {D::kSizeX, DlgCtl::Edit, "", 44, 69, 50, 12, WS_TABSTOP},
        {-1, DlgCtl::Static, ru ? "Ось Y" : "Size Y", 112, 71, 30, 8},
        {D::kSizeY, DlgCtl::Edit, "", 144, 69, 50, 12, WS_TABSTOP},
        {D::kProportions, DlgCtl::CheckBox, ru ? "Сохранить пропорции" : "Save proportions", 12, 86,
         150, 10, WS_TABSTOP},
        {D::kSizeText, DlgCtl::Static, ru ? "Новый размер" : "New size", 12, 102, 206, 9},
        {-1, DlgCtl::GroupBox, "", 5, 119, 220, 64},
        {D::kTextureOn, DlgCtl::CheckBox, ru ? "Файл текстуры" : "Texture file", 12, 128, 90, 10,
         WS_TABSTOP},
        {D::kRgb, DlgCtl::CheckBox, ru ? "RGB файл" : "RGB file", 112, 128, 90, 10,
         WS_TABSTOP | WS_DISABLED},
        {D::kTexturePath, DlgCtl::Edit, "", 12, 142, 184, 12, WS_TABSTOP | WS_DISABLED | ES_AUTOHSCROLL},
        {D::kTextureBrowse, DlgCtl::Button, "L", 200, 142, 18, 12, WS_TABSTOP | WS_DISABLED},
        {D::kRedPath, DlgCtl::Edit, "", 12, 142, 184, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {D::kRedBrowse, DlgCtl::Button, "L", 200, 142, 18, 12, WS_TABSTOP},
        {D::kGreenPath, DlgCtl::Edit, "", 12, 155, 184, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {D::kGreenBrowse, DlgCtl::Button, "L", 200, 155, 18, 12, WS_TABSTOP},
        {D::kBluePath, DlgCtl::Edit, "", 12, 168, 184, 12, WS_TABSTOP | ES_AUTOHSCROLL},
        {D::kBlueBrowse, DlgCtl::Button, "L", 200, 168, 18, 12, WS_TABSTOP},
        {D::kOpen, DlgCtl::Button, ru ? "Открыть" : "Open", 100, 187, 60, 14,
         WS_TABSTOP | WS_DISABLED},
        {D::kCancel, DlgCtl::Button, ru ? "Отменить" : "Cancel", 165, 187, 60, 14, WS_TABSTOP},
    };
    return t;
}

// Both templates are static, so the returned pointer stays valid after the constructor has passed
// it to CDialog. OnOK also takes its message caption from here, in the current language.
const DlgTemplate* Template() {
    static const DlgTemplate en = MakeTemplate(false), ru = MakeTemplate(true);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

// Proves a name by really opening it for reading as a layer; the layer is closed again at once,
// and nothing of it is kept. An empty name fails without an attempt to open.
bool Readable(const std::string& path) {
    if (path.empty()) return false;
    CFileLayer layer;
    if (layer.Open(path.c_str(), 272, 0, kGenericRead) != 1) return false;
    layer.Close();
    return true;
}

// The factor typed: |value| read with "%lg", 0 when nothing parses; its integer part, or 0
// when that is 0 or the text is no finite number (taken as no entry).
int TypedFactor(const CString& text) {
    double v = 0;
    if (std::sscanf(text.GetString(), "%lg", &v) != 1) return 0;
    v = std::fabs(v);
    if (!std::isfinite(v)) return 0;
    // The limit is tested before the cast, because converting a double outside the int range is
    // undefined. "-3.9" gives 3 and "1e12" gives INT_MAX.
    return v >= double(INT_MAX) ? INT_MAX : static_cast<int>(v);
}

// Tests the value before truncation: "0.5" counts as nonzero here, while TypedFactor returns 0 for
// it.
bool Nonzero(const CString& text) {
    double v = 0;
    return std::sscanf(text.GetString(), "%lg", &v) == 1 && v != 0;
}

const plat::ui::ButtonPicture kBrowseIcons[] = {{COpenFileDlg::kTextureBrowse, kIconTexture},
                                                {COpenFileDlg::kRedBrowse, kIconRed},
                                                {COpenFileDlg::kGreenBrowse, kIconGreen},
                                                {COpenFileDlg::kBlueBrowse, kIconBlue}};
const int kRgbControls[] = {COpenFileDlg::kRedPath,   COpenFileDlg::kRedBrowse,
                            COpenFileDlg::kGreenPath, COpenFileDlg::kGreenBrowse,
                            COpenFileDlg::kBluePath,  COpenFileDlg::kBlueBrowse};

}  // namespace

COpenFileDlg::COpenFileDlg(CWnd* parent) : CDialog(Template(), parent) {}

void COpenFileDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, kRelief, m_relief);
    DDX_Text(dx, kSizeX, m_editX);
    DDX_Check(dx, kProportions, m_keepProportions);
    DDX_Text(dx, kSizeY, m_editY);
}

BOOL COpenFileDlg::OnInitDialog() {
    // The members need their values before the base OnInitDialog runs, since that call copies them
    // into the controls through DoDataExchange. m_echo covers the copy, so filling the edits does
    // not run OnChangeSize.
    m_editX = m_editY = 1;
    m_keepProportions = 1;
    m_echo = true;
    CDialog::OnInitDialog();
    m_echo = false;
    GetDlgItem(kOpen)->EnableWindow(FALSE);
    CheckDlgButton(kTextureOn, 0);
    CheckDlgButton(kRgb, 0);
    for (int id : kRgbControls) GetDlgItem(id)->ShowWindow(SW_HIDE);
    plat::ui::SetButtonPictures(this, plat::ThisModule(), nullptr, kBrowseIcons);
    m_relief.Create(1, nullptr, nullptr, 8, "\\Processing");
    m_relief.AllowTypedInput();
    // Gives a name set beforehand to the control. m_reliefAccepted is left alone here;
    // OnFileChanged and OnReliefTyped set it.
    if (!m_reliefPath.empty()) m_relief.SetPathName(m_reliefPath.c_str());
    WriteSizeText();
    return TRUE;
}

std::string COpenFileDlg::SizeText(int width, int height) const {
    // A factor below 1 counts as 1, which keeps the divisions below from dividing by zero. The
    // division drops the remainder: width 1000 with factor 3 shows 333.
    const int ex = m_editX > 0 ? m_editX : 1, ey = m_editY > 0 ? m_editY : 1;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ": %d    ", width / ex);
    std::string text = GetResourceString(plat::ThisModule(), kStrWidth).GetString();
    text += numbers;
    text += GetResourceString(plat::ThisModule(), kStrHeight).GetString();
    std::snprintf(numbers, sizeof numbers, ": %d", height / ey);
    return text + numbers;
}

void COpenFileDlg::WriteSizeText() {
    // Without a loaded raster the text shows zero for both sizes.
    const bool ready = m_relief.DataReady() != 0;
    SetDlgItemText(kSizeText, SizeText(ready ? m_relief.Width() : 0, ready ? m_relief.Height() : 0).c_str());
}

// m_echo ends false whatever it was on entry, so this must not be called from inside another
// stretch that still needs it set.
void COpenFileDlg::WriteFactors() {
    m_echo = true;
    SetDlgItemText(kSizeX, std::to_string(m_editX).c_str());
    SetDlgItemText(kSizeY, std::to_string(m_editY).c_str());
    CheckDlgButton(kProportions, m_keepProportions ? 1 : 0);
    m_echo = false;
}

LRESULT COpenFileDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INFILE_CHANGED) {
        // lParam carries the control that sent the message. One from another control is swallowed
        // without effect.
        if (reinterpret_cast<CInFileCtrl*>(lParam) == &m_relief) OnFileChanged();
        return 0;
    }
    if (message == WM_INFILE_EDITED) {
        if (reinterpret_cast<CInFileCtrl*>(lParam) == &m_relief) OnReliefTyped();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BOOL COpenFileDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if ((id == kSizeX || id == kSizeY) && code == EN_CHANGE) {
        // A change made by the dialog itself is still reported as handled; it just starts no
        // recalculation.
        if (!m_echo) OnChangeSize(id == kSizeX);
        return TRUE;
    }
    if ((id == kTexturePath || id == kRedPath || id == kGreenPath || id == kBluePath) &&
        code == EN_CHANGE) {
        if (!m_echo) OnTextureTyped(id);
        return TRUE;
    }
    if ((id == kSizeX || id == kSizeY) && code == EN_KILLFOCUS) {
        if (!m_echo) OnKillFocusSize(id == kSizeX);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
            case kTextureOn: OnTextureFile(); return TRUE;
            case kRgb: OnRgbFile(); return TRUE;
            // The flag is flipped, not read from the box, so both must start equal; OnInitDialog
            // sees to that by setting it before the data exchange.
            case kProportions: m_keepProportions = !m_keepProportions; return TRUE;
            case kOpen: OnOK(); return TRUE;
            case kCancel: OnCancel(); return TRUE;
            // The assignment inside the call stores the result and passes it on for display.
            // Browse returns an empty string when cancelled, so cancelling clears both the stored
            // path and the edit.
            case kTextureBrowse: ShowTexture(kTexturePath, m_texturePath = Browse()); return TRUE;
            case kRedBrowse: ShowTexture(kRedPath, m_redPath = Browse()); return TRUE;
            case kGreenBrowse: ShowTexture(kGreenPath, m_greenPath = Browse()); return TRUE;
            case kBlueBrowse: ShowTexture(kBluePath, m_bluePath = Browse()); return TRUE;
            default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COpenFileDlg::OnFileChanged() {
    if (!m_relief.DataReady()) return;
    const std::string path = m_relief.GetPathName().GetString();
    if (Readable(path)) {
        m_reliefPath = path;
        m_reliefAccepted = true;
        WriteSizeText();
        GetDlgItem(kOpen)->EnableWindow(TRUE);
    } else {
        RMessageBox(this, "The file is not correct!", "Error of file opening", MB_OK | MB_ICONWARNING);
        m_relief.ClearAll();
    }
}

// Runs while a name is being typed, so a half-typed name just disables Open; a message box would
// interrupt the typing. The path and m_reliefAccepted change together, and an unreadable name
// leaves the path empty.
void COpenFileDlg::OnReliefTyped() {
    // The name typed is the relief while it names a readable raster; Open follows it.
    const std::string path = m_relief.DataReady() ? m_relief.GetPathName().GetString() : "";
    m_reliefAccepted = Readable(path);
    m_reliefPath = m_reliefAccepted ? path : std::string();
    WriteSizeText();
    GetDlgItem(kOpen)->EnableWindow(m_reliefAccepted ? TRUE : FALSE);
}

void COpenFileDlg::ShowTexture(int edit, const std::string& path) {
    // Without m_echo the write would reach OnTextureTyped, which resets the m_component that
    // Browse has just set.
    m_echo = true;
    SetDlgItemText(edit, path.c_str());
    m_echo = false;
}

// Stores the text unchecked; OnOK tests that the file can be read. The last branch takes any other
// id as blue, which holds because OnCommand passes on just these four edits.
void COpenFileDlg::OnTextureTyped(int edit) {
    CString text;
    GetDlgItemText(edit, text);
    std::string& path = edit == kTexturePath ? m_texturePath
                        : edit == kRedPath   ? m_redPath
                        : edit == kGreenPath ? m_greenPath
                                             : m_bluePath;
    path = text.GetString();
    m_component = 0;  // a typed raster shows its magnitude
}

void COpenFileDlg::OnChangeSize(bool x) {
    if (!m_relief.DataReady()) return;
    CString text;
    GetDlgItemText(x ? kSizeX : kSizeY, text);
    // An entry whose integer part is 0 (0.5) is no factor yet: nothing changes.
    const int factor = TypedFactor(text);
    if (factor == 0) return;
    // Keeping proportions means equal factors on both axes, not a kept ratio: with 2 and 5
    // present, typing 4 for X makes both 4. Without it the other axis keeps its factor.
    if (m_keepProportions) (x ? m_editY : m_editX) = factor;
    (x ? m_editX : m_editY) = factor;
    WriteSizeText();
    // Also rewrites the edit being typed in, so "007" becomes "7".
    WriteFactors();
    m_factorX = m_editX;
    m_factorY = m_editY;
}

void COpenFileDlg::OnKillFocusSize(bool x) {
    // With no raster loaded, OnChangeSize has ignored the typing, so putting "1" back in the edit
    // is enough and the members stay as they are.
    if (!m_relief.DataReady()) {
        m_echo = true;
        SetDlgItemText(x ? kSizeX : kSizeY, "1");
        m_echo = false;
        return;
    }
    CString text;
    GetDlgItemText(x ? kSizeX : kSizeY, text);
    if (Nonzero(text) && TypedFactor(text) != 0) {
        m_factorX = m_editX;
        m_factorY = m_editY;
        return;
    }
    (x ? m_editX : m_editY) = 1;
    // Reached when the edit was left empty, zero or at something like "0.5", which OnChangeSize
    // had passed over. With proportions kept, the other axis goes back to 1 as well.
    if (m_keepProportions) (x ? m_editY : m_editX) = 1;
    WriteFactors();
    WriteSizeText();
}

void COpenFileDlg::OnTextureFile() {
    m_textureOn = !m_textureOn;
    if (m_textureOn) {
        for (int id : {kTexturePath, kTextureBrowse, kRgb}) GetDlgItem(id)->EnableWindow(TRUE);
        return;
    }
    GetDlgItem(kTexturePath)->EnableWindow(FALSE);
    GetDlgItem(kTextureBrowse)->EnableWindow(FALSE);
    // CheckDlgButton sends no click, so OnRgbFile is called by hand to bring back the single-file
    // row. Otherwise the RGB edits, which are never disabled here, would stay visible and usable
    // with the texture off.
    if (IsDlgButtonChecked(kRgb)) {
        CheckDlgButton(kRgb, 0);
        OnRgbFile();
    }
    GetDlgItem(kRgb)->EnableWindow(FALSE);
}

void COpenFileDlg::OnRgbFile() {
    // Flipped on each call, so m_singleFile must be true exactly while the RGB box is clear.
    m_singleFile = !m_singleFile;
    for (int id : {kTexturePath, kTextureBrowse}) GetDlgItem(id)->ShowWindow(m_singleFile ? SW_SHOW : SW_HIDE);
    for (int id : kRgbControls) GetDlgItem(id)->ShowWindow(m_singleFile ? SW_HIDE : SW_SHOW);
}

std::string COpenFileDlg::Browse() {
    // Level 1: the formats that open, with the Mode page's component choice. Without a level
    // the dialog recognised no file and every texture came back empty.
    CInfoFileDialogEx chooser(1, nullptr, nullptr, OFN_HIDEREADONLY | kShareAware, nullptr, this, 1,
                              "\\Viewer", 0);
    if (chooser.DoModal() != IDOK) return {};
    const CreateViewStruct* view = chooser.GetCreateViewStruct();
    if (!view) return {};
    const uint32_t o = view->uOptions;
    // The lowest set bit wins: 1 gives 1, 2 gives 2, 4 gives 3, none gives 0, and 6 gives 2. The
    // four browse buttons share m_component, so the last choice holds.
    m_component = (o & 1) ? 1 : (o & 2) ? 2 : (o & 4) ? 3 : 0;
    const std::string path = chooser.GetPathName().GetString();
    if (Readable(path)) return path;
    RMessageBox(this, "The file is not correct!", "Error of file opening", MB_OK | MB_ICONWARNING);
    return {};
}

// Asks just whether the names needed in the current mode are filled in; opening the files is left
// to OnOK.
bool COpenFileDlg::ReadyForOk() const {
    if (!m_reliefAccepted) return false;
    if (!m_textureOn) return true;
    if (m_singleFile) return !m_texturePath.empty();
    return !m_redPath.empty() && !m_greenPath.empty() && !m_bluePath.empty();
}

void COpenFileDlg::OnOK() {
    // Enter comes here too: nothing ends the dialog before its results are complete.
    if (!ReadyForOk()) return;
    // Typed texture names are proved as chosen ones are.
    if (m_textureOn) {
        const std::string* used[] = {&m_texturePath, &m_redPath, &m_greenPath, &m_bluePath};
        // Single-file mode tests index 0, RGB mode tests 1 to 3. Names left over from the other
        // mode are not tested.
        for (size_t i = m_singleFile ? 0 : 1; i < (m_singleFile ? 1u : 4u); ++i)
            if (!Readable(*used[i])) {
                RMessageBox(this, "The file is not correct!", "Error of file opening",
                            MB_OK | MB_ICONWARNING);
                return;
            }
    }
    // Enter does not move the focus, so an edit may hold text that OnKillFocusSize has not seen.
    // This reads the edits again, and a failed conversion keeps the dialog open.
    if (!UpdateData(TRUE)) return;
    // OnChangeSize takes factors up to INT_MAX, so this is where 1001 is refused.
    if (m_editX < 1 || m_editX > 1000 || m_editY < 1 || m_editY > 1000) {
        RMessageBox(this, "Enter an integer between 1 and 1000.", Template()->caption,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}
