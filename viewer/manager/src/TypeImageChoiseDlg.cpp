/*
 * Lets the user choose one of five ways to show images and pick the files for it, one group for a
 * single image or two for a pair. setMode enables the file controls the mode needs and clears the
 * rest; the controls report changes by messages that WindowProc hands to completed. There is no OK
 * button: once the needed files are ready, completed sends WM_TYPE_CHOICE_DONE, whose handler
 * records the mode and RGB flags and ends the dialog. Callers then read the result by group: 1 and
 * 2 for the pair, 3 for the single image.
 */
#include "TypeImageChoiseDlg.h"

#include "plat/resources.h"
#include "plat/ui/msgbox.h"

namespace {

// Both language tables are filled by position, so a new field needs its text at the same place in
// each.
struct Texts {
    const char *caption, *single, *rgb, *blend, *swipe, *stereo, *anaglyph, *dem, *texture, *tmp,
        *cancel, *sizes, *viewer;
};

const Texts kEnglish = {"Select image type", "Single file", "RGB", "Blend", "Swipe", "Stereo",
                        "Anaglyph", "DEM", "Texture", "Create tmp files", "Cancel",
                        "Error! Different image pair sizes", "Viewer"};
const Texts kRussian = {"Выбор типа изображения", "Один файл", "RGB", "Смешение", "Шторка",
                        "Стерео", "Анаглиф", "ЦМР", "Текстура", "Создавать временные файлы",
                        "Отмена", "Ошибка! Изображения пары разного размера", "Просмотр"};

const Texts& texts() {
    return plat::UiLanguage() == plat::kLangRussian ? kRussian : kEnglish;
}

// The order matters: the place in this array plus one becomes m_imageType, so swipe at index 2
// gives 3.
constexpr UINT kModes[5] = {IDC_TIC_SINGLE, IDC_TIC_BLEND, IDC_TIC_SWIPE, IDC_TIC_STEREO,
                            IDC_TIC_ANAGLYPH};

// The three statics for files only hold the place and size; DoDataExchange attaches the file
// controls to them.
DlgTemplate makeTemplate(const Texts& t) {
    DlgTemplate d;
    d.caption = t.caption;
    d.cx = 262;
    d.cy = 212;
    d.fontName = "MS Sans Serif";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD box = WS_TABSTOP;
    d.items = {
        {IDC_TIC_SINGLE, DlgCtl::CheckBox, t.single, 8, 6, 90, 10, box},
        {IDC_TIC_SINGLE_RGB, DlgCtl::CheckBox, t.rgb, 210, 6, 44, 10, box},
        {IDC_TIC_SINGLE_FILE, DlgCtl::Static, "", 8, 18, 246, 38},
        {IDC_TIC_BLEND, DlgCtl::CheckBox, t.blend, 8, 64, 58, 10, box},
        {IDC_TIC_SWIPE, DlgCtl::CheckBox, t.swipe, 70, 64, 58, 10, box},
        {IDC_TIC_STEREO, DlgCtl::CheckBox, t.stereo, 132, 64, 58, 10, box},
        {IDC_TIC_ANAGLYPH, DlgCtl::CheckBox, t.anaglyph, 194, 64, 60, 10, box},
        {IDC_TIC_DEM_LABEL, DlgCtl::Static, t.dem, 8, 80, 60, 8},
        {IDC_TIC_FIRST_RGB, DlgCtl::CheckBox, t.rgb, 210, 79, 44, 10, box},
        {IDC_TIC_FIRST_FILE, DlgCtl::Static, "", 8, 91, 246, 38},
        {IDC_TIC_TEXTURE_LABEL, DlgCtl::Static, t.texture, 8, 135, 60, 8},
        {IDC_TIC_SECOND_RGB, DlgCtl::CheckBox, t.rgb, 210, 134, 44, 10, box},
        {IDC_TIC_SECOND_FILE, DlgCtl::Static, "", 8, 146, 246, 38},
        {IDC_TIC_TMP_FILES, DlgCtl::CheckBox, t.tmp, 8, 192, 110, 10, box},
        {IDCANCEL, DlgCtl::Button, t.cancel, 106, 191, 50, 14, WS_TABSTOP},
    };
    return d;
}

// Both templates are static, so the pointer handed to the base class stays valid, while the
// language is looked up again for each new dialog.
const DlgTemplate* choiceTemplate() {
    static const DlgTemplate en = makeTemplate(kEnglish);
    static const DlgTemplate ru = makeTemplate(kRussian);
    return plat::UiLanguage() == plat::kLangRussian ? &ru : &en;
}

CButton* box(CWnd* dlg, UINT id) {
    return static_cast<CButton*>(dlg->GetDlgItem(static_cast<int>(id)));
}

}  // namespace

CTypeImageChoiseDlg::CTypeImageChoiseDlg(CWnd* parent, const char* startFolder)
    : CDialog(choiceTemplate(), parent), m_startFolder(startFolder) {}

void CTypeImageChoiseDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TIC_FIRST_FILE, m_first);
    DDX_Control(dx, IDC_TIC_SECOND_FILE, m_second);
    DDX_Control(dx, IDC_TIC_SINGLE_FILE, m_single);
}

// A group other than 1 or 2 gives the single-image control.
CInFileCtrl& CTypeImageChoiseDlg::FileControl(int group) {
    return group == 1 ? m_first : group == 2 ? m_second : m_single;
}

BOOL CTypeImageChoiseDlg::OnInitDialog() {
    // The base call runs DoDataExchange, so the file controls are attached before the loop below
    // uses them.
    CDialog::OnInitDialog();
    // The manager opens the same dialog object again and again, so the flag left from the last run
    // has to be cleared.
    m_ended = false;
    for (CInFileCtrl* c : {&m_first, &m_second, &m_single}) {
        c->Create(1, nullptr, nullptr, 1, "\\Viewer");
        c->AllowTypedInput();
        if (m_startFolder) c->SetOnlyPath(m_startFolder);
    }
    // Temporary files are never made: the box would promise what nothing does.
    if (CWnd* tmp = GetDlgItem(IDC_TIC_TMP_FILES)) tmp->ShowWindow(SW_HIDE);
    setMode(IDC_TIC_SINGLE);
    if (CButton* cancel = box(this, IDCANCEL)) cancel->SetImage(CButton::Image::Cancel);
    return TRUE;
}

void CTypeImageChoiseDlg::applyRgbModes() {
    m_first.SetRGBMode(box(this, IDC_TIC_FIRST_RGB)->GetCheck());
    m_second.SetRGBMode(box(this, IDC_TIC_SECOND_RGB)->GetCheck());
    m_single.SetRGBMode(box(this, IDC_TIC_SINGLE_RGB)->GetCheck());
}

// Makes the five check boxes work like radio buttons: the clicked one ends up checked, even if it
// was checked before, and the others are cleared.
void CTypeImageChoiseDlg::setMode(UINT mode) {
    for (UINT id : kModes) box(this, id)->SetCheck(id == mode ? 1 : 0);
    const bool single = mode == IDC_TIC_SINGLE;
    const bool pairRgb = mode == IDC_TIC_BLEND || mode == IDC_TIC_SWIPE;
    const bool stereo = mode == IDC_TIC_STEREO || mode == IDC_TIC_ANAGLYPH;
    // A control that is switched off also loses its files. Going from blend to swipe keeps both
    // files of the pair, while going to single clears them.
    const auto onOff = [](CInFileCtrl& c, bool on) {
        c.EnableWindow(on);
        if (!on) c.ClearAll();
    };
    onOff(m_single, single);
    onOff(m_first, !single);
    onOff(m_second, !single);
    // Unchecking a disabled box keeps a hidden choice from reaching applyRgbModes or the flags
    // stored at the end.
    const auto rgbBox = [this](UINT id, bool on) {
        CButton* b = box(this, id);
        b->EnableWindow(on);
        if (!on) b->SetCheck(0);
    };
    rgbBox(IDC_TIC_SINGLE_RGB, single);
    rgbBox(IDC_TIC_FIRST_RGB, pairRgb);
    rgbBox(IDC_TIC_SECOND_RGB, pairRgb);
    const int show = mode == IDC_TIC_ANAGLYPH ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_TIC_DEM_LABEL)->ShowWindow(show);
    GetDlgItem(IDC_TIC_TEXTURE_LABEL)->ShowWindow(show);
    // ModifyStyleEx takes the bits to remove first and those to add second, so 0x40 is set for
    // stereo and anaglyph and removed for the other modes.
    for (CInFileCtrl* c : {&m_first, &m_second, &m_single})
        c->ModifyStyleEx(stereo ? 0 : 0x40, stereo ? 0x40 : 0);
    // Has to come last, as it reads the RGB boxes that were changed above.
    applyRgbModes();
}

BOOL CTypeImageChoiseDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        for (UINT m : kModes)
            if (m == id) {
                setMode(id);
                return TRUE;
            }
        if (id == IDC_TIC_FIRST_RGB || id == IDC_TIC_SECOND_RGB || id == IDC_TIC_SINGLE_RGB) {
            applyRgbModes();
            return TRUE;
        }
        if (id == IDC_TIC_TMP_FILES) {
            m_tmpFiles = box(this, id)->GetCheck();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Ends the dialog once the group or pair that changed is ready. Changes from a sender that is none
// of the three controls are ignored.
void CTypeImageChoiseDlg::completed(CInFileCtrl* from, bool typed) {
    if (m_ended) return;  // a change still queued when the dialog ended
    if (from == &m_single) {
        if (!m_single.DataReady()) return;
    } else if (from == &m_first || from == &m_second) {
        if (!m_first.DataReady() || !m_second.DataReady()) {
            // At least one of the two is not ready here. If neither is, "with" is m_second, which
            // fails the test below, and no folder is passed on.
            CInFileCtrl& with = m_first.DataReady() ? m_first : m_second;
            CInFileCtrl& without = m_first.DataReady() ? m_second : m_first;
            // A typed name hands no folder on: that would clear what is typed in the other.
            if (with.DataReady() && !typed) without.SetOnlyPath(with.GetOnlyPath());
            return;
        }
        // Both images of a pair must have equal width and height: 1000 x 800 with 1000 x 600 shows
        // the error and ends the dialog as cancelled.
        if (m_first.Width() != m_second.Width() || m_first.Height() != m_second.Height()) {
            ::MessageBox(m_hWnd, texts().sizes, texts().viewer, MB_OK | MB_ICONERROR);
            ShowWindow(SW_HIDE);
            // Set before the dialog ends, so that a later change message returns at the top of
            // completed.
            m_ended = true;
            EndDialog(IDCANCEL);
            return;
        }
    } else {
        return;
    }
    // Only the pair's paths are copied; GetGroupPathName reads those of the single image from its
    // control.
    for (int ch = 0; ch < 3; ++ch) {
        m_paths[0][ch] = m_first.GetPathName(ch);
        m_paths[1][ch] = m_second.GetPathName(ch);
    }
    SendMessage(WM_TYPE_CHOICE_DONE, 0, 0);
}

LRESULT CTypeImageChoiseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A typed name completes the choice once its typing has ended, never half typed.
    if (message == WM_INFILE_CHANGED ||
        (message == WM_INFILE_EDITED && HIWORD(wParam) == kInFileTypingDone)) {
        // lParam carries the address of the file control that changed, which completed compares
        // with its own three.
        completed(reinterpret_cast<CInFileCtrl*>(lParam), message == WM_INFILE_EDITED);
        return 0;
    }
    // Edits still in progress are swallowed here and start nothing.
    if (message == WM_INFILE_EDITED) return 0;
    if (message == WM_TYPE_CHOICE_DONE) {
        int code = 0;
        // One mode box is checked, so the sum is its place counted from 1: stereo at index 3 gives
        // 4.
        for (int i = 0; i < 5; ++i) code += (i + 1) * box(this, kModes[i])->GetCheck();
        m_imageType = code;
        m_rgb[0] = box(this, IDC_TIC_FIRST_RGB)->GetCheck();
        m_rgb[1] = box(this, IDC_TIC_SECOND_RGB)->GetCheck();
        m_rgb[2] = box(this, IDC_TIC_SINGLE_RGB)->GetCheck();
        m_ended = true;
        EndDialog(IDOK);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// Groups run from 1 to 3 and channels from 0 to 2; anything else gives an empty path. Groups 1 and
// 2 come from the copies made in completed.
CString CTypeImageChoiseDlg::GetGroupPathName(int group, int channel) const {
    if (channel < 0 || channel > 2) return CString();
    if (group == 1 || group == 2) return m_paths[group - 1][channel];
    if (group == 3) return m_single.GetPathName(channel);
    return CString();
}

// Leaves *out untouched for a group or channel out of range. Unlike the paths, the data of all
// three groups is read from the controls.
void CTypeImageChoiseDlg::GetGroupCreateViewStruct(CreateViewStruct* out, int group,
                                                   int channel) const {
    if (!out || channel < 0 || channel > 2) return;
    if (group == 1) m_first.GetCreateViewStruct(out, channel);
    if (group == 2) m_second.GetCreateViewStruct(out, channel);
    if (group == 3) m_single.GetCreateViewStruct(out, channel);
}

// Gives the flag stored when the choice was completed, not the present state of the box, and 0 for
// an unknown group.
int CTypeImageChoiseDlg::IsGroupRGB(int group) const {
    return group >= 1 && group <= 3 ? m_rgb[group - 1] : 0;
}
