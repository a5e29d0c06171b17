#pragma once
// CAnagliphDlg: the modeless settings window of the anaglyph view of one image window: which
// byte of the pixel each glass sees (blue 0, green 1, red 2) and the parallax offset at the
// highest elevation (0 .. 255). Every change goes to the active view at once (command 25)
// and the image window is repainted; Apply keeps the new settings and stores them under
// "\Viewer\Anagliph" as the defaults of new anaglyph views; Cancel, or hiding the window,
// gives the view back what it had when the window was shown. A busy viewer gets nothing.
//
// On Apply and Cancel the parent gets message 1525 with wParam 15.
#include <memory>

#include "DisplayToolOwner.h"
#include "ViewStereoPair.h"
#include "plat/ui/dialog.h"

class CSpinButtonCtrl;
struct AnagliphTemplate;

class CAnagliphDlg : public CDialog {
public:
    enum : int {
        IDD = 1874,
        kLeftRed = 2153,
        kLeftBlue = 2154,
        kLeftGreen = 2155,
        kRightRed = 2156,
        kRightBlue = 2157,
        kRightGreen = 2158,
        kOffsetEdit = 2159,
        kOffsetSlider = 2160,
    };
    static constexpr unsigned kClosedCode = 15;

    explicit CAnagliphDlg(IDisplayToolOwner* owner);
    ~CAnagliphDlg() override;

    BOOL Create(CWnd* parent) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT pos, CWnd* bar) override;

    // The settings the controls show now, and those the view had when the window was shown.
    AnagliphSettings ControlSettings() const;
    const AnagliphSettings& OpeningSettings() const { return m_opening; }

private:
    void ChooseGlass(bool left, int id);
    void OnChangeOffset();
    void ApplyToView();
    void SendToView(AnagliphSettings s);
    void ShowSettings(const AnagliphSettings& s);
    void SaveSettings();

    IDisplayToolOwner* m_owner;
    CString m_caption;
    AnagliphSettings m_opening;
    int m_shown = 0;
    int m_updating = 1;
    CSpinButtonCtrl* m_spin = nullptr;
    std::unique_ptr<AnagliphTemplate> m_template;
};
