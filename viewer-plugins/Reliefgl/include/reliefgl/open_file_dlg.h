#pragma once
// COpenFileDlg: the relief tool's modal open dialog. The user picks the relief raster (an
// internal raster file proved readable before it is accepted), the whole-number thinning
// factors for columns and rows (1 to 1000) while the dialog shows the grid size they give, and
// optionally a texture: one raster for all three channels, or one each for red, green and
// blue. The relief and texture names may be typed as well as browsed for: a typed relief
// is taken (and Open offered) while it names a readable raster, typed textures are proved at
// OK. OK (the Open button or Enter) is refused until a relief raster was accepted, and
// while the texture is switched on without all of its paths. The frame reads the results.
#include <string>

#include "InFileCtrl.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class COpenFileDlg : public CDialog {
public:
    enum : int {
        kRelief = 2738,
        kSizeX = 2739,
        kSizeY = 2740,
        kProportions = 2741,
        kSizeText = 2742,
        kTextureOn = 2706,
        kRgb = 2713,
        kTexturePath = 2702,
        kTextureBrowse = 2704,
        kRedPath = 2711,
        kRedBrowse = 2712,
        kGreenPath = 2709,
        kGreenBrowse = 2710,
        kBluePath = 2707,
        kBlueBrowse = 2708,
        kOpen = 2715,
        kCancel = 2714,
    };
    explicit COpenFileDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CInFileCtrl& Relief() { return m_relief; }
    // The size text for a raster of width x height at the edited factors.
    std::string SizeText(int width, int height) const;

    // Results.
    int m_singleFile = 1;
    int m_textureOn = 0;
    std::string m_reliefPath;
    std::string m_redPath, m_greenPath, m_bluePath, m_texturePath;
    int m_factorX = 1, m_factorY = 1;
    int m_component = 0;

    // Edited values.
    int m_editX = 0;
    int m_keepProportions = 0;
    int m_editY = 0;

private:
    void OnFileChanged();
    void OnReliefTyped();
    void OnTextureTyped(int edit);
    // A texture path shown in its edit (no typed change).
    void ShowTexture(int edit, const std::string& path);
    void OnChangeSize(bool x);
    void OnKillFocusSize(bool x);
    void OnTextureFile();
    void OnRgbFile();
    std::string Browse();
    void WriteSizeText();
    void WriteFactors();
    bool ReadyForOk() const;

    CInFileCtrl m_relief;
    bool m_reliefAccepted = false;
    bool m_echo = false;
};
