#pragma once
// CPaletteExDlg: the palette tool of one image window whose single-band view is shown in
// pseudo-colour mode. It edits the view's palette block: the levels stretch on the palette
// (with the image and display histograms), generation of the built-in palettes into a range
// of entries with a number of colour steps, painting single entries with a chosen colour,
// and loading and saving ".pal" files. Changes show at once; Apply keeps them, Cancel or
// hiding the window restores the block the view had when the window was shown.
//
// On Apply and Cancel the parent gets message 1525 with wParam 3.
#include "DisplayTables.h"
#include "DisplayToolDlg.h"
#include "ViewRaster.h"

class CPaletteExDlg : public CDisplayToolDlg {
public:
    enum : int {
        IDD = 1815,
        kUpdate = 2080,
        kLoad = 2081,
        kSave = 2082,
        kInputLowEdit = 2084,
        kInputHighEdit = 2085,
        kHistogramArea = 2086,
        kColourBox = 2088,
        kPaletteBar = 2089,
        kOutputLowEdit = 2091,
        kOutputHighEdit = 2092,
        kPaletteCombo = 2093,
        kRangeStartEdit = 2097,
        kRangeEndEdit = 2099,
        kPaintRangeEnd = 2101,
        kPaintRangeStart = 2103,
        kBinsEdit = 2106,
    };
    // Markers: 0 input low, 1 input high, 2 output low, 3 output high, 4 range start, 5 range end.
    enum Marker : int { kInLow, kInHigh, kOutLow, kOutHigh, kRangeStart, kRangeEnd };

    explicit CPaletteExDlg(IDisplayToolOwner* owner);
    ~CPaletteExDlg() override;

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;

    // Selects a palette kind and, when the viewer is free, generates it.
    void SelectPalette(int kind);
    void RefreshDisplayHistogram();

    int GetMarker(int which) const { return m_markers[which]; }
    COLORREF CurrentColour() const { return m_colour; }
    const PaletteBlock& WorkingBlock() const { return m_work; }
    int MarkerX(int value) const;
    const RECT& InputStrip() const { return m_inStrip; }
    const RECT& OutputStrip() const { return m_outStrip; }
    const RECT& RangeStrip() const { return m_rangeStrip; }
    const RECT& PaletteBar() const { return m_barClient; }
    const RECT& ColourBox() const { return m_colourBox; }

private:
    void RefreshFromView() override;
    void RestoreView() override;
    void GeneratePalette();
    void ApplyTables();
    void SetMarkerValue(int which, int value);
    void OnChangeEdit(int which);
    void PaintEntry(int index);
    void OnLoad();
    void OnSave();
    void LoadHistograms();

    int m_updating = 0;
    PaletteBlock m_saved{}, m_work{};
    int m_markers[6] = {0, 255, 0, 255, 0, 255};
    COLORREF m_colour = 0x0000FF;
    uint32_t m_imageCounts[256]{}, m_displayCounts[256]{};
    int m_imageBars[256]{}, m_displayBars[256]{};
    int m_displayAvailable = 0;
    LevelMarkerDrag m_drag;  // strip 1 input, 2 output, 3 range; 4 painting the bar
    int m_overBar = 0;
    double m_scale = 1;
    RECT m_area{}, m_colourBox{}, m_barWindow{}, m_barClient{}, m_inStrip{}, m_outStrip{}, m_rangeStrip{};
};
