// The coordinate grid layer.
#include "MapGeo.h"

#include <string>

#include "CartoioStrings.h"
#include "GeoDlg.h"
#include "GlobalSettings.h"
#include "GridLines.h"
#include "KZRegKey.h"
#include "MeterInfo.h"
#include "ViewRect.h"
#include "ViewVirtual.h"

CMapGeo::CMapGeo(CMapManager* manager, CViewVirtual* view)
    : CMapVirtual(manager, view), m_settings(LoadGridSettings()), m_pointsPath(::PointListPath()) {}

CMapGeo::~CMapGeo() {
    m_dialog.reset();
    DestroyMap();
}

void CMapGeo::ShowOptionsDlg(CViewRect* window, int show) {
    if (!show) {
        if (m_dialog) m_dialog->ShowDialog(false);
        return;
    }
    if (!m_dialog) {
        if (m_points.empty()) m_points = ReadPointList(m_pointsPath);
        m_dialog = std::make_unique<CGeoDlg>(this, &m_settings);
        if (!m_dialog->Create(window)) {
            m_dialog.reset();
            return;
        }
    }
    m_dialog->ShowDialog(true);
}

int CMapGeo::IsOptionsDlgShown() { return m_dialog && m_dialog->IsShown() ? 1 : 0; }

bool CMapGeo::SetPaintModes(bool grid, bool points) {
    if (!m_image) return false;
    m_image->paintGrid = grid;
    m_image->paintPoints = points;
    return true;
}

int CMapGeo::IsDefaultMapExist() {
    CKZRegKey key;
    if (!key.Open(HKEY_CURRENT_USER, (std::string(AppRegKey) + "\\Viewer\\Map\\Grid").c_str())) return 0;
    auto value = [&](const char* name) {
        DWORD* v = key.GetDWORDValue(name);
        const int r = v ? int(*v) : 0;
        delete[] v;
        return r;
    };
    if (value("GridActive")) return 1;
    return value("PointActive");
}

int CMapGeo::LoadMap(CString, CViewRect*, CMeterInfoBase*) { return -1; }

int CMapGeo::LoadDefaultMap(CMeterInfoBase* progress) {
    DestroyMap();
    if (!m_pView) return -1;
    m_points = ReadPointList(m_pointsPath);
    if (!m_settings.GridActive && !m_settings.PointActive) return 0;
    GridSpan span;
    if (!GridSpanOfView(m_pView, m_settings.StepGridCode, span)) return -1;

    auto image = std::make_unique<GridImage>();
    const double w = m_pView->ImageWidth(), h = m_pView->ImageHeight();
    if (progress) {
        progress->SetText(CartoioString(9861) + "...");
        progress->SetRange(0, int(m_points.size()));
        progress->SetPos(0);
    }
    for (const PunktRecord& p : m_points) {
        SPoint at{p.longitude, p.latitude};
        if (m_pView->MapToFile(at, 0, false) && at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h) {
            image->points.push_back({double(float(at.x)), double(float(at.y))});
            image->labels.push_back({image->points.back(), p.name});
        }
        if (progress) progress->StepIt();
    }
    if (progress) {
        progress->SetText(CartoioString(9862) + "...");
        progress->SetRange(0, span.ProgressRange());
        progress->SetPos(0);
    }
    SampleGridLines(
        m_pView, span, [&](const std::vector<float>& xy) { image->lines.push_back(xy); },
        [&] {
            if (progress) progress->StepIt();
        });
    image->paintGrid = m_settings.GridActive != 0;
    image->paintPoints = m_settings.PointActive != 0;
    m_image = std::move(image);
    return 2;
}

int CMapGeo::GetVectorMap(CString&, CVectorImage*&, int) { return -1; }

int CMapGeo::CreateRasterUnderlay(CViewVirtual*, CString) { return 0; }

int CMapGeo::DestroyMap() {
    m_image.reset();
    return 1;
}

int CMapGeo::IsLoadMap() { return m_image ? 1 : 0; }

int CMapGeo::ShowMap(int show) {
    if (!m_image) return 0;
    m_image->shown = show != 0;
    return 1;
}

int CMapGeo::IsShowMap() { return m_image && m_image->shown ? 1 : 0; }

void CMapGeo::LoadProject(const char*) {}
