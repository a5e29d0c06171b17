#pragma once
// CTypeImageChoiseDlg: the modal "Select image type" dialog (template 1805) in which the user
// chooses what to add to a viewer: one file (one band, or three channel files as red, green
// and blue) or a pair of images combined as a blend, a swipe, a stereo pair or an anaglyph.
// Files are picked with three file-name controls, by browsing or by typing a file's name.
// There is no OK button: the dialog ends with IDOK as soon as the choice is complete, with IDCANCEL on Cancel or when the two
// images of a pair differ in size. The object keeps its result between runs.
//
// Groups: 1 the first image of a pair, 2 the second, 3 the single file.
#include "InFileCtrl.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

constexpr UINT WM_TYPE_CHOICE_DONE = 6981;

enum TypeImageChoiseIds : UINT {
    IDD_TYPE_IMAGE_CHOICE = 1805,
    IDC_TIC_STEREO = 2016,
    IDC_TIC_BLEND = 2019,
    IDC_TIC_SWIPE = 2022,
    IDC_TIC_SINGLE_RGB = 2024,
    IDC_TIC_SINGLE = 2026,
    IDC_TIC_FIRST_RGB = 2028,
    IDC_TIC_SECOND_RGB = 2030,
    IDC_TIC_FIRST_FILE = 2032,
    IDC_TIC_SINGLE_FILE = 2033,
    IDC_TIC_ANAGLYPH = 2037,
    IDC_TIC_DEM_LABEL = 2151,
    IDC_TIC_TEXTURE_LABEL = 2152,
    IDC_TIC_TMP_FILES = 2171,
    IDC_TIC_SECOND_FILE = 2228,
};

// Image type codes.
enum ImageTypeCode : int { kTypeSingle = 1, kTypeBlend = 2, kTypeSwipe = 3, kTypeStereo = 4,
                           kTypeAnaglyph = 5 };

class CTypeImageChoiseDlg : public CDialog {
public:
    CTypeImageChoiseDlg(CWnd* parent, const char* startFolder);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CString GetGroupPathName(int group, int channel) const;
    void GetGroupCreateViewStruct(CreateViewStruct* out, int group, int channel) const;
    int IsGroupRGB(int group) const;

    CInFileCtrl& FileControl(int group);

    int m_imageType = kTypeSingle;

private:
    void setMode(UINT modeBox);
    // A control's choice changed (typed: by a name typed into it).
    void completed(CInFileCtrl* from, bool typed);
    void applyRgbModes();

    CInFileCtrl m_first, m_second, m_single;
    int m_rgb[3] = {};  // groups 1, 2, 3
    CString m_paths[2][3];
    const char* m_startFolder;
    int m_tmpFiles = 0;
    bool m_ended = false;
};
