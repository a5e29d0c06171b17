// The coordinate grid layer.
#include "MapGeo.h"

#include <cstring>
#include <string>

#include "CartoioStrings.h"
#include "GeoDlg.h"
#include "GlobalSettings.h"
#include "GridLines.h"
#include "KZRegKey.h"
#include "MeterInfo.h"
#include "ViewRect.h"
#include "ViewVector.h"
#include "ViewVirtual.h"

namespace {

// These numbers are the order of the AddLayer calls in FillGridVectorImage; changing one without
// the other would send records and styles to the wrong layer.
constexpr int kPointLayer = 0, kLabelLayer = 1, kGridLayer = 2;

// The bytes are copied between the two types, which the assertion keeps at equal size.
LOGFONTA ToLogFont(const MapFont& font) {
    static_assert(sizeof(LOGFONTA) == sizeof(MapFont));
    LOGFONTA f;
    std::memcpy(&f, &font, sizeof f);
    return f;
}

// The style dialog's changes, passed to the grid's vector image.
class VectorStyleImage final : public PointStyleImage {
public:
    // The image is borrowed, so this object must go before it; DestroyMap keeps that order.
    explicit VectorStyleImage(CVectorImage* image) : m_image(image) {}
    void SetColor(int layer, COLORREF c) override { m_image->SetColor(layer, c), m_image->RedrawRequired(); }
    void SetColorBk(int layer, COLORREF c) override { m_image->SetColorBk(layer, c), m_image->RedrawRequired(); }
    void SetStyle(int layer, int v) override { m_image->SetStyle(layer, v), m_image->RedrawRequired(); }
    void SetSize(int layer, int v) override { m_image->SetSize(layer, v), m_image->RedrawRequired(); }
    void SetFont(int layer, const MapFont* font) override {
        const LOGFONTA f = ToLogFont(*font);
        m_image->SetFont(layer, &f);
        m_image->RedrawRequired();
    }
    void SetTextAlign(int layer, unsigned v) override { m_image->SetTextAlign(layer, v), m_image->RedrawRequired(); }
    void SetHorzTab(int layer, int v) override { m_image->SetHorzTab(layer, v), m_image->RedrawRequired(); }
    void SetVertTab(int layer, int v) override { m_image->SetVertTab(layer, v), m_image->RedrawRequired(); }

private:
    CVectorImage* m_image;
};

}  // namespace

// Fills the three layers in the order of their numbers. A layer that cannot be added ends the work
// at once, while a refused record only turns the result to false and the remaining ones are still
// tried.
bool FillGridVectorImage(CVectorImage& image, const GridImage& grid, const GridSettings& s) {
    if (!image.IsOpen() && !image.Create(1 << 20)) return false;
    if (!image.AddLayer(s.ColorPointer) || !image.AddLayer(s.ColorText)) return false;
    image.SetStyle(kPointLayer, s.StylePointer);
    image.SetSize(kPointLayer, s.SizePointer);
    image.SetColorBk(kLabelLayer, s.ColorBk);
    image.SetHorzTab(kLabelLayer, s.SizeX);
    image.SetVertTab(kLabelLayer, s.SizeY);
    image.SetTextAlign(kLabelLayer, s.AlignmentWord());
    const LOGFONTA font = ToLogFont(s.Font);
    image.SetFont(kLabelLayer, &font);
    bool ok = true;
    for (const SPoint& p : grid.points) {
        Point point{float(p.x), float(p.y), nullptr};
        ok &= image.Add(kPointLayer, point) == 1;
    }
    for (const GridImage::Label& l : grid.labels) {
        Text text{float(l.at.x), float(l.at.y), static_cast<const char*>(l.text), 0, 0, 0, nullptr};
        ok &= image.Add(kLabelLayer, text) == 1;
    }
    if (!image.AddLayer(s.ColorGrid)) return false;
    std::vector<uint8_t> record;
    for (const std::vector<float>& xy : grid.lines) {
        // A line record is its header followed directly by the coordinates, so both are built in
        // one zeroed buffer. n counts vertices, not floats: six floats make n = 3.
        record.assign(sizeof(Line) + xy.size() * sizeof(float), 0);
        Line* line = reinterpret_cast<Line*>(record.data());
        line->n = int32_t(xy.size() / 2);
        std::memcpy(line->Vertices(), xy.data(), xy.size() * sizeof(float));
        ok &= image.Add(kGridLayer, *line) == 1;
    }
    // Points and their labels share one switch, the grid has its own.
    image.SetPaintMode(grid.paintPoints ? 1 : 0, kPointLayer);
    image.SetPaintMode(grid.paintPoints ? 1 : 0, kLabelLayer);
    image.SetPaintMode(grid.paintGrid ? 1 : 0, kGridLayer);
    return ok;
}

CMapGeo::CMapGeo(CMapManager* manager, CViewVirtual* view)
    : CMapVirtual(manager, view), m_settings(LoadGridSettings()), m_pointsPath(::PointListPath()) {}

// The dialog goes first: its destructor stops a running build and waits for it, and that build
// still uses this layer. Only then can the map be destroyed.
CMapGeo::~CMapGeo() {
    m_dialog.reset();
    DestroyMap();
}

// The dialog is made at the first showing and afterwards only hidden and shown again. It gets a
// pointer to m_settings, so its changes are what the next LoadDefaultMap reads.
void CMapGeo::ShowOptionsDlg(CViewRect* window, int show) {
    if (!show) {
        if (m_dialog) m_dialog->ShowDialog(false);
        return;
    }
    if (!m_dialog) {
        if (m_points.empty()) m_points = ReadPointList(m_pointsPath);
        m_dialog = std::make_unique<CGeoDlg>(this, &m_settings);
        if (!m_dialog->Create(window)) {
            // Dropping the dialog whose window could not be created lets the next call try again.
            m_dialog.reset();
            return;
        }
    }
    m_dialog->ShowDialog(true);
}

int CMapGeo::IsOptionsDlgShown() { return m_dialog && m_dialog->IsShown() ? 1 : 0; }

// Records the switches in the image and passes them to the vector layers, where the lines and
// points remain stored, so turning one back on needs no new build. Returns false when nothing is
// built.
bool CMapGeo::SetPaintModes(bool grid, bool points) {
    if (!m_image) return false;
    m_image->paintGrid = grid;
    m_image->paintPoints = points;
    if (m_vector) {
        m_vector->SetPaintMode(points ? 1 : 0, kPointLayer);
        m_vector->SetPaintMode(points ? 1 : 0, kLabelLayer);
        m_vector->SetPaintMode(grid ? 1 : 0, kGridLayer);
        if (CViewRect* window = GetViewRect()) window->ClearRasterDataReady();
    }
    return true;
}

// Answers from the stored settings, not from m_settings: nonzero when the grid or the points are
// switched on, 0 when the key or both values are missing.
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

// Rebuilds everything from the settings, the point file and the current view. It returns -1
// without a view or a geographic extent and 0 when grid and points are both off; as the old map is
// destroyed first, no earlier layer is left in these cases.
int CMapGeo::LoadDefaultMap(CMeterInfoBase* progress) {
    DestroyMap();
    if (!m_pView) return -1;
    m_points = ReadPointList(m_pointsPath);
    if (!m_settings.GridActive && !m_settings.PointActive) return 0;
    GridSpan span;
    if (!GridSpanOfView(m_pView, m_settings.StepGridCode, span)) return -1;
    // No more lines than the window has pixels: the grid is thinned to fit it, and left out
    // when not even the widest spacing does (an extent that is no geography).
    int width = m_pView->ImageWidth(), height = m_pView->ImageHeight();
    if (CViewRect* window = GetViewRect()) {
        CRect client;
        window->GetClientRect(&client);
        // An empty client area would allow hardly any line, so the image size stays in force then.
        if (client.Width() > 0 && client.Height() > 0) {
            width = client.Width();
            height = client.Height();
        }
    }
    const bool lines = ThinGridSpan(span, width, height);

    auto image = std::make_unique<GridImage>();
    const double w = m_pView->ImageWidth(), h = m_pView->ImageHeight();
    if (progress) {
        progress->SetText(CartoioString(9861) + "...");
        progress->SetRange(0, int(m_points.size()));
        progress->SetPos(0);
    }
    for (const PunktRecord& p : m_points) {
        SPoint at{p.longitude, p.latitude};
        // Points that do not convert or fall outside the image are left out; those exactly on its
        // edge are kept.
        if (m_pView->MapToFile(at, 0, false) && at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h) {
            // Rounded to float as the vector records store it, so the image holds the same
            // position as the drawn point; the label takes it over from there.
            image->points.push_back({double(float(at.x)), double(float(at.y))});
            image->labels.push_back({image->points.back(), p.name});
        }
        if (progress) progress->StepIt();
    }
    if (progress && lines) {
        progress->SetText(CartoioString(9862) + "...");
        progress->SetRange(0, span.ProgressRange());
        progress->SetPos(0);
    }
    if (lines)
        SampleGridLines(
            m_pView, span, [&](const std::vector<float>& xy) { image->lines.push_back(xy); },
            [&] {
                if (progress) progress->StepIt();
            });
    // The step actually used, which thinning may have made wider than the setting; 0 when there
    // are no lines.
    image->step = lines ? span.step : 0;
    // Points and lines are both prepared even if just one is switched on, so SetPaintModes can
    // show the other later.
    image->paintGrid = m_settings.GridActive != 0;
    image->paintPoints = m_settings.PointActive != 0;
    m_image = std::move(image);
    auto vector = std::make_unique<CVectorImage>(nullptr, m_pView);
    if (!FillGridVectorImage(*vector, *m_image, m_settings)) {
        DestroyMap();
        return 2;
    }
    m_vector = std::move(vector);
    if (CViewRect* window = GetViewRect()) {
        // The view is handed to the window, which deletes it, while m_vector stays owned here and
        // has to outlive the view. Only the id is kept; if the layer is refused it stays -1.
        auto* view = new CViewVector;
        view->Create(m_vector.get(), m_pView->ImageWidth(), m_pView->ImageHeight());
        if (window->LoadNewLayer(view, progress, 0) >= 0) m_viewId = view->GetViewID();
    }
    return 2;
}

int CMapGeo::GetVectorMap(CString&, CVectorImage*&, int) { return -1; }

int CMapGeo::CreateRasterUnderlay(CViewVirtual*, CString) { return 0; }

// The view is looked up by id each time instead of being kept as a pointer, because the window
// owns it and may have closed it.
CViewVector* CMapGeo::VectorView() const {
    CViewRect* window = GetViewRect();
    if (!window || m_viewId < 0) return nullptr;
    return dynamic_cast<CViewVector*>(window->GetView(window->GetViewIndex(m_viewId)));
}

// Made at the first request for a built layer and kept until DestroyMap; null before a build, so
// callers must check.
PointStyleImage* CMapGeo::StyleImage() {
    if (!m_vector) return nullptr;
    if (!m_styleImage) m_styleImage = std::make_unique<VectorStyleImage>(m_vector.get());
    return m_styleImage.get();
}

int CMapGeo::DestroyMap() {
    // The window deletes the view; the id is dropped first, as closing it comes back here.
    const int id = m_viewId;
    m_viewId = -1;
    if (CViewRect* window = GetViewRect(); window && id >= 0) {
        const int index = window->GetViewIndex(id);
        if (index >= 0) window->CloseView(index);
    }
    // The view is closed by now, so nothing draws from the vector image any more. The style object
    // goes before the image it points to.
    m_styleImage.reset();
    m_vector.reset();
    m_image.reset();
    return 1;
}

int CMapGeo::IsLoadMap() { return m_image ? 1 : 0; }

// The flag is kept in the image as well as passed to the view, so the wish is remembered when
// there is no view.
int CMapGeo::ShowMap(int show) {
    if (!m_image) return 0;
    m_image->shown = show != 0;
    if (CViewVector* view = VectorView()) view->ActiveView(show ? 1 : 0);
    return 1;
}

// The view's own state counts first; the stored flag answers only when no view is found.
int CMapGeo::IsShowMap() {
    if (CViewVector* view = VectorView()) return view->IsActive();
    return m_image && m_image->shown ? 1 : 0;
}

void CMapGeo::LoadProject(const char*) {}
