#pragma once
// C3DPaletteExDlg: the relief tool's modeless palette editor. It composes the scheme table of
// a working PaletteState interval by interval (a built-in scheme with a bin count, single
// entries painted in the current colour, or a ".pal" file) and sends the output palette (the
// scheme table through the input and output levels) to the relief view at every change of a
// level, every Update, painted entry and loaded file. Apply keeps the working state; Cancel,
// or hiding without Apply, gives the view back the palette it had when the editor was shown.
//
// Six markers carry in-min, in-max (input row), out-min, out-max (output row, which may cross
// and so reverse the palette) and interval-min, interval-max (interval row); presses and drags
// in a row move the nearer marker, presses and drags on the palette strip paint entries.
#include <array>
#include <vector>

#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"
#include "reliefgl/palette_state.h"

namespace lib3d {
class View;
}

class C3DPaletteExDlg : public CDialog {
public:
    enum : int {
        kInMin = 2720, kInMax = 2721, kInputStrip = 2722, kSwatch = 2724, kMinButton = 2735,
        kIntervalMin = 2732, kMaxButton = 2734, kIntervalMax = 2733, kSchemes = 2729,
        kBins = 2737, kUpdate = 2716, kPaletteStrip = 2725, kOutMin = 2727, kOutMax = 2728,
        kLoad = 2717, kSave = 2718,
    };
    enum Marker { kMarkInMin, kMarkInMax, kMarkOutMin, kMarkOutMax, kMarkIntMin, kMarkIntMax };

    C3DPaletteExDlg(CWnd* parent, lib3d::View* view);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

    // Showing (the frame's Palette command) and hiding (Apply, Cancel, the frame's close).
    void Show();
    void Hide();

    void MoveMarker(int marker, int value);
    void PaintEntry(int value);
    void Update();
    // Reads a ".pal" file into the working state; false (nothing changed) when it cannot.
    bool LoadFile(const std::string& path);
    bool SaveFile(const std::string& path);

    int MarkerValue(int marker) const { return m_markers[static_cast<size_t>(marker)]; }
    reliefgl::Colour CurrentColour() const { return m_current; }
    void SetCurrentColour(reliefgl::Colour c) { m_current = c; }
    const reliefgl::PaletteState& Working() const { return m_working; }
    const reliefgl::PaletteState& Saved() const { return m_saved; }
    bool Changed() const { return m_changed; }
    // Where a value is drawn, and the value under a pixel column.
    int ValueX(int value) const;
    int ValueAt(int x) const;
    // Rows: input, output, interval (dialog client pixels).
    CRect Row(int row) const;
    CRect PaletteStripRect() const { return m_paletteOuter; }

    // The nearest rule of a pair of markers: true for the lower one.
    static bool NearerIsLower(int v, int lo, int hi);

private:
    void SendPalette();
    void WriteEdit(int marker);
    void OnEditChange(int id);
    void DragTo(CPoint point);
    CComboBox& Schemes() { return *static_cast<CComboBox*>(GetDlgItem(kSchemes)); }

    lib3d::View* m_view;
    reliefgl::PaletteState m_saved, m_working;
    std::array<int, 6> m_markers{0, 255, 0, 255, 0, 255};
    reliefgl::Colour m_current = 0xFFFFFF;
    bool m_changed = false;
    bool m_echo = false;
    enum class Drag { none, input, output, interval, strip } m_drag = Drag::none;
    int m_dragMarker = -1;
    double m_scale = 1;
    int m_x0 = 0;
    CRect m_inputOuter, m_inputStrip, m_paletteOuter, m_paletteStrip, m_swatch;
    std::array<CSpinButtonCtrl32, 7> m_spins;
};
