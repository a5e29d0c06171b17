#pragma once
// CInFileCtrl: the file-name field of the tool dialogs. It lives in the rectangle of a
// static of the dialog template (attach it with DDX_Control or SubclassDlgItem, then call
// Create) and shows three lines: the current folder (shortened in the middle), an edit
// with the file name beside a browse button, and for input files the pixel type and size
// of the chosen raster. It names one input file, one output file, or three channel files
// (three-file mode, mode bit 0x4000).
//
// The parent dialog gets message 1594 (posted) after every accepted browse dialog and
// 1595 (sent) after the user edits an output name (or a typed input name); wParam is the control's id, lParam the
// control. When the user ends the typing of an input name (Enter, or leaving the field) while it
// names a file, 1595 is sent once more with the high word of wParam 1 (kInFileTypingDone):
// dialogs that end on a complete choice wait for that, so that a name whose beginning happens
// to name a file is not taken half typed. Almost every getter answers empty or 0 until the control holds a choice
// (DataReady). Folders end with a separator; '\\' and '/' both separate.
//
// Output names (the edit's text) resolve against the folder: a name beginning with a
// separator or with a drive ("X:") is taken as it stands, a ':' anywhere else gives no
// path, anything else is relative to the folder. A name is usable unless empty or
// beginning with a single '.'.
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/controls.h"

// Messages to the parent dialog.
constexpr UINT WM_INFILE_CHANGED = 1594;
constexpr UINT WM_INFILE_EDITED = 1595;
constexpr UINT kInFileTypingDone = 1;  // high word of 1595's wParam when typing has ended

// The mode word (also the flags argument of the file information dialog).
enum FileDialogMode : unsigned {
    FDM_LEVEL1 = 0x1,
    FDM_LEVEL2 = 0x2,
    FDM_LEVEL4 = 0x4,
    FDM_LEVEL8 = 0x8,
    FDM_SAVE = 0x10,
    FDM_RGB = 0x4000,
    FDM_MULTI = 0x8000,
    FDM_PLAIN = 0x10000,
};

class CInFileCtrl : public CStatic {
public:
    CInFileCtrl();
    virtual ~CInFileCtrl();

    // Builds the children inside the static's window. settingsKey: a sub-key of the settings
    // root with a leading backslash ("\\Viewer"); null for "\\CommonSettings" (then no
    // remembered folder is read).
    BOOL Create(int openMode, const char* startFolder, const char* fileName, int mode,
                const char* settingsKey);
    int SetOpenMode(int openMode);
    void SetOpenModeEx(int openMode, int rgb);
    void SetRGBMode(int rgb);
    void ModifyStyleEx(int remove, int add);
    void SetProcMode(int mode) { m_procMode = mode; }
    void SetDefaultFilter(int index) { m_defaultFilter = index; }
    void SetFileFilter(const char* filter) { m_filter = filter ? filter : ""; }
    void SetTransvertOtherFormatIndex(int index) { m_otherFormatIndex = index; }
    // Input names may also be typed or pasted into the edit (resolved like output names);
    // the control then holds the file while the text names an existing one, with the open
    // description, size and type the file dialog of its level would give (1595 tells the
    // parent of every typed change).
    void AllowTypedInput();
    int EnableWindow(int enable);

    void SetPathName(const char* path);
    void SetFileName(const char* name);
    void SetFileInfo(const char* name);
    void SetOnlyPath(const char* folder);
    void ClearAll();
    void CheckFile() {}

    int DataReady() const { return m_dataReady; }
    CString GetPathName() const { return GetPathName(0); }
    CString GetPathName(int index) const;
    CString GetFileName() const { return GetFileName(0); }
    CString GetFileName(int index) const;
    CString GetOnlyPath() const { return m_folder; }
    CString GetSelectedFile(int index) const;
    int GetNumSelectedFiles() const { return m_selectedCount; }
    int GetSelectedFilter() const;
    int Width() const;
    int Height() const;
    int Type() const { return Type(0); }
    int Type(int index) const;
    int IsFileExist() const;
    void GetCreateViewStruct(CreateViewStruct* out) const;
    void GetCreateViewStruct(CreateViewStruct* out, int index) const;

    int GetOpenMode() const { return m_openMode; }
    int GetRGBMode() const { return m_rgbMode; }
    unsigned GetMode() const { return m_mode; }
    const CString& GetSettingsKey() const { return m_settingsKey; }
    const CString& GetFilter() const { return m_filter; }
    const CString& GetShownFolder() const { return m_shownFolder; }
    const CString& GetInfoText() const { return m_infoText; }
    // The default extension of a save dialog of this control.
    CString DefaultExtension() const;

    // The browse button.
    void OnButton();
    void OnChangeEdit();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The children (null before Create).
    CEdit* NameEdit() { return m_edit.GetSafeHwnd() ? &m_edit : nullptr; }
    CButton* BrowseButton() { return m_button.GetSafeHwnd() ? &m_button : nullptr; }
    CEdit* TopLine() { return m_top.GetSafeHwnd() ? &m_top : nullptr; }
    CEdit* BottomLine() { return m_bottom.GetSafeHwnd() ? &m_bottom : nullptr; }

    // Splits a path after the later of its last '\\' and '/'; without one, the whole text
    // is the name and the folder empty.
    static void SplitPath(const std::string& path, std::string& folder, std::string& name);
    // Usable output name: not empty and not beginning with a single '.'.
    static bool NameUsable(const char* name);

private:
    void setButtonIcon();
    void refresh();
    void layout();
    void readImageTag(const char* path, int index);
    void notifyChanged();
    void runChannelDialog();
    void runFileDialog();
    bool folderExists(const std::string& folder) const;
    // A typed name against the folder (the rule of output names); empty when it gives no path.
    std::string resolveName(const std::string& text) const;
    void takeTypedInput();
    void updateReadOnly();
    // The input's info line ("type, WxH") from the pixel type and size.
    void describeInput();

    int m_dataReady = 0;
    bool m_typedInput = false;
    int m_inCreate = 1;
    int m_rgbMode = 0;
    unsigned m_mode = 0;
    int m_procMode = 0;
    CreateViewStruct m_view[3] = {};
    int m_width = 0, m_height = 0;
    int m_type[3] = {};
    CString m_filter;
    int m_defaultFilter = 0;
    int m_otherFormatIndex = 0;
    CString m_pathName[3];
    CString m_folder;
    CString m_shownFolder;
    CString m_fileName[3];
    CString m_infoText;
    std::vector<CString> m_selectedFiles;
    int m_selectedCount = 0;
    CString m_settingsKey;
    int m_openMode = 0;
    double m_unit = 96.0 * 5 / 288;
    CRect m_rcTop, m_rcEdit, m_rcButton, m_rcBottom;
    CEdit m_edit;
    CButton m_button;
    CEdit m_top;
    CEdit m_bottom;
};
