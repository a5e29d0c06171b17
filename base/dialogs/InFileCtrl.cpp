/*
 * Runs a compound file chooser: a folder line, an edit with a browse button and, for input, a line
 * with the image's type and size. A choice arrives through the button's dialogs, typed text or the
 * setters; each route fills path and name and sets m_dataReady, without which the path, name, size
 * and type getters return empty or zero. Browsing and typing also tell the parent by message.
 * m_inCreate marks text that the control writes itself, so that it is not taken for typing. Create
 * needs an existing window and makes the child controls.
 */
#include "InFileCtrl.h"

#include "plat/ui/dialog.h"

#include "DialogIcons.h"
#include "plat/module.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "FileDialogSettings.h"
#include "GlobalSettings.h"
#include "InfoFileDialogEx.h"
#include "KZRegKey.h"
#include "PlaneChoiseDlg.h"
#include "RDPPixelTypes.h"
#include "RDPTagFunctions.h"
#include "SaveRGBDlg.h"
#include "plat/files.h"
#include "plat/ui/dc.h"
#include "plat/ui/filedialog.h"

namespace {

constexpr int kIdButton = 1;
constexpr int kIdEdit = 2;

bool isSep(char c) {
    return c == '\\' || c == '/';
}

std::string withSep(std::string f) {
    if (!f.empty() && !isSep(f.back())) f += '/';
    return f;
}

}  // namespace

// Cuts at the last separator of either kind and leaves it on the folder: "C:\pics/a.rdp" gives
// "C:\pics/" and "a.rdp". Without a separator the folder comes back empty.
void CInFileCtrl::SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const size_t a = path.rfind('\\');
    const size_t b = path.rfind('/');
    size_t sep = std::string::npos;
    if (a != std::string::npos) sep = a;
    if (b != std::string::npos && (sep == std::string::npos || b > sep)) sep = b;
    if (sep == std::string::npos) {
        folder.clear();
        name = path;
        return;
    }
    folder = path.substr(0, sep + 1);
    name = path.substr(sep + 1);
}

bool CInFileCtrl::NameUsable(const char* name) {
    if (!name || !*name) return false;
    // A single leading dot, as in ".rdp", is refused, being an extension without a name; two dots
    // may start a relative path such as "../a.rdp" and pass.
    return !(name[0] == '.' && name[1] != '.');
}

CInFileCtrl::CInFileCtrl() {
    m_filter = CString(AppName) + " (*.rdp)|*.rdp|All Files (*.*)|*.*||";
    CKZRegKey reg;
    // WorkDir is the weakest source of the start folder: Create replaces it by the key's last
    // folder, and that by an existing startFolder. The current folder serves when all of them are
    // empty.
    if (reg.Open(HKEY_CURRENT_USER, SettingsKeyPath("\\General").GetString())) {
        CString dir;
        if (reg.GetStringValue(dir, "WorkDir")) m_folder = dir;
        reg.Close();
    }
}

CInFileCtrl::~CInFileCtrl() = default;

bool CInFileCtrl::folderExists(const std::string& folder) const {
    return !folder.empty() && plat::IsDirectory(folder);
}

BOOL CInFileCtrl::Create(int openMode, const char* startFolder, const char* fileName, int mode,
                         const char* settingsKey) {
    if (!GetSafeHwnd()) return FALSE;
    m_openMode = openMode;
    m_inCreate = 1;
    if (CDC* dc = GetDC()) {
        // The factor is 5/3 at 96 dpi (96 * 5 / 288). refresh multiplies it by 3/5, so text widths
        // count as measured there and 1.5 times as much at 144 dpi.
        m_unit = dc->GetDeviceCaps(LOGPIXELSX) * 5.0 / 288.0;
        ReleaseDC(dc);
    }
    if (settingsKey && *settingsKey) {
        m_settingsKey = settingsKey;
        CString key = m_settingsKey;
        if (mode & FDM_SAVE) key += "\\Save";
        const CString dir = GetLastDir(key.GetString());
        if (!dir.IsEmpty()) m_folder = dir;
    } else {
        m_settingsKey = "\\CommonSettings";
    }
    layout();
    const DWORD child = WS_CHILD | WS_VISIBLE;
    m_edit.Create(child | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | (openMode ? ES_READONLY : 0),
                  m_rcEdit, this, kIdEdit);
    updateReadOnly();  // typed input may have been allowed before
    m_button.Create("", child | WS_TABSTOP, m_rcButton, this, kIdButton);
    setButtonIcon();
    m_top.Create(child | ES_READONLY | ES_AUTOHSCROLL, m_rcTop, this, 0);
    if (openMode) m_bottom.Create(child | ES_READONLY | ES_AUTOHSCROLL, m_rcBottom, this, 0);
    if (CFont* f = GetFont()) {
        m_edit.SetFont(f);
        m_button.SetFont(f);
        m_top.SetFont(f);
        if (m_bottom.GetSafeHwnd()) m_bottom.SetFont(f);
    }
    if (startFolder && folderExists(startFolder)) m_folder = startFolder;
    if (m_folder.IsEmpty()) m_folder = plat::CurrentFolder().c_str();
    // The preset name is shown but is not yet a choice: m_dataReady is set to 0 below, so
    // GetPathName stays empty until typing, a setter or the dialog confirms a name.
    if (!openMode && fileName) m_fileName[0] = fileName;
    // Paths are joined by plain concatenation, so the folder has to end in a separator.
    m_folder = withSep(m_folder.GetString()).c_str();
    refresh();
    m_dataReady = 0;
    m_inCreate = 0;
    // The save bit follows openMode and not the caller's mode, so that m_mode and m_openMode
    // agree.
    m_mode = openMode ? (static_cast<unsigned>(mode) & ~FDM_SAVE)
                      : (static_cast<unsigned>(mode) | FDM_SAVE);
    return TRUE;
}

void CInFileCtrl::layout() {
    CRect r;
    GetClientRect(&r);
    const int w = r.Width();
    // In dialog units of the control's font: a line of text, the edit and its button, a line.
    const auto du = [this](int x, int y) {
        const RECT p = plat::ui::MapDialogUnits(this, RECT{0, 0, x, y});
        return CSize(p.right, p.bottom);
    };
    // The heights are running sums of the rows (8, 23, 31), so the rows meet without a rounding
    // gap. The edit ends 20 units before the right side and the button takes the last 15, which
    // leaves about 5 between them.
    const CSize line = du(15, 8), edit = du(20, 8 + 15), all = du(0, 8 + 15 + 8);
    m_rcTop = CRect(0, 0, w, line.cy);
    m_rcEdit = CRect(0, line.cy, w - edit.cx, edit.cy);
    m_rcButton = CRect(w - line.cx, line.cy, w, edit.cy);
    m_rcBottom = CRect(0, edit.cy, w, all.cy);
}

// Builds the line under the edit, the type text followed by a size such as ", 512x256". A type of
// 0 means that no image description was found, and the line stays empty.
void CInFileCtrl::describeInput() {
    if (m_type[0]) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s, %dx%d", TellTypeInfo(m_type[0], 0).c_str(), m_width,
                      m_height);
        m_infoText = buf;
    } else {
        m_infoText = "";
    }
}

void CInFileCtrl::refresh() {
    if (m_openMode && !m_rgbMode) describeInput();
    if (m_edit.GetSafeHwnd()) {
        // The old flag is restored instead of cleared, as Create calls refresh while it holds the
        // flag itself.
        const bool was = m_inCreate;
        m_inCreate = 1;  // our own text is no user edit
        if (m_rgbMode)
            m_edit.SetWindowText(
                (m_fileName[0] + ", " + m_fileName[1] + ", " + m_fileName[2]).GetString());
        else
            m_edit.SetWindowText(m_fileName[0].GetString());
        m_inCreate = was;
    }
    if (m_bottom.GetSafeHwnd()) m_bottom.SetWindowText(m_infoText.GetString());

    // The folder, shortened in the middle until it fits the top line.
    const std::string folder = m_folder.GetString();
    std::string shown = folder;
    CDC* dc = m_top.GetSafeHwnd() ? m_top.GetDC() : nullptr;
    if (dc) {
        CFont* old = nullptr;
        if (CFont* f = m_top.GetFont()) old = dc->SelectObject(f);
        const int limit = m_rcTop.Width();
        const auto tooWide = [&](const std::string& s) {
            const CSize ext = dc->GetTextExtent(s.c_str(), static_cast<int>(s.size()));
            return static_cast<int>(ext.cx * m_unit * 3 / 5) >= limit;
        };
        if (tooWide(folder)) {
            // Both halves lose text at the cut in each round: "/data/images/" first becomes "/data
            // ... mages/". The loop ends when the text fits or a half runs out, which leaves the
            // last attempt. Only the shown text is shortened; m_folder keeps the full path.
            std::string left = folder.substr(0, folder.size() / 2);
            std::string right = folder.substr(folder.size() / 2);
            while (true) {
                left.pop_back();
                // Keep whole UTF-8 characters.
                while (!left.empty() && (static_cast<unsigned char>(left.back()) & 0xC0) == 0x80)
                    left.pop_back();
                if (!right.empty()) right.erase(0, 1);
                while (!right.empty() && (static_cast<unsigned char>(right.front()) & 0xC0) == 0x80)
                    right.erase(0, 1);
                if (left.empty() || right.empty()) break;
                shown = left + " ... " + right;
                if (!tooWide(shown)) break;
            }
        }
        if (old) dc->SelectObject(old);
        m_top.ReleaseDC(dc);
    }
    m_shownFolder = shown.c_str();
    if (m_top.GetSafeHwnd()) m_top.SetWindowText(m_shownFolder.GetString());
}

// Forgets the choice but keeps m_folder, so that the next browse starts in the same place. Sizes
// and view data may remain; their getters hide them while m_dataReady is 0.
void CInFileCtrl::ClearAll() {
    m_dataReady = 0;
    m_pathName[0] = "";
    m_fileName[0] = "";
    m_infoText = "";
    if (m_edit.GetSafeHwnd()) {
        const bool was = m_inCreate;
        m_inCreate = 1;
        m_edit.SetWindowText("");
        m_inCreate = was;
    }
    if (m_openMode && m_bottom.GetSafeHwnd()) m_bottom.SetWindowText("");
}

// Takes width, height and type from words 1 to 3 of tag 0. The fields are zeroed first, so a file
// without the tag, or with one shorter than the 24 bytes read, ends as unknown and not with the
// values of the previous file.
void CInFileCtrl::readImageTag(const char* path, int index) {
    std::memset(&m_view[index], 0, sizeof m_view[index]);
    m_width = m_height = 0;
    m_type[index] = 0;
    int32_t tag[6] = {};
    if (GetTag(path, 0, static_cast<int>(sizeof tag), tag) &&
        GetSizeTag(path, 0) >= static_cast<int>(sizeof tag)) {
        m_width = tag[1];
        m_height = tag[2];
        m_type[index] = tag[3];
    }
}

void CInFileCtrl::SetPathName(const char* path) {
    if (m_rgbMode || !path) return;
    std::string folder, name;
    SplitPath(path, folder, name);
    // Input accepts existing files only and otherwise keeps the previous choice. ClearAll runs
    // before the new names are stored, since it blanks them.
    if (m_openMode) {
        if (!plat::FileExists(path) || plat::IsDirectory(path)) return;
        ClearAll();
        m_pathName[0] = path;
        if (!folder.empty()) m_folder = folder.c_str();
        m_fileName[0] = name.c_str();
        m_dataReady = 1;
        readImageTag(path, 0);
    } else {
        ClearAll();
        m_pathName[0] = path;
        m_fileName[0] = name.c_str();
        // A folder that does not exist is dropped: "/gone/a.rdp" becomes "/work/a.rdp" while
        // m_folder is "/work/".
        if (folderExists(folder)) m_folder = folder.c_str();
        m_pathName[0] = m_folder + m_fileName[0];
        m_dataReady = NameUsable(m_fileName[0]) ? 1 : 0;
    }
    refresh();
}

// Takes a name relative to m_folder. For input a missing file empties the choice, unlike
// SetPathName, which keeps the old one; output needs only a usable name, as the file may not exist
// yet.
void CInFileCtrl::SetFileName(const char* name) {
    if (m_rgbMode || !name) return;
    m_pathName[0] = m_folder + name;
    if (m_openMode) {
        if (plat::FileExists(m_pathName[0].GetString())) {
            m_fileName[0] = name;
            m_dataReady = 1;
        } else {
            m_fileName[0] = "";
            m_dataReady = 0;
        }
    } else {
        m_fileName[0] = name;
        m_dataReady = NameUsable(name) ? 1 : 0;
    }
    refresh();
}

void CInFileCtrl::SetFileInfo(const char* name) {
    if (m_rgbMode || !name) return;
    SetFileName(name);
    // The image tag is read from the joined path, the one whose existence was checked.
    if (m_openMode && m_dataReady) {
        readImageTag(m_pathName[0].GetString(), 0);
        refresh();
    }
}

void CInFileCtrl::SetOnlyPath(const char* folder) {
    if (!folder || !*folder) return;
    const std::string f = withSep(folder);
    if (!folderExists(f)) return;
    ClearAll();
    m_folder = f.c_str();
    refresh();
}

CString CInFileCtrl::GetPathName(int index) const {
    if (!m_dataReady || index < 0 || index > 2) return CString();
    if (index > 0 && !m_rgbMode) return CString();
    if (m_openMode || m_rgbMode) return m_pathName[index];
    return CString(resolveName(m_fileName[0].GetString()));
}

std::string CInFileCtrl::resolveName(const std::string& t) const {
    if (t.empty()) return std::string();
    const size_t colon = t.rfind(':');
    // A colon is accepted only as the second character, as in "C:\a.rdp". The last colon is the
    // one tested, so "C:\a:b" gives an empty path.
    if (colon != std::string::npos) return colon == 1 ? t : std::string();
    // Absolute paths (one or two leading separators) stand as they are.
    if (isSep(t[0])) return t;
    return std::string(m_folder.GetString()) + t;
}

CString CInFileCtrl::GetFileName(int index) const {
    if (!m_dataReady || index < 0 || index > 2) return CString();
    if (!m_rgbMode && index >= 1) return CString();
    if (m_openMode || m_rgbMode) return m_fileName[index];
    std::string folder, name;
    SplitPath(m_fileName[0].GetString(), folder, name);
    return CString(name);
}

CString CInFileCtrl::GetSelectedFile(int index) const {
    if (!m_dataReady) return CString();
    // File 0 is the current choice itself; the list matters from index 1 on and is filled only
    // when several files were picked.
    if (index == 0) return GetPathName(0);
    if (index > 0 && index < m_selectedCount) return m_selectedFiles[static_cast<size_t>(index)];
    return CString();
}

int CInFileCtrl::GetSelectedFilter() const {
    return (m_rgbMode || !m_dataReady) ? 0 : m_defaultFilter;
}
int CInFileCtrl::Width() const {
    return (m_dataReady && m_openMode) ? m_width : 0;
}
int CInFileCtrl::Height() const {
    return (m_dataReady && m_openMode) ? m_height : 0;
}
int CInFileCtrl::Type(int index) const {
    return (m_dataReady && m_openMode && index >= 0 && index <= 2) ? m_type[index] : 0;
}
int CInFileCtrl::IsFileExist() const {
    const CString p = GetPathName(0);
    return !p.IsEmpty() && plat::FileExists(p.GetString()) ? 1 : 0;
}

void CInFileCtrl::GetCreateViewStruct(CreateViewStruct* out) const {
    GetCreateViewStruct(out, 0);
}

void CInFileCtrl::GetCreateViewStruct(CreateViewStruct* out, int index) const {
    if (!out) return;
    // Views 1 and 2 count only with three channels; a request that fits no view gets a zeroed
    // record.
    if (m_dataReady && m_openMode && index >= 0 && index <= 2 && (m_rgbMode || index == 0))
        *out = m_view[index];
    else
        std::memset(out, 0, sizeof *out);
}

CString CInFileCtrl::DefaultExtension() const {
    if (m_openMode) return CString();
    const std::string f = m_filter.GetString();
    const size_t at = f.find("(*.");
    if (at == std::string::npos) return CString("rdp");
    // Takes the three characters after the first "(*.", so "Images (*.rdp)|*.rdp||" gives "rdp"; a
    // filter without that mark gives "rdp" as well.
    return CString(f.substr(at + 3, 3));
}

int CInFileCtrl::EnableWindow(int enable) {
    // The state is read before it changes. The result is 1 if the button was enabled and 0 if it
    // was disabled, the reverse of what the Win32 EnableWindow reports.
    const BOOL wasDisabled = m_button.GetSafeHwnd() ? !m_button.IsWindowEnabled() : FALSE;
    CStatic::EnableWindow(enable);
    if (m_edit.GetSafeHwnd()) m_edit.EnableWindow(enable);
    if (m_button.GetSafeHwnd()) m_button.EnableWindow(enable);
    Invalidate();
    return wasDisabled ? 0 : 1;
}

// The message is posted, so the parent acts after the browse code has moved on; the control must
// still exist then, since lParam points to it.
void CInFileCtrl::notifyChanged() {
    if (CWnd* p = GetParent())
        p->PostMessage(WM_INFILE_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(this));
}

void CInFileCtrl::runChannelDialog() {
    m_selectedCount = 0;
    m_selectedFiles.clear();
    CInFileCtrl* channels[3] = {};
    INT_PTR result = IDCANCEL;
    // Both dialogs are constructed, but only the one for the current direction is shown. They have
    // to outlive DoModal here, as the channel controls read below belong to them.
    CPlaneChoiseDlg in(GetParent(), m_folder.GetString(), 1);
    CSaveRGBDlg out(GetParent(), m_folder.GetString(), 0);
    if (m_openMode) {
        in.SetProcMode(m_procMode);
        result = in.DoModal();
        for (int i = 0; i < 3; ++i) channels[i] = &in.Channel(i);
    } else {
        result = out.DoModal();
        for (int i = 0; i < 3; ++i) channels[i] = &out.Channel(i);
    }
    if (result != IDOK) return;
    for (int i = 0; i < 3; ++i) {
        CInFileCtrl& c = *channels[i];
        const bool input = c.DataReady() && c.GetOpenMode();
        if (input)
            c.GetCreateViewStruct(&m_view[i], 0);
        else
            std::memset(&m_view[i], 0, sizeof m_view[i]);
        m_pathName[i] = c.GetPathName(0);
        m_fileName[i] = c.GetFileName(0);
        m_type[i] = input ? c.Type(0) : 0;
    }
    // The third channel stands for the whole set: its size and folder become those of the control.
    CInFileCtrl& blue = *channels[2];
    const bool blueInput = blue.DataReady() && blue.GetOpenMode();
    m_width = blueInput ? blue.Width() : 0;
    m_height = blueInput ? blue.Height() : 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d", m_width, m_height);
    m_infoText = buf;
    m_folder = blue.GetOnlyPath();
    m_dataReady = 1;
    refresh();
    notifyChanged();
}

void CInFileCtrl::runFileDialog() {
    const CString ext = DefaultExtension();
    DWORD flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (m_mode & FDM_MULTI) flags |= OFN_ALLOWMULTISELECT;
    const bool plain = (m_mode & FDM_PLAIN) != 0;
    if (m_openMode && plain) flags |= OFN_FILEMUSTEXIST;
    CString key = m_settingsKey;
    if (!m_openMode) key += "\\Save";

    // The chosen paths and filter entry, from either dialog.
    std::vector<CString> chosen;
    CString path, name;
    int chosenFilter = 0;
    const CreateViewStruct* described = nullptr;
    int describedWidth = 0, describedHeight = 0, describedType = 0;
    CreateViewStruct copy{};
    if (plain) {
        CFileDialog dlg(m_openMode, ext.IsEmpty() ? nullptr : ext.GetString(), nullptr, flags,
                        m_filter.GetString(), GetParent());
        // The dialog gets a pointer into m_folder, which must not change until DoModal returns.
        dlg.m_ofn.lpstrInitialDir = m_folder.GetString();
        dlg.m_ofn.nFilterIndex = static_cast<DWORD>(
            m_defaultFilter ? m_defaultFilter : GetLastFormatIndex(key.GetString()));
        if (dlg.DoModal() != IDOK) return;
        chosenFilter = static_cast<int>(dlg.m_ofn.nFilterIndex);
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            chosen.push_back(dlg.GetNextPathName(pos));
        path = dlg.GetPathName();
        name = dlg.GetFileName();
    } else {
        CInfoFileDialogEx dlg(m_openMode, ext.IsEmpty() ? nullptr : ext.GetString(), nullptr, flags,
                              nullptr, GetParent(), m_mode, m_settingsKey.GetString(),
                              m_otherFormatIndex);
        dlg.m_ofn.lpstrInitialDir = m_folder.GetString();
        if (m_defaultFilter) dlg.m_ofn.nFilterIndex = static_cast<DWORD>(m_defaultFilter);
        if (dlg.DoModal() != IDOK) return;
        chosenFilter = static_cast<int>(dlg.m_ofn.nFilterIndex);
        for (POSITION pos = dlg.GetStartPosition(); pos;)
            chosen.push_back(dlg.GetNextPathName(pos));
        path = dlg.GetPathName();
        name = dlg.GetFileName();
        if (m_openMode && dlg.GetCreateViewStruct()) {
            // The record is reached through the dialog, which ends with this block, so it is
            // copied out.
            copy = *dlg.GetCreateViewStruct();
            described = &copy;
            describedWidth = dlg.ImageWidth();
            describedHeight = dlg.ImageHeight();
            describedType = dlg.ProductName();
        }
    }
    // This has to come before m_defaultFilter is replaced, as the test is on the entry held before
    // the dialog ran.
    if (plain && m_defaultFilter == 0) SetLastFormatIndex(key.GetString(), chosenFilter);
    m_defaultFilter = chosenFilter;

    // Old data is cleared first; without a description from the dialog it would otherwise pass for
    // that of the new file.
    std::memset(&m_view[0], 0, sizeof m_view[0]);
    m_width = m_height = 0;
    m_type[0] = 0;
    if (described) {
        m_view[0] = *described;
        m_width = describedWidth;
        m_height = describedHeight;
        m_type[0] = describedType;
    }
    m_selectedCount = 0;
    m_selectedFiles.clear();
    if ((m_mode & FDM_MULTI) && chosen.size() > 1) {
        m_selectedFiles = chosen;
        m_selectedCount = static_cast<int>(chosen.size());
        // The first of several files becomes the main choice, so callers that ask for one path
        // still get one.
        m_pathName[0] = m_selectedFiles[0];
        std::string folder, file;
        SplitPath(m_pathName[0].GetString(), folder, file);
        m_fileName[0] = file.c_str();
    } else {
        m_pathName[0] = path;
        m_fileName[0] = name;
    }
    const std::string p = m_pathName[0].GetString();
    const size_t n = static_cast<size_t>(m_fileName[0].GetLength());
    // Cutting the name off the path leaves the folder with its separator: "/data/a.rdp" less 5
    // characters is "/data/". A name longer than the path gives an empty folder.
    m_folder = p.substr(0, p.size() >= n ? p.size() - n : 0).c_str();
    if (plain) SetLastDir(m_folder.GetString(), key.GetString());
    // The plain dialog knows nothing of the file: its image tag gives size and type.
    if (m_openMode && !described) readImageTag(m_pathName[0].GetString(), 0);
    m_dataReady = 1;
    refresh();
    notifyChanged();
}

void CInFileCtrl::OnButton() {
    if (m_rgbMode)
        runChannelDialog();
    else
        runFileDialog();
}

void CInFileCtrl::AllowTypedInput() {
    m_typedInput = true;
    updateReadOnly();
}

// Input names are typed only where the control takes them: one file, typed input allowed.
void CInFileCtrl::updateReadOnly() {
    if (m_edit.GetSafeHwnd())
        m_edit.SetReadOnly(m_openMode && (!m_typedInput || m_rgbMode) ? TRUE : FALSE);
}

void CInFileCtrl::takeTypedInput() {
    // The typed or pasted text stays as it is; the choice follows it: an existing file is
    // chosen (described as the browse dialog would: how to open it, its size and type),
    // anything else leaves the control without one.
    const std::string path = resolveName(m_edit.GetWindowText().GetString());
    // Everything is emptied first, so text that names no file leaves no trace of the previous one.
    // m_folder stays as it is, so that relative names keep the same base while the user types.
    m_dataReady = 0;
    m_pathName[0] = "";
    m_fileName[0] = "";
    m_type[0] = 0;
    m_width = m_height = 0;
    std::memset(&m_view[0], 0, sizeof m_view[0]);
    if (!path.empty() && plat::FileExists(path) && !plat::IsDirectory(path)) {
        std::string folder, name;
        SplitPath(path, folder, name);
        m_pathName[0] = path.c_str();
        m_fileName[0] = name.c_str();
        m_dataReady = 1;
        // This has to run before the result of DescribeFile is stored, as it zeroes the view.
        readImageTag(path.c_str(), 0);
        // How to open it, as the file dialog of the control's level would tell.
        if (!(m_mode & FDM_PLAIN)) {
            CInfoFileDialogEx describe(1, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, GetParent(),
                                       m_mode, m_settingsKey.GetString(), m_otherFormatIndex);
            if (describe.DescribeFile(path.c_str()) >= 0 && describe.GetCreateViewStruct()) {
                m_view[0] = *describe.GetCreateViewStruct();
                // Size and type are replaced together, and only when both dimensions are positive;
                // otherwise the values of the image tag stand.
                if (describe.ImageWidth() > 0 && describe.ImageHeight() > 0) {
                    m_width = describe.ImageWidth();
                    m_height = describe.ImageHeight();
                    m_type[0] = describe.ProductName();
                }
            }
        }
    }
    // The line is updated directly, as refresh would write the edit again while the user is
    // typing.
    describeInput();
    if (m_bottom.GetSafeHwnd()) m_bottom.SetWindowText(m_infoText.GetString());
    // Sent for each change, also when no file was found, so the parent has to check whether data
    // is ready.
    if (CWnd* p = GetParent())
        p->SendMessage(WM_INFILE_EDITED, static_cast<WPARAM>(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(this));
}

void CInFileCtrl::OnChangeEdit() {
    // Texts written by the control itself stop here, as do three-channel lists, which are no
    // single name.
    if (m_rgbMode || m_inCreate) return;
    if (m_openMode) {
        if (m_typedInput) takeTypedInput();
        return;
    }
    m_fileName[0] = m_edit.GetWindowText();
    m_dataReady = NameUsable(m_fileName[0]) ? 1 : 0;
    if (CWnd* p = GetParent())
        p->SendMessage(WM_INFILE_EDITED, static_cast<WPARAM>(GetDlgCtrlID()),
                       reinterpret_cast<LPARAM>(this));
}

BOOL CInFileCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    if (id == kIdButton && code == BN_CLICKED) {
        OnButton();
        return TRUE;
    }
    if (id == kIdEdit && code == EN_CHANGE) {
        OnChangeEdit();
        return TRUE;
    }
    if (id == kIdEdit && code == EN_KILLFOCUS) {
        // Leaving the edit reports a finished input name; the high word kInFileTypingDone tells
        // this message from those sent on each change.
        if (m_openMode && m_typedInput && !m_rgbMode && m_dataReady)
            if (CWnd* p = GetParent())
                p->SendMessage(WM_INFILE_EDITED,
                               MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), kInFileTypingDone),
                               reinterpret_cast<LPARAM>(this));
        return TRUE;
    }
    return CStatic::OnCommand(wParam, lParam);
}

// The browse button shows an icon only: 140 for input, 139 for output.
void CInFileCtrl::setButtonIcon() {
    if (!m_button.GetSafeHwnd()) return;
    HICON icon = LoadIcon(plat::ThisModule(), m_openMode ? kIconBrowseInput : kIconBrowseOutput);
    m_button.SetIcon(icon);
    m_button.SetWindowText(icon ? "" : "...");
}

int CInFileCtrl::SetOpenMode(int openMode) {
    m_inCreate = 1;
    m_openMode = openMode;
    updateReadOnly();
    setButtonIcon();
    if (openMode) {
        if (!m_bottom.GetSafeHwnd() && GetSafeHwnd()) {
            m_bottom.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, m_rcBottom, this,
                            0);
            if (CFont* f = GetFont()) m_bottom.SetFont(f);
        }
        if (m_bottom.GetSafeHwnd()) m_bottom.ShowWindow(SW_SHOW);
    } else {
        // Switching to output drops the three-channel mode; SetOpenModeEx puts it back when it is
        // wanted.
        m_rgbMode = 0;
        m_mode &= ~FDM_RGB;
        if (m_bottom.GetSafeHwnd()) m_bottom.ShowWindow(SW_HIDE);
    }
    m_inCreate = 0;
    if (openMode)
        m_mode &= ~FDM_SAVE;
    else
        m_mode |= FDM_SAVE;
    return 1;
}

void CInFileCtrl::SetOpenModeEx(int openMode, int rgb) {
    if (rgb != m_rgbMode) ClearAll();
    m_rgbMode = rgb;
    if (rgb)
        m_mode |= FDM_RGB;
    else
        m_mode &= ~FDM_RGB;
    // SetOpenMode(0) clears the three-channel mode, so the requested value is saved here and
    // restored after the call.
    const int keep = m_rgbMode;
    SetOpenMode(openMode);
    if (!openMode && keep) {
        m_rgbMode = keep;
        m_mode |= FDM_RGB;
    }
    updateReadOnly();
}

void CInFileCtrl::SetRGBMode(int rgb) {
    if (rgb != m_rgbMode) ClearAll();
    m_rgbMode = rgb;
    // Three channels imply input here, so an output control is switched over. Three-channel output
    // is set up with SetOpenModeEx.
    if (rgb && !m_openMode) {
        SetOpenMode(1);
        m_rgbMode = rgb;
    }
    if (m_rgbMode)
        m_mode |= FDM_RGB;
    else
        m_mode &= ~FDM_RGB;
    updateReadOnly();
}

// Removals come first, so a bit given in both arguments ends up set. The save and three-channel
// bits are mirrored in m_openMode and m_rgbMode and therefore need the extra steps; the other bits
// only change m_mode.
void CInFileCtrl::ModifyStyleEx(int remove, int add) {
    const unsigned r = static_cast<unsigned>(remove), a = static_cast<unsigned>(add);
    if (r & FDM_SAVE) SetOpenMode(1);
    if ((r & FDM_RGB) && m_rgbMode) {
        ClearAll();
        m_rgbMode = 0;
    }
    m_mode &= ~r;
    if (a & FDM_SAVE) SetOpenMode(0);
    if (a & FDM_RGB) {
        if (!m_rgbMode) ClearAll();
        m_rgbMode = 1;
        if (!m_openMode) SetOpenMode(1), m_rgbMode = 1;
    }
    m_mode |= a;
    updateReadOnly();
}
