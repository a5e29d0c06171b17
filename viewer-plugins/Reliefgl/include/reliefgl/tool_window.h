#pragma once
// CToolWinDlg: the relief tool's modeless "Tools" window. Its three pages act on the relief
// view at once: Scale (vertical exaggeration from a slider, 0.01 to 1.00), Lighting (light
// direction on a dial or by numbers, and the three intensities) and Background (a colour
// sent by Apply). The light goes to the view from every slider message and while the dial is
// dragged with the button held; a direction typed into the Azimuth or Elevation edit moves
// the dial's marker and enables the Lighting page's Apply, which sends it. A page's Close
// hides the window (message 8801). The pages' Help opens the tool window's help page.
#include <array>
#include <memory>
#include <string>

#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "reliefgl/light_dial.h"

namespace lib3d {
class View;
}

constexpr UINT WM_TOOLPAGE_CLOSE = 8801;

class CToolWinDlgOffset : public CDialog {
public:
    enum : int { kSlider = 2775, kApply = 2776, kHelp = 2779, kClose = 2777 };
    explicit CToolWinDlgOffset(lib3d::View* view);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;

private:
    lib3d::View* m_view;
    std::string m_help;
};

class CToolWinDlgSun : public CDialog {
public:
    enum : int {
        kDial = 2789, kAzimuthEdit = 2792, kAzimuthSlider = 2790, kZenithEdit = 2793,
        kZenithSlider = 2791, kAmbient = 2788, kDiffuse = 2787, kSpecular = 2786,
        kApply = 2794, kHelp = 2796, kClose = 2795,
    };
    explicit CToolWinDlgSun(lib3d::View* view);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnPaint() override;

    void ApplyLight();
    const reliefgl::DialGeometry& Geometry() const { return m_geometry; }
    // The marker position last drawn, relative to the dial rectangle.
    CPoint Marker() const { return m_marker; }
    int Azimuth() { return m_azimuth.GetPos(); }
    int Zenith() { return m_zenith.GetPos(); }

private:
    void PointToDirection(CPoint point);
    void MoveMarker();
    CSliderCtrl& Slider(int id) { return *static_cast<CSliderCtrl*>(GetDlgItem(id)); }

    lib3d::View* m_view;
    reliefgl::DialGeometry m_geometry;
    CPoint m_marker{0, 0};
    bool m_drag = false;
    bool m_suppress = false;
    CSpinButtonCtrl32 m_azimuth, m_zenith;
    std::string m_help;
};

class CToolWinDlgBcGr : public CDialog {
public:
    enum : int { kSwatch = 2780, kChoose = 2783, kApply = 2781, kHelp = 2785, kClose = 2782 };
    explicit CToolWinDlgBcGr(lib3d::View* view);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;

    COLORREF Colour() const { return m_colour; }
    const std::array<COLORREF, 16>& CustomColours() const { return m_custom; }
    // The rotating custom-colour slot shared by the module.
    static int& CustomSlot();

private:
    lib3d::View* m_view;
    COLORREF m_colour = 0x7F7F7F;
    std::array<COLORREF, 16> m_custom;
    std::string m_help;
};

class CToolWinDlg : public CDialog {
public:
    enum : int { kTabs = 2767, kPlace = 2768 };
    CToolWinDlg(CWnd* parent, lib3d::View* view);
    ~CToolWinDlg() override;
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

    void ShowPage(int page);
    CToolWinDlgOffset& Scale() { return *m_scale; }
    CToolWinDlgSun& Lighting() { return *m_sun; }
    CToolWinDlgBcGr& Background() { return *m_background; }
    CDialog* Page(int i);

private:
    lib3d::View* m_view;
    std::unique_ptr<CToolWinDlgOffset> m_scale;
    std::unique_ptr<CToolWinDlgSun> m_sun;
    std::unique_ptr<CToolWinDlgBcGr> m_background;
};

// The help page of a topic of the relief tool in the language of its strings, beside the
// program.
std::string ReliefHelpPage(const char* topic);
// The help page of the tool window's pages.
std::string ReliefHelpFile();
