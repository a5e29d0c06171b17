#pragma once
// CTabDopInfoDlg: the "Options" page of the file information dialog (template 117): a
// subset (X, Y, width, height), a sampling step, the estimated size in kB of the data
// opening will create, and the format's header dialog. It enables what the file's format
// allows (capability 0x100 subset, 0x200 sampling, 0x400 header) and the dialog's option
// word does not switch off (0x100, 0x200); values are remembered under
// <AppRegKey><key>\InfoFileDialogEx\TabExtInfo ("BegX", "BegY", "Width", "Height",
// "Step", "ChSubset", "ChStep").
#include <cstdint>
#include <string>

#include "CreateViewStruct.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

enum TabDopInfoIds {
    IDC_DOP_X = 412,
    IDC_DOP_Y = 413,
    IDC_DOP_WIDTH = 415,
    IDC_DOP_HEIGHT = 416,
    IDC_DOP_STEP = 417,
    IDC_DOP_SUBSET = 428,
    IDC_DOP_SAMPLING = 429,
    IDC_DOP_HEADER = 430,
    IDC_DOP_SIZE = 442,
};

// The request of format command 10 (header dialog) and 11.
struct OpenViewRequest {
    int32_t optionWord;
    CreateViewStruct* view;
};

class CTabDopInfoDlg : public CDialog {
public:
    explicit CTabDopInfoDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void SetDialogFlags(int word) { m_optionWord = word; }
    void SetChannelFactor(int factor);
    void SetImage(int width, int height, int pixelBytes) {
        m_imageWidth = width;
        m_imageHeight = height;
        m_pixelBytes = pixelBytes;
    }
    void SetFile(CreateViewStruct* view, const char* name);
    void FillViewStruct(CreateViewStruct* view, const char* path);
    void LoadOptions(const char* key);
    void SaveOptions(const char* key);
    // The estimate shown in the size edit, in kB.
    int64_t SizeEstimate() const;
    // The estimate for the given values (skip: leave out the full-resolution level).
    static int64_t EstimateKilobytes(int64_t w, int64_t h, int64_t step, bool subset, bool sampling,
                                     int optionWord, int imageWidth, int imageHeight,
                                     int pixelBytes, int channelFactor, bool skip);

    int SubsetX() const { return m_subsetX; }
    int SubsetWidth() const { return m_subsetWidth; }
    CSpinButtonCtrl32& Spin(int i) { return m_spin[i]; }

private:
    void onSubset();
    void onSampling();
    void onEdit(int id);
    void updateSize();
    unsigned long capabilities() const;

    int m_optionWord = 0;
    int m_subsetOn = 0, m_stepOn = 0;
    int m_updating = 0;
    int m_subsetX = 0, m_subsetY = 0, m_subsetWidth = 0, m_subsetHeight = 0, m_step = 0;
    int m_channelFactor = 0;
    int m_imageWidth = 0, m_imageHeight = 0, m_pixelBytes = 0;
    CSpinButtonCtrl32 m_spin[5];  // X, Y, width, height, step
    CreateViewStruct* m_view = nullptr;
    std::string m_path;
};
