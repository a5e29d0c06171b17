#pragma once
// CGraphWnd: a child window that plots one data series: a white plot area framed in black
// with a grid and tick labels, the series name as title, a legend under the plot, the curve
// as a polyline, a star or segments, and the series' control lines and points. The wheel and
// an Alt + left-button band zoom, a right-button drag pans, a context menu fits the view or
// saves the picture as BMP, a click on a legend marker toggles a curve, and the cursor
// position in data units goes to the owner's read-out.
//
// The window paints from a back buffer rebuilt only after a change of data, range or size.
// Drawing works on any DC (DrawGraph), so the picture can also be made without a window
// after Layout has been given a client size.
//
// Series: SGraphData and its two concrete classes hold one curve each; the window owns the
// series it is given and deletes it. A plot rectangle of zero width or height neither zooms,
// pans nor reads out.
#include <memory>
#include <string>
#include <vector>

#include "RDPPixelTypes.h"
#include "plat/mfc/cstring.h"
#include "plat/mfc/geometry.h"
#include "plat/ui/dc.h"
#include "plat/ui/wnd.h"
#include "plat/wintypes.h"


constexpr DWORD GWF_REDRAW = 1;
constexpr DWORD GWF_INTEGER_X = 4;

// The owner's cursor read-out: two panes (0 X, 1 Y).
class IGraphReadout {
public:
    virtual ~IGraphReadout() = default;
    virtual void SetPaneText(int pane, const char* text) = 0;
};

class CGraphWnd : public CWnd {
public:
    enum enCompType : int {
        kCompPhase = 1,
        kCompImaginary = 2,
        kCompReal = 3,
        kCompDecibel = 4,
        kCompAmplitude = 5,
    };

    struct SControlPoint {
        double x = 0, y = 0;
        CString text;
        DWORD flags = 0;
    };
    struct SControlLine {
        double value = 0;
        bool horizontal = false;
        CString text;
        DWORD flags = 0;
    };

    class SGraphData {
    public:
        SGraphData() = default;
        SGraphData(const SGraphData&) = delete;
        SGraphData& operator=(const SGraphData&) = delete;
        virtual ~SGraphData() = default;
        virtual int v_iGetGraphCnt() { return 0; }
        virtual double v_dGetMinXValue(int, bool = false) { return 0.0; }
        virtual double v_dGetMaxXValue(int, bool = false) { return 0.0; }
        virtual double v_dGetMinYValue(int, bool = false) { return 0.0; }
        virtual double v_dGetMaxYValue(int, bool = false) { return 0.0; }
        virtual int v_iGetValueCnt(int) { return 0; }
        virtual double v_dGetXYValue(int, double*, int) { return 0.0; }
        virtual int v_GetNumSegments(int) { return 0; }
        virtual void v_GetIndexes(unsigned&, unsigned&, unsigned, int) {}
        virtual int v_GetNumRef(int) { return 0; }
        virtual int v_GetRef(unsigned, int) { return 0; }
        virtual CString v_stGetGraphName(int) { return m_name; }
        virtual void v_SetName(const char* name) { m_name = name; }
        virtual void v_AddControlPoint(double x, double y, const char* text, DWORD flags, int);
        virtual int v_iGetControlPointCnt(int) { return static_cast<int>(m_points.size()); }
        virtual bool v_boolGetControlPoint(int i, double& x, double& y, CString& text, DWORD& flags, int);
        virtual void v_AddControlLine(bool horizontal, double value, const char* text, DWORD flags, int);
        virtual int v_iGetControlLineCnt(int) { return static_cast<int>(m_lines.size()); }
        virtual bool v_boolGetControlLine(int i, bool& horizontal, double& value, CString& text,
                                          DWORD& flags, int);
        virtual bool v_boolIsVisible(int) { return (m_flags & 1) != 0; }
        virtual void v_SetVisible(bool visible, int) { m_flags = visible ? m_flags | 1 : m_flags & ~1u; }
        virtual void v_SwitchVisible(int) { m_flags ^= 1; }
        virtual enCompType v_GetCType() { return kCompAmplitude; }
        void SetLogText(const char* text) { m_logText = text; }
        CString GetLogText(int) const { return m_logText; }
        void SetFlags(DWORD mask, DWORD value) { m_flags = (mask & value) | (~mask & m_flags); }
        DWORD dwGetFlags(DWORD mask) const { return m_flags & mask; }

    protected:
        CString m_name;
        CString m_logText;
        DWORD m_flags = 1;
        std::vector<SControlPoint> m_points;
        std::vector<SControlLine> m_lines;
    };

    // Points with their own X values, reference points and index-pair segments.
    class SSingleDoubleGraphData : public SGraphData {
    public:
        int v_iGetGraphCnt() override { return 1; }
        double v_dGetMinXValue(int, bool = false) override { return m_minX; }
        double v_dGetMaxXValue(int, bool = false) override { return m_maxX; }
        double v_dGetMinYValue(int, bool = false) override { return m_minY; }
        double v_dGetMaxYValue(int, bool = false) override { return m_maxY; }
        int v_iGetValueCnt(int) override { return m_count; }
        double v_dGetXYValue(int index, double* x, int) override;
        int v_GetNumSegments(int) override { return static_cast<int>(m_segments.size() / 2); }
        void v_GetIndexes(unsigned& first, unsigned& second, unsigned segment, int) override;
        int v_GetNumRef(int) override { return static_cast<int>(m_refs.size()); }
        int v_GetRef(unsigned k, int) override { return k < m_refs.size() ? static_cast<int>(m_refs[k]) : 0; }
        void SetCount(int n);
        // Null for null arrays or n <= 0.
        static SSingleDoubleGraphData* FromFLOAT64(const double* x, const double* y, int n, CString name,
                                                   unsigned nRef = 0, const unsigned* refs = nullptr,
                                                   unsigned nSeg = 0, const unsigned* segs = nullptr);

        std::vector<double> m_x, m_y;
        int m_count = 0;
        double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
        std::vector<uint32_t> m_refs;
        std::vector<uint32_t> m_segments;  // pairs
    };

    // Evenly spaced X from min X (first point) to max X (last point).
    class SSingleDoubleLinearGraphData : public SGraphData {
    public:
        int v_iGetGraphCnt() override { return 1; }
        double v_dGetMinXValue(int, bool = false) override { return m_minX; }
        double v_dGetMaxXValue(int, bool = false) override { return m_maxX; }
        double v_dGetMinYValue(int, bool = false) override { return m_minY; }
        double v_dGetMaxYValue(int, bool = false) override { return m_maxY; }
        int v_iGetValueCnt(int) override { return m_count; }
        double v_dGetXYValue(int index, double* x, int) override;
        enCompType v_GetCType() override { return m_type; }
        void SetCount(int n);
        void SetCompType(enCompType t) { m_type = t; }

        // Null for null values or n <= 0.
        static SSingleDoubleLinearGraphData* FromFLOAT32(const float* values, int n, CString name);
        // A flat series gets max Y = min Y + 1.
        static SSingleDoubleLinearGraphData* FromFLOAT64(const double* values, int n, CString name);
        static SSingleDoubleLinearGraphData* FromInt(const int* values, int n, CString name);
        static SSingleDoubleLinearGraphData* FromInt32(const uint32_t* values, int n, CString name);
        // One component of each value; the component's suffix is appended to name.
        static SSingleDoubleLinearGraphData* FromComplex(const COMPLEX_FLOAT32* values, int n,
                                                         enCompType type, CString& name);
        // Null for n <= 0.
        static SSingleDoubleLinearGraphData* FromHorizontalLine(float value, int n, CString name);
        static SSingleDoubleLinearGraphData* FromOnePoint(float value, int index, CString name);

        std::vector<double> m_values;
        int m_count = 0;
        enCompType m_type = kCompAmplitude;
        double m_minX = 0, m_maxX = 0, m_minY = 0, m_maxY = 0;
    };

    CGraphWnd();
    ~CGraphWnd() override;

    // Takes the series (deleting the previous one), lays out and redraws.
    void SetGraphData(SGraphData* series);
    SGraphData* GetGraphData() const { return m_series.get(); }
    void ReinitView();
    void SetFlags(DWORD mask, DWORD value) { m_flags = (mask & value) | (~mask & m_flags); }
    DWORD GetFlags() const { return m_flags; }
    void SetDrawModeSBAS1(bool on) { m_sbas1 = on; }
    void SetDrawModeSBAS2(bool on) { m_sbas2 = on; }
    void SetDrawStarMode(int mode, int point) {
        m_starMode = mode;
        m_starPoint = point;
    }

    virtual bool DrawGraph(CDC* dc, bool toBitmap);
    virtual bool DrawOverlay(CDC* dc) { return dc != nullptr; }
    virtual bool DrawAxes(CDC* dc, bool toBitmap);
    virtual bool DrawSeries(CDC* dc, bool toBitmap);
    virtual bool DrawTitleAndLegend(CDC* dc, bool toBitmap);

    // Lays the plot out for a client area of width x height (the window's own on WM_SIZE).
    // measure: a DC for the label widths (null: the window's own).
    void Layout(int width, int height, CDC* measure);
    // Draws the whole picture into a 24-bit picture of the client size.
    bool RenderTo(CBitmap& picture);
    // Writes the picture as a 24-bit bottom-up BMP beside path and renames it over path; 1 on
    // success, 0 with the old file kept.
    int SaveBitmap(const char* path);

    // The user's actions, also reachable without a window.
    void WheelZoom(int delta, CPoint client);
    void PanBy(int dxPixels, int dyPixels);
    void FitToWindow();
    // The read-out texts of a client point ("" outside the plot).
    void ReadOut(CPoint client, CString& xText, CString& yText);
    // Toggles the curve whose legend marker is at the point; true when one was.
    bool LegendClick(CPoint client);
    // Sets the view range to the band's data rectangle (pixels).
    void ZoomToBand(const RECT& band);
    // Polyline mode (the legend and the integer read-out need it).
    bool PolylineMode() const { return !((m_starMode == 1 && !m_sbas1 && !m_sbas2) || (m_starMode != 1 && m_sbas1 != m_sbas2)); }

    const RECT& PlotRect() const { return m_plot; }
    void GetViewRange(double* r) const {
        for (int i = 0; i < 4; ++i) r[i] = m_view[i];
    }
    void SetViewRange(double x0, double x1, double y0, double y1);

    void OnPaint() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnRButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;

    IGraphReadout* m_pStatusBar = nullptr;
    CString m_strXAxisName = "X";
    CString m_strYAxisName = "Y";

    // Curve colours (COLORREF) by curve index mod 5.
    static COLORREF CurveColour(int i);

private:
    int XPixel(double x) const;
    int YPixel(double y) const;
    bool PlotUsable() const { return m_plot.right > m_plot.left && m_plot.bottom > m_plot.top; }
    void Changed();
    int LabelWidth(CDC* dc, int* halfHeight, int* boxWidth) const;
    void DrawPolyline(CDC* dc, int curve);
    void DrawMarkers(CDC* dc, int curve, CPen* curvePen);
    void ContextMenu(CPoint client);

    int m_starMode = 0, m_starPoint = 0;
    bool m_sbas1 = false, m_sbas2 = false;
    DWORD m_flags = 0;
    double m_view[4] = {0, 1, 0, 1};
    double m_full[4] = {0, 1, 0, 1};
    RECT m_plot{0, 0, 1, 1};
    RECT m_client{0, 0, 1, 1};
    CFont m_font;
    std::unique_ptr<CBitmap> m_backBitmap;  // outlives the DC that draws on it
    std::unique_ptr<CDC> m_backDC;
    struct Pan {
        int sx, sy, cx, cy;
    };
    std::unique_ptr<Pan> m_pan;
    std::unique_ptr<Pan> m_band;  // Alt + left-button zoom band
    std::unique_ptr<SGraphData> m_series;
};
