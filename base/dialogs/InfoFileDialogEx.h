#pragma once
// CInfoFileDialogEx: the open and save dialog of the system. It builds its filter from the
// import-format registry for the dialog's level, remembers per settings key the last
// folder ("LastDir") and filter entry ("LastFormatIndex"), recognises the format of the
// chosen file and returns how to open it (GetCreateViewStruct: null when no format knows
// the file), with the choices of the Mode and Options pages filled in.
//
// The file choice is the windowing layer's file dialog with a side panel: the tab control
// (427) with the Preview, Mode and Options pages, the size (425) and type (426) lines and the
// check boxes "Create temporary file" (440) and "Save temporary file on closing" (441). Each
// file under the cursor is recognised and shown; on accept the pages fill the result, and a
// format that reads in place (capability 0x800) may refuse the file through command 11, which
// keeps the dialog open. The pages' values and the two check states are remembered per format.
//
// Option word (from the caller's FileDialogMode flags): the first of the level bits 0x1,
// 0x2, 0x4, 0x8 switches options off (none, 0x40, 0xE40, 0xFE0) and clears 0x1000; a save
// dialog switches 0x1FE0 off.
#include <memory>
#include <string>
#include <vector>

#include "CreateViewStruct.h"
#include "FormatSupport.h"
#include "plat/mfc/cstring.h"
#include "plat/ui/filedialog.h"

class CInfoFileDialogEx {
public:
    CInfoFileDialogEx(int openFile, const char* defaultExtension, const char* fileName,
                      unsigned long dialogFlags, const char* filter, CWnd* parent,
                      unsigned long flags, const char* settingsKey, int otherFormatIndex);
    virtual ~CInfoFileDialogEx();

    // IDOK when a file was accepted.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    CreateViewStruct* GetCreateViewStruct() { return m_detected >= 0 ? &m_view : nullptr; }
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    int ProductName() const { return m_imageType; }
    void ModifyStyleEx(int remove, int add);
    void ClearStandartFilter() { m_entryFormats.clear(); }
    unsigned long OptionWord() const { return m_optionWord; }
    // The filter in the "a|b|...||" form and the format of each entry that stands for one.
    const CString& FilterText() const { return m_filterText; }
    const std::vector<int>& EntryFormats() const { return m_entryFormats; }
    // The formats the dialog offers; the process's registry unless set (tests, tools).
    void SetFormats(std::vector<FormatItem*> formats);
    void InitFilter();
    // Recognises path's format: the chosen entry's format when it has capability 0x10000,
    // else the first entry whose format's test accepts the file at the dialog's level.
    int DetectFormat(const char* path, int chosenEntry);
    // The file as the dialog would return it had the user chosen it under "All formats" and
    // left the pages as they stand by default: its format (-1 when none of the level knows it
    // or the format refuses it), then GetCreateViewStruct, the size, type and path as after
    // DoModal. Nothing is shown and nothing is remembered.
    int DescribeFile(const char* path);

    OPENFILENAME m_ofn;

private:
    class Window;
    struct Panel;
    bool save() const { return !m_open; }
    CString settingsKeyFor() const;
    CString formatKey(int format) const;
    void initPanel(CWnd* panel, int entry);
    void destroyPanel();
    void loadEntryOptions(int entry);
    void typeChange(int entry);
    void queryFileInfo(const char* path, int64_t band);
    void fileNameChange(const char* path, int chosenEntry);
    void showInformation();
    void selectPage(int page);
    int channelFactor() const;
    // FALSE: the file is refused.
    BOOL fileNameOK(const char* path, int chosenEntry);
    // The open options of the detected format for path (the pages' values when shown, else
    // the defaults); false when the format refuses the file.
    bool fillOpenOptions(const char* path);
    void remember(const char* path, int chosenEntry);

    int m_open;
    CString m_defExt, m_fileName, m_callerFilter;
    CWnd* m_parent;
    [[maybe_unused]] unsigned long m_dialogFlags;
    int m_otherFormatIndex;
    CString m_settingsKey;
    unsigned long m_optionWord;
    CString m_filterText;
    std::vector<int> m_entryFormats;
    std::vector<FormatItem*> m_formats;
    bool m_formatsSet = false;
    CreateViewStruct m_view{};
    int m_detected = -1;
    int m_imageWidth = 0, m_imageHeight = 0, m_imageType = 0;
    unsigned long m_answer = 0;  // the detected format's answer to command 1
    int m_createTmpState = 1, m_saveTmpState = 0;
    std::unique_ptr<Panel> m_panel;
    CString m_path;
    int m_entry = 0;
    std::vector<CString> m_chosen;
};
