#include "InfoFileDialogEx.h"

#include <cstring>

#include "FileDialogSettings.h"
#include "GlobalSettings.h"
#include "ResourceStrings.h"
#include "TabDopInfoDlg.h"
#include "TabImageDlg.h"

namespace {
constexpr int kInternalFormat = 190;
constexpr int kAllFormats = 191;

// Output sub-format name and extension (format command 9).
struct OutputFormatInfo {
    int32_t index;
    char name[40];
    char ext[16];
};
}  // namespace

CInfoFileDialogEx::CInfoFileDialogEx(int openFile, const char* defaultExtension, const char* fileName,
                                     unsigned long dialogFlags, const char* filter, CWnd* parent, unsigned long flags,
                                     const char* settingsKey, int otherFormatIndex)
    : m_open(openFile), m_defExt(defaultExtension), m_fileName(fileName), m_callerFilter(filter), m_parent(parent),
      m_dialogFlags(dialogFlags), m_otherFormatIndex(otherFormatIndex),
      m_settingsKey(settingsKey && *settingsKey ? settingsKey : "\\CommonSettings"),
      m_optionWord(InfoFileDialogOptionWord(flags, !openFile)) {
    m_ofn.Flags = dialogFlags;
    if (filter) m_filterText = filter;
}

void CInfoFileDialogEx::SetFormats(std::vector<FormatItem*> formats) {
    m_formats = std::move(formats);
    m_formatsSet = true;
}

CString CInfoFileDialogEx::settingsKeyFor() const { return save() ? m_settingsKey + "\\Save" : m_settingsKey; }

void CInfoFileDialogEx::InitFilter() {
    if (!m_formatsSet) {
        m_formats.clear();
        if (CFormatSupport* fs = GetFormatSupport()) {
            fs->Init();
            for (int i = 0; i < fs->FSGetNumFormat(); ++i) m_formats.push_back(&fs->FSGetFormatItem(i));
        }
    }
    if (!m_callerFilter.IsEmpty()) return;  // a caller's filter is used as it is
    m_filterText = "";
    m_entryFormats.clear();
    const auto entry = [this](const CString& name, const CString& ext) {
        m_filterText += name + " (*." + ext + ")|*." + ext + "|";
    };
    const int n = static_cast<int>(m_formats.size());
    bool examined = false;
    if (m_optionWord & 0x3) {
        examined = true;
        for (int i = 0; i < n; ++i) {
            const FormatItem& f = *m_formats[static_cast<size_t>(i)];
            const unsigned long need = save() ? 0x2000 : 0x1000;
            if ((f.usage & kFormatUsageOpen) && (f.caps & need)) {
                entry(f.name, f.ext);
                m_entryFormats.push_back(i);
            }
        }
    }
    if ((m_optionWord & 0x14) == 0x4) {
        bool anyExport = false;
        for (int i = 0; i < n; ++i)
            if (!examined && (m_formats[static_cast<size_t>(i)]->caps & 0x8000)) anyExport = true;
        if (anyExport) {
            m_filterText += GetResourceString(kInternalFormat) + " (*.rdp)|*.rdp|";
            m_entryFormats.push_back(0);
        }
        for (int i = 0; i < n; ++i) {
            const FormatItem& f = *m_formats[static_cast<size_t>(i)];
            if (f.caps & 0x4000) {
                entry(f.name, f.ext);
                m_entryFormats.push_back(i);
            }
        }
    }
    if ((m_optionWord & 0x14) == 0x14) {
        if (m_otherFormatIndex > 0 && m_otherFormatIndex < n) {
            FormatItem& f = *m_formats[static_cast<size_t>(m_otherFormatIndex)];
            int32_t count = 0;
            if (f.info) f.info(f.index, nullptr, 8, &count, 0, nullptr, 1);
            for (int k = 0; k < count && k < 1000; ++k) {
                OutputFormatInfo o{};
                o.index = k;
                f.info(f.index, nullptr, 9, &o, 0, nullptr, 1);
                o.name[sizeof o.name - 1] = 0;
                o.ext[sizeof o.ext - 1] = 0;
                entry(o.name, o.ext);
            }
        } else if (!examined) {
            for (int i = 0; i < n; ++i) {
                const FormatItem& f = *m_formats[static_cast<size_t>(i)];
                if (f.caps & 0x8000) entry(f.name, f.ext);
            }
        }
    }
    if ((m_optionWord & 0x8) && n > 0) {
        entry(m_formats[0]->name, m_formats[0]->ext);
        m_entryFormats.assign(1, 0);
    }
    if ((m_optionWord & 0x14) != 0x14) m_filterText += GetResourceString(kAllFormats) + " (*.*)|*.*||";
}

void CInfoFileDialogEx::ModifyStyleEx(int remove, int add) {
    m_optionWord = static_cast<unsigned long>(add) | (m_optionWord & ~static_cast<unsigned long>(remove));
    InitFilter();
}

int CInfoFileDialogEx::DetectFormat(const char* path, int chosen) {
    m_detected = -1;
    std::memset(&m_view, 0, sizeof m_view);
    const int entries = static_cast<int>(m_entryFormats.size());
    if (chosen >= 0 && chosen < entries) {
        FormatItem* f = m_formats[static_cast<size_t>(m_entryFormats[static_cast<size_t>(chosen)])];
        if (f->caps & 0x10000) m_detected = m_entryFormats[static_cast<size_t>(chosen)];
    }
    for (int e = 0; m_detected < 0 && e < entries; ++e) {
        const int i = m_entryFormats[static_cast<size_t>(e)];
        FormatItem* f = m_formats[static_cast<size_t>(i)];
        if ((f->caps & 0x10000) || !f->test || !f->test(f->index, path)) continue;
        const bool take = ((m_optionWord & 0x3) && (f->caps & 0x1000)) || ((m_optionWord & 0x8) && e == 0) ||
                          ((m_optionWord & 0x14) == 0x4 && ((f->caps & 0x4000) || e == 0));
        if (take) m_detected = i;
    }
    m_imageWidth = m_imageHeight = m_imageType = 0;
    if (m_detected >= 0) {
        FormatItem* f = m_formats[static_cast<size_t>(m_detected)];
        m_view.pFormat = f;
        unsigned long answer = 0;
        const FormatFileInfo info = QueryFormatFileInfo(f, path, &answer);
        if ((answer & 0x10000) || (info.width && info.height && info.type)) {
            m_imageWidth = info.width;
            m_imageHeight = info.height;
            m_imageType = info.type;
        }
    }
    return m_detected;
}

void CInfoFileDialogEx::accept(const char* path, int chosen) {
    DetectFormat(path, chosen);
    if (!save() && m_detected >= 0) {
        // A temporary display file is made (its box is on by default) and not kept.
        m_view.uOptions = (static_cast<uint32_t>(NoFirstLavel()) << 5) |
                         (static_cast<uint32_t>(ScrollWORead()) << 7);
        // The pages' remembered choices for this format.
        CString key = m_settingsKey + "\\" + m_formats[static_cast<size_t>(m_detected)]->name;
        CTabImageDlg mode;
        CTabDopInfoDlg options;
        if (mode.Create(static_cast<CWnd*>(nullptr)) && options.Create(static_cast<CWnd*>(nullptr))) {
            mode.SetDialogFlags(static_cast<int>(m_optionWord));
            options.SetDialogFlags(static_cast<int>(m_optionWord));
            mode.LoadOptions(key.GetString(), m_formats[static_cast<size_t>(m_detected)]);
            options.LoadOptions(key.GetString());
            mode.SetFile(&m_view, path);
            options.SetImage(m_imageWidth, m_imageHeight, 1);
            options.SetFile(&m_view, path);
            mode.FillViewStruct(&m_view, path);
            options.FillViewStruct(&m_view, path);
            if (m_view.iStep > 1) m_view.uOptions &= ~static_cast<uint32_t>(CVS_NO_FIRST_LEVEL);
            mode.DestroyWindow();
            options.DestroyWindow();
        }
    }
    // "All formats" chosen for a recognised file: remember the format's own entry.
    int remembered = chosen;
    const int entries = static_cast<int>(m_entryFormats.size());
    if (chosen >= entries && m_detected >= 0 && !(m_optionWord & 0x10) && !(m_optionWord & 0x1000) && entries > 0)
        for (int e = 0; e < entries; ++e)
            if (m_entryFormats[static_cast<size_t>(e)] == m_detected) {
                remembered = e;
                break;
            }
    SetLastFormatIndex(settingsKeyFor().GetString(), remembered + 1);
    std::string p = path;
    const size_t sep = p.find_last_of("\\/");
    SetLastDir(sep == std::string::npos ? "" : p.substr(0, sep + 1).c_str(), settingsKeyFor().GetString());
}

INT_PTR CInfoFileDialogEx::DoModal() {
    InitFilter();
    CFileDialog dlg(m_open, m_defExt.IsEmpty() ? nullptr : m_defExt.GetString(),
                    m_fileName.IsEmpty() ? nullptr : m_fileName.GetString(), m_ofn.Flags, m_filterText.GetString(),
                    m_parent);
    const CString lastDir = GetLastDir(settingsKeyFor().GetString());
    dlg.m_ofn.lpstrInitialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : lastDir.GetString();
    dlg.m_ofn.nFilterIndex = m_ofn.nFilterIndex ? m_ofn.nFilterIndex
                                                : static_cast<DWORD>(GetLastFormatIndex(settingsKeyFor().GetString()));
    dlg.m_ofn.lpstrTitle = m_ofn.lpstrTitle;
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    m_chosen.clear();
    POSITION pos = dlg.GetStartPosition();
    while (pos) m_chosen.push_back(dlg.GetNextPathName(pos));
    m_path = dlg.GetPathName();
    m_ofn.nFilterIndex = dlg.m_ofn.nFilterIndex;
    accept(m_path.GetString(), static_cast<int>(dlg.m_ofn.nFilterIndex) - 1);
    // Command 11 of a format that reads the file in place may refuse the file.
    if (!save() && m_detected >= 0) {
        FormatItem* f = m_formats[static_cast<size_t>(m_detected)];
        if ((f->caps & 0x800) && f->info) {
            OpenViewRequest req{static_cast<int32_t>(m_optionWord), &m_view};
            if (f->info(f->index, m_path.GetString(), 11, &req, 0, nullptr, 1) != 1) return IDCANCEL;
        }
    }
    return IDOK;
}

CString CInfoFileDialogEx::GetFileName() const {
    const std::string p = m_path.GetString();
    const size_t sep = p.find_last_of("\\/");
    return CString(sep == std::string::npos ? p : p.substr(sep + 1));
}

POSITION CInfoFileDialogEx::GetStartPosition() const {
    return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

CString CInfoFileDialogEx::GetNextPathName(POSITION& pos) const {
    const auto i = reinterpret_cast<uintptr_t>(pos);
    if (i == 0 || i > m_chosen.size()) {
        pos = nullptr;
        return CString();
    }
    CString r = m_chosen[i - 1];
    pos = i < m_chosen.size() ? reinterpret_cast<POSITION>(i + 1) : nullptr;
    return r;
}
