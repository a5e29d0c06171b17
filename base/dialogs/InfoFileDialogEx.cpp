/*
 * Runs a file dialog that recognises the raster format of the chosen file and describes it in a
 * side panel. InitFilter turns the list of formats into the filter text and a parallel table,
 * m_entryFormats, by which DetectFormat later maps a filter entry back to a format. While the
 * dialog is open, Window forwards its events to the owner: each new name goes through DetectFormat
 * and queryFileInfo, and the results in m_view, m_answer and the image size feed the panel.
 * Accepting a file fills the open options, stores the settings per format and remembers folder and
 * entry. DescribeFile takes the same route with no dialog, so code that reads the check boxes has
 * defaults for a null m_panel.
 */
#include "InfoFileDialogEx.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "FileDialogSettings.h"
#include "FormatRecords.h"
#include "GlobalSettings.h"
#include "KZRegKey.h"
#include "RDPPixelTypes.h"
#include "ResourceStrings.h"
#include "TabDopInfoDlg.h"
#include "TabImageDlg.h"
#include "TabPreviewDlg.h"
#include "plat/resources.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "plat/ui/messages.h"
#include "plat/ui/msgbox.h"

namespace {
// The numbers down to kModeTab are passed to GetResourceString; kSizeEdit to kSaveTmpBox are
// control ids of the side panel, which the handlers in initPanel match.
constexpr int kInternalFormat = 190;
constexpr int kAllFormats = 191;
constexpr int kPreviewTab = 100;
constexpr int kDataUnavailable = 104;
constexpr int kOptionsTab = 107;
constexpr int kErrRegistryWrite = 211;
constexpr int kModeTab = 275;
constexpr int kSizeEdit = 425;
constexpr int kTypeEdit = 426;
constexpr int kTabs = 427;
constexpr int kCreateTmpBox = 440;
constexpr int kSaveTmpBox = 441;

// Texts of the panel's template in the language of the user interface.
// Height of a tab's item: one line of the panel's font and its frame.
int tabItemHeight(const CWnd* host) {
    return plat::ui::MapDialogUnits(host, RECT{0, 0, 0, 12}).bottom;
}

const char* panelText(const char* english, const char* russian) {
    return plat::UiLanguage() == plat::kLangRussian ? russian : english;
}
}  // namespace

CInfoFileDialogEx::CInfoFileDialogEx(int openFile, const char* defaultExtension,
                                     const char* fileName, unsigned long dialogFlags,
                                     const char* filter, CWnd* parent, unsigned long flags,
                                     const char* settingsKey, int otherFormatIndex)
    : m_open(openFile),
      m_defExt(defaultExtension),
      m_fileName(fileName),
      m_callerFilter(filter),
      m_parent(parent),
      m_dialogFlags(dialogFlags),
      m_otherFormatIndex(otherFormatIndex),
      m_settingsKey(settingsKey && *settingsKey ? settingsKey : "\\CommonSettings"),
      m_optionWord(InfoFileDialogOptionWord(flags, !openFile)) {
    // Only the dialog flags go into m_ofn here; a title, folder or filter index placed in m_ofn
    // before DoModal takes precedence over the remembered values.
    m_ofn.Flags = dialogFlags;
    if (filter) m_filterText = filter;
}

// The pointers are not owned and must stay valid as long as this object uses them. Once set, even
// to an empty list, InitFilter no longer asks the format support for its formats.
void CInfoFileDialogEx::SetFormats(std::vector<FormatItem*> formats) {
    m_formats = std::move(formats);
    m_formatsSet = true;
}

// Saving keeps its own folder and filter entry: "\\Viewer" becomes "\\Viewer\\Save". The options
// of a single format use formatKey instead, which has no such suffix.
CString CInfoFileDialogEx::settingsKeyFor() const {
    return save() ? m_settingsKey + "\\Save" : m_settingsKey;
}

// Must run before DetectFormat, and again whenever the option word or the format list changes,
// since a filter entry is identified only by its position.
void CInfoFileDialogEx::InitFilter() {
    if (!m_formatsSet) {
        m_formats.clear();
        if (CFormatSupport* fs = GetFormatSupport()) {
            fs->Init();
            for (int i = 0; i < fs->FSGetNumFormat(); ++i)
                m_formats.push_back(&fs->FSGetFormatItem(i));
        }
    }
    // With such a filter m_entryFormats is not filled, so DetectFormat has no candidates and
    // reports -1.
    if (!m_callerFilter.IsEmpty()) return;  // a caller's filter is used as it is
    m_filterText = "";
    m_entryFormats.clear();
    // Each call appends one text and pattern pair: name "ABC" with extension "abc" gives "ABC
    // (*.abc)|*.abc|". A caller that wants the entry to be detectable must also push its format
    // index.
    const auto entry = [this](const CString& name, const CString& ext) {
        m_filterText += name + " (*." + ext + ")|*." + ext + "|";
    };
    const int n = static_cast<int>(m_formats.size());
    bool examined = false;
    // Levels 1 and 2 list formats by capability: bit 0x2000 for saving, 0x1000 for opening. The
    // usage bit kFormatUsageOpen is required in both cases.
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
    // Level 4 while not saving, as bit 0x10 must be clear. The *.rdp entry comes first and stands
    // for format 0; it appears only if some format has bit 0x8000 and the pass for levels 1 and 2
    // did not run.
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
    // Level 4 while saving. These entries get no element in m_entryFormats, since they may name
    // sub-formats of one format and not members of m_formats.
    if ((m_optionWord & 0x14) == 0x14) {
        if (m_otherFormatIndex > 0 && m_otherFormatIndex < n) {
            FormatItem& f = *m_formats[static_cast<size_t>(m_otherFormatIndex)];
            // The count stays 0 when the format has no info function, so the loop below never
            // calls a null pointer. Command 8 asks for the number of output formats, command 9 for
            // one of them.
            int32_t count = 0;
            if (f.info) f.info(f.index, nullptr, 8, &count, 0, nullptr, 1);
            for (int k = 0; k < count && k < 1000; ++k) {
                OutputFormatInfo o{};
                o.index = k;
                f.info(f.index, nullptr, 9, &o, 0, nullptr, 1);
                // The format fills these arrays, so the last byte is forced to zero before they
                // are read as strings.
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
    // "All formats" has no element in m_entryFormats. Its index therefore equals the number of
    // mapped entries, which DetectFormat and remember treat as no particular format.
    if ((m_optionWord & 0x14) != 0x14)
        m_filterText += GetResourceString(kAllFormats) + " (*.*)|*.*||";
}

// Bits are removed before others are added, so a bit in both arguments ends up set: word 0x12 with
// remove 0x3 and add 0x1 gives 0x11. The filter is rebuilt because its entries depend on these
// bits.
void CInfoFileDialogEx::ModifyStyleEx(int remove, int add) {
    m_optionWord =
        static_cast<unsigned long>(add) | (m_optionWord & ~static_cast<unsigned long>(remove));
    InitFilter();
}

// Returns an index into m_formats, or -1. It clears m_view, so options filled in for an earlier
// file are lost and fillOpenOptions has to run after it.
int CInfoFileDialogEx::DetectFormat(const char* path, int chosen) {
    m_detected = -1;
    std::memset(&m_view, 0, sizeof m_view);
    const int entries = static_cast<int>(m_entryFormats.size());
    // A format with bit 0x10000 is not tested against the file; choosing its entry is enough. For
    // other formats the chosen entry has no priority, and the search below decides.
    if (chosen >= 0 && chosen < entries) {
        FormatItem* f = m_formats[static_cast<size_t>(m_entryFormats[static_cast<size_t>(chosen)])];
        if (f->caps & 0x10000) m_detected = m_entryFormats[static_cast<size_t>(chosen)];
    }
    // The first entry in filter order whose test accepts the file and whose capabilities suit the
    // level wins. Formats with bit 0x10000 are skipped, so under "All formats" they are never
    // detected.
    for (int e = 0; m_detected < 0 && e < entries; ++e) {
        const int i = m_entryFormats[static_cast<size_t>(e)];
        FormatItem* f = m_formats[static_cast<size_t>(i)];
        if ((f->caps & 0x10000) || !f->test || !f->test(f->index, path)) continue;
        // The capability must match the level even when the test succeeds. At level 4 entry 0 is
        // accepted without bit 0x4000, because the *.rdp entry can stand there for a format that
        // lacks it.
        const bool take = ((m_optionWord & 0x3) && (f->caps & 0x1000)) ||
                          ((m_optionWord & 0x8) && e == 0) ||
                          ((m_optionWord & 0x14) == 0x4 && ((f->caps & 0x4000) || e == 0));
        if (take) m_detected = i;
    }
    if (m_detected >= 0) m_view.pFormat = m_formats[static_cast<size_t>(m_detected)];
    // Called for an unrecognised file too, as it resets the size, type and answer left by the
    // previous one.
    queryFileInfo(path, 0);
    return m_detected;
}

// Command 1 of the detected format for path; band as QueryFormatFileInfo takes it.
void CInfoFileDialogEx::queryFileInfo(const char* path, int64_t band) {
    // Cleared before any return, so a failed query never leaves the values of another file or
    // band.
    m_imageWidth = m_imageHeight = m_imageType = 0;
    m_answer = 0;
    if (m_detected < 0) return;
    unsigned long answer = 0;
    const FormatFileInfo info =
        QueryFormatFileInfo(m_formats[static_cast<size_t>(m_detected)], path, &answer, band);
    m_answer = answer;
    // Without bit 0x10000 in the answer the three values count only together: 512 by 512 with type
    // 0 is stored as 0, 0, 0. With the bit they are taken even if some are zero.
    if ((answer & 0x10000) || (info.width && info.height && info.type)) {
        m_imageWidth = info.width;
        m_imageHeight = info.height;
        m_imageType = info.type;
    }
}

// The side panel: its controls and the three pages.
struct CInfoFileDialogEx::Panel {
    // The host window belongs to the file dialog; destroyPanel destroys the controls and pages but
    // not the host.
    CWnd* host = nullptr;
    CTabCtrl tabs;
    CStatic sizeLabel, typeLabel;
    CEdit sizeEdit, typeEdit;
    CButton createTmp, saveTmp;
    CTabPreviewDlg preview;
    CTabImageDlg mode;
    CTabDopInfoDlg options;
    // Index of the visible page: 0 preview, 1 mode, 2 options. It is stored as TabCurSel when a
    // file is accepted.
    int page = 0;
};

class CInfoFileDialogEx::Window : public CFileDialog {
public:
    // The owner is held by reference, which is sound because DoModal creates this window as a
    // local variable of the owner's own call.
    Window(CInfoFileDialogEx& owner, int open, const char* defExt, const char* fileName,
           DWORD flags, const char* filter, CWnd* parent)
        : CFileDialog(open, defExt, fileName, flags, filter, parent), m_owner(owner) {
        EnablePanel();
    }

protected:
    void OnInitPanel(CWnd* panel) override {
        // nFilterIndex counts from 1 and 0 means none, while the owner counts entries from 0:
        // index 3 becomes entry 2, and both 0 and 1 become entry 0.
        m_owner.initPanel(panel,
                          m_ofn.nFilterIndex > 0 ? static_cast<int>(m_ofn.nFilterIndex) - 1 : 0);
    }
    void OnDestroyPanel() override { m_owner.destroyPanel(); }
    void OnTypeChange(int entry) override { m_owner.typeChange(entry); }
    void OnFileNameChange(const CString& path, int entry) override {
        m_owner.fileNameChange(path.GetString(), entry);
    }
    // The senses are opposite: a nonzero result here keeps the dialog open, whereas fileNameOK
    // returns TRUE to accept the file.
    BOOL OnFileNameOK(const CString& path, int entry) override {
        return !m_owner.fileNameOK(path.GetString(), entry);
    }

private:
    CInfoFileDialogEx& m_owner;
};

// Covers the case where the dialog did not report the end of its panel; destroyPanel does nothing
// when it has already run.
CInfoFileDialogEx::~CInfoFileDialogEx() {
    destroyPanel();
}

// An index outside the list, such as -1 for "All formats", gives the plain settings key, so
// options are still kept in a common place.
CString CInfoFileDialogEx::formatKey(int format) const {
    if (format < 0 || format >= static_cast<int>(m_formats.size())) return m_settingsKey;
    return m_settingsKey + "\\" + m_formats[static_cast<size_t>(format)]->name;
}

// Creates the controls, then the handlers, and loads the stored options last, since that step
// already needs the tabs and pages to exist.
void CInfoFileDialogEx::initPanel(CWnd* host, int entry) {
    m_panel = std::make_unique<Panel>();
    Panel& p = *m_panel;
    p.host = host;
    // Laid out in dialog units of the side panel: the tab control and its pages, then the
    // file's size and type, then the temporary-file choices. The label column and the panel
    // widen to the texts of the language in the panel's font.
    const auto du = [host](int x, int y, int w, int h) {
        return CRect(plat::ui::MapDialogUnits(host, RECT{x, y, x + w, y + h}));
    };
    const auto text = [host](const char* s) { return plat::ui::TextDialogUnits(host, s); };
    const CString tabTexts[3] = {GetResourceString(kPreviewTab), GetResourceString(kModeTab),
                                 GetResourceString(kOptionsTab)};
    const char* sizeText = panelText("Image sizes", "Размеры изображения");
    const char* typeText = panelText("Data type", "Тип данных");
    const char* createText = panelText("Create temporary file", "Создать временный файл");
    const char* saveText =
        panelText("Save temporary file on closing", "Сохранять временный файл при закрытии");
    constexpr int kTabPadding = 16;  // a tab's edges around its text
    constexpr int kCheckBox = 16;    // the box of a check box and its gap
    // Both labels share one column, at least 50 units wide, so that the two fields line up
    // whatever the language.
    const int labels = std::max({50, text(sizeText) + 2, text(typeText) + 2});
    int tabsWidth = 0;
    for (const CString& t : tabTexts) tabsWidth += text(t.GetString()) + kTabPadding;
    // With labels at 50 the second term is 50 + 2 + 88 = 140, equal to the minimum. A label text
    // of 70 units makes the column 72 and the width at least 162.
    const int width = std::max({140, labels + 2 + 88, tabsWidth, text(createText) + kCheckBox,
                                text(saveText) + kCheckBox});
    const CRect tabs = du(4, 8, width, 140);
    p.tabs.Create(WS_CHILD | WS_VISIBLE, tabs, host, kTabs);
    for (int i = 0; i < 3; ++i) p.tabs.InsertItem(i, tabTexts[i].GetString());
    p.preview.Create(host);
    p.mode.Create(host);
    p.options.Create(host);
    // The rectangle is already mapped from dialog units, so this sum and the offsets used for the
    // pages are in window coordinates, not dialog units.
    const int pageTop = tabs.top + tabItemHeight(host) + 5;
    for (CDialog* page : {static_cast<CDialog*>(&p.preview), static_cast<CDialog*>(&p.mode),
                          static_cast<CDialog*>(&p.options)}) {
        CRect r;
        page->GetWindowRect(&r);
        // The pages keep the size they were created with; only their position is set. All stay
        // hidden until selectPage shows one.
        page->MoveWindow(tabs.left + 3, pageTop, r.Width(), r.Height());
        page->ShowWindow(SW_HIDE);
    }
    // With width 140 and labels 50 this is 88; a field then runs from 56 to 144, the same right
    // edge as the tab control (4 + 140).
    const int fields = width - labels - 2;
    p.sizeLabel.Create(sizeText, WS_CHILD | WS_VISIBLE, du(4, 154, labels, 8), host);
    p.sizeEdit.Create(WS_CHILD | WS_VISIBLE, du(6 + labels, 152, fields, 12), host, kSizeEdit);
    p.typeLabel.Create(typeText, WS_CHILD | WS_VISIBLE, du(4, 168, labels, 8), host);
    p.typeEdit.Create(WS_CHILD | WS_VISIBLE, du(6 + labels, 166, fields, 12), host, kTypeEdit);
    p.sizeEdit.SetReadOnly();
    p.typeEdit.SetReadOnly();
    p.createTmp.CreateKind(CButton::Check, createText, WS_CHILD | WS_VISIBLE, du(4, 184, width, 10),
                           host, kCreateTmpBox);
    p.saveTmp.CreateKind(CButton::Check, saveText, WS_CHILD | WS_VISIBLE, du(4, 196, width, 10),
                         host, kSaveTmpBox);
    const CRect panel = du(0, 0, width + 8, 210);
    host->MoveWindow(0, 0, panel.Width(), panel.Height());
    // The click updates the remembered state, which showInformation puts back for the next file
    // that leaves the choice open. The options page is told at once, as its channel factor depends
    // on this box.
    host->OnCommandId(kCreateTmpBox, BN_CLICKED, [this] {
        if (!m_panel) return;
        m_createTmpState = m_panel->createTmp.GetCheck();
        m_panel->options.SetChannelFactor(channelFactor());
    });
    host->OnCommandId(kSaveTmpBox, BN_CLICKED, [this] {
        if (m_panel) m_saveTmpState = m_panel->saveTmp.GetCheck();
    });
    host->OnMessage(WM_NOTIFY, [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* n = reinterpret_cast<const NMHDR*>(l);
        if (m_panel && n && n->idFrom == static_cast<UINT_PTR>(kTabs) && n->code == TCN_SELCHANGE)
            selectPage(m_panel->tabs.GetCurSel());
        return 0;
    });
    p.mode.SetDialogFlags(static_cast<int>(m_optionWord));
    p.options.SetDialogFlags(static_cast<int>(m_optionWord));
    // Choosing another band can change the size and type, so the current file goes through
    // detection and display again. With no file yet there is nothing to update.
    p.mode.onBandChosen = [this] {
        if (m_panel && !m_path.IsEmpty()) fileNameChange(m_path.GetString(), m_entry);
    };
    loadEntryOptions(entry);
}

// The remembered page, check states and page options of the format of a filter entry.
void CInfoFileDialogEx::loadEntryOptions(int entry) {
    // Needs an existing panel; both callers ensure it. An entry outside the table, such as "All
    // formats", loads from the plain settings key.
    Panel& p = *m_panel;
    const int format = entry >= 0 && entry < static_cast<int>(m_entryFormats.size())
                           ? m_entryFormats[static_cast<size_t>(entry)]
                           : -1;
    const CString key = formatKey(format);
    int page = 0;
    CKZRegKey reg;
    if (reg.Open(HKEY_CURRENT_USER,
                 (SettingsKeyPath(key.GetString()) + "\\InfoFileDialogEx").GetString())) {
        // A missing value leaves the variable alone, so the check states carry over from the
        // previous entry while the page falls back to 0. The returned array belongs to the caller
        // and is deleted here.
        const auto value = [&reg](const char* name, int& out) {
            if (DWORD* v = reg.GetDWORDValue(name)) {
                out = static_cast<int>(*v);
                delete[] v;
            }
        };
        value("TabCurSel", page);
        value("ChSaveTMP", m_saveTmpState);
        value("ChCreateTMP", m_createTmpState);
    }
    p.mode.LoadOptions(key.GetString(),
                       format >= 0 ? m_formats[static_cast<size_t>(format)] : nullptr);
    p.options.LoadOptions(key.GetString());
    // The stored page comes from the registry and may be out of range; anything but 0 to 2 selects
    // the preview.
    p.tabs.SetCurSel(page >= 0 && page < 3 ? page : 0);
    // Setting the selection from code sends no TCN_SELCHANGE, so the page has to be shown
    // explicitly.
    selectPage(p.tabs.GetCurSel());
}

// The same file is detected again because formats with bit 0x10000 depend on the chosen entry.
// Options are loaded first, since fileNameChange displays the check states they set.
void CInfoFileDialogEx::typeChange(int entry) {
    if (!m_panel) return;
    loadEntryOptions(entry);
    fileNameChange(m_path.GetString(), entry);
}

void CInfoFileDialogEx::destroyPanel() {
    if (!m_panel) return;
    Panel& p = *m_panel;
    // Cleared before the windows go, so that the mode page cannot call back into a panel that is
    // being taken down.
    p.mode.onBandChosen = nullptr;
    for (CWnd* w : {static_cast<CWnd*>(&p.preview), static_cast<CWnd*>(&p.mode),
                    static_cast<CWnd*>(&p.options), static_cast<CWnd*>(&p.tabs),
                    static_cast<CWnd*>(&p.sizeLabel), static_cast<CWnd*>(&p.typeLabel),
                    static_cast<CWnd*>(&p.sizeEdit), static_cast<CWnd*>(&p.typeEdit),
                    static_cast<CWnd*>(&p.createTmp), static_cast<CWnd*>(&p.saveTmp)})
        if (w->GetSafeHwnd()) w->DestroyWindow();
    m_panel.reset();
}

// The channel count matters only if a temporary file will be created or at level 4; otherwise the
// options page is given 0.
int CInfoFileDialogEx::channelFactor() const {
    if (!m_panel) return 0;
    return (m_panel->createTmp.GetCheck() || (m_optionWord & 0x4)) ? m_panel->mode.GetChannelCount()
                                                                   : 0;
}

void CInfoFileDialogEx::selectPage(int page) {
    if (!m_panel) return;
    Panel& p = *m_panel;
    p.page = page;
    // Refreshed before the page appears, since the channel count may have changed on the mode page
    // meanwhile.
    if (page == 2) p.options.SetChannelFactor(channelFactor());
    p.preview.ShowWindow(page == 0 ? SW_SHOW : SW_HIDE);
    p.mode.ShowWindow(page == 1 ? SW_SHOW : SW_HIDE);
    p.options.ShowWindow(page == 2 ? SW_SHOW : SW_HIDE);
}

// Needs an existing panel and the results of the latest queryFileInfo, from which both texts and
// check boxes are derived.
void CInfoFileDialogEx::showInformation() {
    Panel& p = *m_panel;
    if (m_detected < 0) {
        const CString none = GetResourceString(kDataUnavailable);
        p.sizeEdit.SetWindowText(none.GetString());
        p.typeEdit.SetWindowText(none.GetString());
        // Only the boxes are cleared. The remembered states stay, so the next recognised file
        // shows the user's choice again.
        for (CButton* b : {&p.createTmp, &p.saveTmp}) {
            b->SetCheck(0);
            b->EnableWindow(FALSE);
        }
        return;
    }
    if ((m_answer & 0x10000) || (m_imageWidth && m_imageHeight && m_imageType)) {
        char text[64];
        std::snprintf(text, sizeof text, "%d x %d", m_imageWidth, m_imageHeight);
        p.sizeEdit.SetWindowText(text);
        p.typeEdit.SetWindowText(TellTypeInfo(m_imageType, 0).c_str());
    } else {
        p.sizeEdit.SetWindowText("");
        p.typeEdit.SetWindowText("");
    }
    // The tests run in order of priority: answer bit 0x10 or option 0x800 forces the box off, 0x8
    // leaves it to the user, and anything else forces it on. An answer of 0x18 therefore gives off
    // and disabled, although 0x8 is set.
    if (m_answer & 0x10) {
        p.createTmp.SetCheck(0);
        p.createTmp.EnableWindow(FALSE);
    } else if (m_optionWord & 0x800) {
        p.createTmp.SetCheck(0);
        p.createTmp.EnableWindow(FALSE);
    } else if (m_answer & 0x8) {
        p.createTmp.SetCheck(m_createTmpState ? 1 : 0);
        p.createTmp.EnableWindow(TRUE);
    } else {
        p.createTmp.SetCheck(1);
        p.createTmp.EnableWindow(FALSE);
    }
    // Keeping the temporary file is offered only if the answer has bit 0x20 and the option word
    // lacks 0x400.
    const bool saveOff = !(m_answer & 0x20) || (m_optionWord & 0x400);
    p.saveTmp.SetCheck(saveOff ? 0 : (m_saveTmpState ? 1 : 0));
    p.saveTmp.EnableWindow(saveOff ? FALSE : TRUE);
}

void CInfoFileDialogEx::fileNameChange(const char* path, int chosen) {
    m_path = path ? path : "";
    m_entry = chosen;
    // Runs even without a panel, so the detected format and m_view are up to date for fileNameOK
    // in either case.
    DetectFormat(m_path.GetString(), chosen);
    if (!m_panel) return;
    Panel& p = *m_panel;
    p.mode.SetFile(&m_view, m_path.GetString());
    // With "One channel" the format describes the chosen band.
    if (const int64_t band = p.mode.OneChannelBandParam()) queryFileInfo(m_path.GetString(), band);
    showInformation();
    p.preview.SetFile(&m_view, m_path.GetString());
    p.options.SetImage(m_imageWidth, m_imageHeight, m_imageType > 0 ? GetSize(m_imageType) : 0);
    // Has to follow showInformation, which may have forced the temporary-file box that
    // channelFactor reads.
    p.options.SetChannelFactor(channelFactor());
    p.options.SetFile(&m_view, m_path.GetString());
}

// Requires m_detected to be a valid index. Returns false only if the format refuses to open the
// file with these options.
bool CInfoFileDialogEx::fillOpenOptions(const char* path) {
    FormatItem* f = m_formats[static_cast<size_t>(m_detected)];
    // Without a panel, as in DescribeFile, the defaults are to create a temporary file and not to
    // keep it.
    const bool createTmp = m_panel ? m_panel->createTmp.GetCheck() != 0 : true;
    const bool saveTmp = m_panel ? m_panel->saveTmp.GetCheck() != 0 : false;
    // The first flag is inverted: a checked box adds nothing, an unchecked one sets
    // CVS_NO_TEMP_FILE. With the box checked, nothing kept, NoFirstLavel() returning 1 and
    // ScrollWORead() 0, the word is 1 << 5 = 0x20.
    m_view.uOptions = (createTmp ? 0u : static_cast<uint32_t>(CVS_NO_TEMP_FILE)) |
                      (saveTmp ? static_cast<uint32_t>(CVS_KEEP_TEMP_FILE) : 0u) |
                      (static_cast<uint32_t>(NoFirstLavel()) << 5) |
                      (static_cast<uint32_t>(ScrollWORead()) << 7);
    if (m_panel) {
        m_panel->mode.FillViewStruct(&m_view, path);
        m_panel->options.FillViewStruct(&m_view, path);
    }
    // Tested after the pages have filled the structure, because they may set the step; a step
    // above 1 cancels the flag set above.
    if (m_view.iStep > 1) m_view.uOptions &= ~static_cast<uint32_t>(CVS_NO_FIRST_LEVEL);
    // A format that reads the file in place may refuse it.
    if ((f->caps & 0x800) && f->info) {
        OpenViewRequest req{static_cast<int32_t>(m_optionWord), &m_view};
        // The request points at m_view itself, so the format judges the final options. Only an
        // answer of 1 counts as consent.
        if (f->info(f->index, path, 11, &req, 0, m_panel ? m_panel->host : nullptr, 1) != 1)
            return false;
    }
    return true;
}

// Returns the format index or -1, which stands both for an unknown file and for one the format
// refused with the default options.
int CInfoFileDialogEx::DescribeFile(const char* path) {
    InitFilter();
    m_path = path ? path : "";
    m_chosen.assign(1, m_path);
    // As chosen under the entry of the file's extension (a format known by its filter alone
    // needs it), else under "All formats": the first format of the level that knows the file.
    const std::string p = m_path.GetString();
    // A dot counts only after the last separator: in "d.1/scan" the dot is at 1 and the separator
    // at 3, so there is no extension.
    const size_t dot = p.find_last_of('.'), sep = p.find_last_of("\\/");
    const std::string ext =
        dot == std::string::npos || (sep != std::string::npos && dot < sep) ? "" : p.substr(dot + 1);
    int entry = static_cast<int>(m_entryFormats.size());
    for (int e = 0; !ext.empty() && e < static_cast<int>(m_entryFormats.size()); ++e)
        if (m_formats[static_cast<size_t>(m_entryFormats[static_cast<size_t>(e)])]
                ->ext.CompareNoCase(ext.c_str()) == 0) {
            // Several formats can share an extension; the first in filter order is taken, ignoring
            // case.
            entry = e;
            break;
        }
    DetectFormat(p.c_str(), entry);
    if (m_detected >= 0 && !save() && !fillOpenOptions(m_path.GetString())) m_detected = -1;
    return m_detected;
}

BOOL CInfoFileDialogEx::fileNameOK(const char* path, int chosen) {
    // Detects afresh for the final path, so the options below start from a cleared m_view.
    fileNameChange(path, chosen);
    if (!save() && m_detected >= 0) {
        // A refusal leaves the dialog open, and it comes before any setting is written.
        if (!fillOpenOptions(path)) return FALSE;
        const bool createTmp = m_panel ? m_panel->createTmp.GetCheck() != 0 : true;
        const bool saveTmp = m_panel ? m_panel->saveTmp.GetCheck() != 0 : false;
        // The page and the check states, then the pages' own values.
        const CString key = formatKey(m_detected);
        CKZRegKey reg;
        bool ok = reg.Create(HKEY_CURRENT_USER,
                             (SettingsKeyPath(key.GetString()) + "\\InfoFileDialogEx").GetString());
        const std::pair<const char*, int> values[3] = {{"TabCurSel", m_panel ? m_panel->page : 0},
                                                       {"ChSaveTMP", saveTmp ? 1 : 0},
                                                       {"ChCreateTMP", createTmp ? 1 : 0}};
        // Writing stops at the first failure. The user is told, but the file is accepted all the
        // same.
        for (const auto& [name, value] : values) {
            if (!ok) break;
            DWORD v = static_cast<DWORD>(value);
            ok = reg.SetDWORDValue(&v, name);
        }
        if (!ok)
            RMessageBox(static_cast<HWND>(nullptr),
                        GetResourceString(kErrRegistryWrite).GetString(), "FileOpen", MB_OK);
        if (m_panel) {
            m_panel->mode.SaveOptions(key.GetString());
            m_panel->options.SaveOptions(key.GetString());
        }
    }
    // Reached also when saving and for unrecognised files, so the folder and entry are remembered
    // in those cases too.
    remember(path, chosen);
    return TRUE;
}

void CInfoFileDialogEx::remember(const char* path, int chosen) {
    // "All formats" chosen for a recognised file: remember the format's own entry.
    int remembered = chosen;
    const int entries = static_cast<int>(m_entryFormats.size());
    // With four mapped entries "All formats" is index 4; if the detected format stands at entry 1,
    // the loop sets 1. Option bits 0x10 and 0x1000 turn this off, and the chosen entry is kept.
    if (chosen >= entries && m_detected >= 0 && !(m_optionWord & 0x10) &&
        !(m_optionWord & 0x1000) && entries > 0)
        for (int e = 0; e < entries; ++e)
            if (m_entryFormats[static_cast<size_t>(e)] == m_detected) {
                remembered = e;
                break;
            }
    // Stored counting from 1 like nFilterIndex, to which DoModal passes it back unchanged.
    SetLastFormatIndex(settingsKeyFor().GetString(), remembered + 1);
    std::string p = path;
    const size_t sep = p.find_last_of("\\/");
    // The folder keeps its final separator; a bare name stores an empty folder. The temporary
    // string lives until the call ends, so its pointer stays valid for that long.
    SetLastDir(sep == std::string::npos ? "" : p.substr(0, sep + 1).c_str(),
               settingsKeyFor().GetString());
}

INT_PTR CInfoFileDialogEx::DoModal() {
    // Rebuilt on every run, so the filter passed below and the table used by the event handlers
    // match.
    InitFilter();
    Window dlg(*this, m_open, m_defExt.IsEmpty() ? nullptr : m_defExt.GetString(),
               m_fileName.IsEmpty() ? nullptr : m_fileName.GetString(), m_ofn.Flags,
               m_filterText.GetString(), m_parent);
    // Kept in a named variable because the dialog receives only a pointer to its text, which must
    // stay valid until dlg.DoModal() returns.
    const CString lastDir = GetLastDir(settingsKeyFor().GetString());
    dlg.m_ofn.lpstrInitialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : lastDir.GetString();
    dlg.m_ofn.nFilterIndex =
        m_ofn.nFilterIndex ? m_ofn.nFilterIndex
                           : static_cast<DWORD>(GetLastFormatIndex(settingsKeyFor().GetString()));
    dlg.m_ofn.lpstrTitle = m_ofn.lpstrTitle;
    // After a cancel the list of chosen files and the filter index keep their old values, but
    // m_path may already hold a name selected while the dialog was open.
    if (dlg.DoModal() != IDOK) return IDCANCEL;
    m_chosen.clear();
    POSITION pos = dlg.GetStartPosition();
    while (pos) m_chosen.push_back(dlg.GetNextPathName(pos));
    m_path = dlg.GetPathName();
    // Copied back for the caller; being nonzero, it also takes precedence over the remembered
    // entry at the next DoModal.
    m_ofn.nFilterIndex = dlg.m_ofn.nFilterIndex;
    return IDOK;
}

CString CInfoFileDialogEx::GetFileName() const {
    const std::string p = m_path.GetString();
    const size_t sep = p.find_last_of("\\/");
    return CString(sep == std::string::npos ? p : p.substr(sep + 1));
}

// A POSITION here is the file's index plus 1, so that null can mean the end; an empty list starts
// at null.
POSITION CInfoFileDialogEx::GetStartPosition() const {
    return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<uintptr_t>(1));
}

// Returns the file at pos and advances it. With two files pos goes 1, 2, null. A null or too large
// position gives an empty string and null, so a loop on pos ends. Positions lose their meaning
// when m_chosen changes.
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
