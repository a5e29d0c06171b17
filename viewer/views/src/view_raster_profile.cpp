// Profiles of a raster view: the values of one row or one column in a graph window.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GraphDialog.h"
#include "ViewRaster.h"
#include "ViewStrings.h"

// Plots row position for axis 1 and a column for any other value. The numbers come from the text
// GetValue writes, so they carry six significant digits, complex pixels are already reduced to one
// value, and unreadable pixels plot as 0.
void CViewRaster::ShowProfile(int axis, int position) {
    if (m_noPyramid) return;
    const bool row = axis == 1;
    const int n = row ? m_width : m_height;
    if (n <= 0 || position < 0 || position >= (row ? m_height : m_width)) return;
    std::vector<double> values(static_cast<size_t>(n));
    char text[128];
    for (int i = 0; i < n; ++i) {
        text[0] = 0;
        GetValue(text, sizeof text, row ? i : position, row ? position : i);
        values[static_cast<size_t>(i)] = std::atof(text);
    }
    std::snprintf(text, sizeof text, "%d", position);
    const std::string name = ViewerString(row ? 1818 : 1819) + text;
    auto* series = CGraphWnd::SSingleDoubleLinearGraphData::FromFLOAT64(values.data(), n, CString(name));
    CGraphDialog* dialog = g_ShowGraph(series, false, false);
    if (!dialog) {
        // Without a dialog nothing has taken the series over, so it is freed here.
        delete series;
        return;
    }
    if (CGraphWnd* g = dialog->GetGraphWnd()) {
        g->SetFlags(GWF_INTEGER_X, GWF_INTEGER_X);
        g->m_strXAxisName = row ? "X" : "Y";
        g->m_strYAxisName = "Z";
        g->ReinitView();
    }
    // The list is created with the first profile.
    if (!m_profiles) m_profiles = std::make_unique<CGraphProfileList>();
    m_profiles->Add(dialog);
}
