// The vector layer format and its projects.
#include "MapShp.h"

#include "CartoioStrings.h"
#include "GlobalSettings.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeDlg.h"
#include "ViewRect.h"
#include "ThemeLayers.h"
#include "ViewVirtual.h"
#include "plat/ui/msgbox.h"

namespace {

constexpr int kNoMapString = 283, kLoadingString = 282, kProjectWriteString = 206;

std::string NoMap() { return static_cast<const char*>(GetResourceString(kNoMapString)); }

// The layer file of a path: ".shp" added when the path does not name one.
std::string ShapeBase(const std::string& path) {
    const auto at = path.rfind(".shp");
    return at == std::string::npos ? path : path.substr(0, at);
}

}  // namespace

CMapShp::CMapShp(CMapManager* manager, CViewVirtual* view) : CMapVirtual(manager, view) {
    m_projectPath = NoMap();
    const std::string stored = ReadDefaultProject();
    if (!stored.empty()) SetProject(stored);
}

CMapShp::~CMapShp() {
    m_dialog.reset();
    DestroyMap();
}

void CMapShp::SetProject(std::string path) {
    m_projectName = ::ProjectName(path);
    m_projectPath = std::move(path);
}

void CMapShp::ShowOptionsDlg(CViewRect* window, int show) {
    if (!show) {
        if (m_dialog) m_dialog->OnCancel();
        return;
    }
    // A fresh dialog every time: it reads the layers and projects as they are now.
    m_dialog.reset();
    m_dialog = std::make_unique<CShapeDlg>(this);
    if (!m_dialog->Create(window)) {
        m_dialog.reset();
        return;
    }
    m_dialog->ShowWindow(SW_SHOW);
}

int CMapShp::IsOptionsDlgShown() { return m_dialog && m_dialog->IsShown() ? 1 : 0; }

int CMapShp::IsDefaultMapExist() {
    const std::string p = ReadDefaultProject();
    if (p.empty() || p == NoMap()) return 0;
    return IsFileExist(p.c_str()) ? 1 : 0;
}

bool CMapShp::ReadLayer(MapTema& layer, const std::string& path) {
    if (!m_pView) return false;
    auto image = std::make_unique<ShapeGeometryRecord>();
    int error = 0;
    if (!ReadShapeGeometry(image.get(), &layer.recordNumbers, m_pView, ShapeBase(path).c_str(), &layer.shapeType,
                           &error)) {
        m_lastError = error;
        return false;
    }
    layer.image = std::move(image);
    return true;
}

int CMapShp::LoadMap(CString path, CViewRect*, CMeterInfoBase* progress) {
    const std::string p = static_cast<const char*>(path);
    if (p.empty()) return -1;
    MapTema layer;
    if (!ReadLayer(layer, p)) return -1;
    layer.Theme = ::ProjectName(p).c_str();
    layer.path = path;
    layer.Active = 1;
    layer.shown = true;
    if (progress) {
        progress->SetText(CartoioString(kLoadingString) + m_projectName.c_str() + "...");
        progress->SetRange(0, int(m_layers.size()) + 1);
        progress->SetPos(0);
    }
    // Layers listed but not read yet are read with it.
    for (MapTema& other : m_layers) {
        if (!other.image) ReadLayer(other, static_cast<const char*>(other.path));
        if (progress) progress->StepIt();
    }
    m_layers.push_back(std::move(layer));
    if (progress) progress->StepIt();
    return int(m_layers.size());
}

int CMapShp::LoadDefaultMap(CMeterInfoBase* progress) {
    if (m_layers.empty() && !m_projectPath.empty()) LoadProject(m_projectPath.c_str());
    if (m_layers.empty()) return -1;
    if (progress) {
        progress->SetText(CartoioString(kLoadingString) + m_projectName.c_str() + "...");
        progress->SetRange(0, int(m_layers.size()));
        progress->SetPos(0);
    }
    int loaded = 0;
    for (MapTema& layer : m_layers) {
        layer.image.reset();
        layer.shown = false;
        loaded += ReadLayer(layer, static_cast<const char*>(layer.path));
        if (progress) progress->StepIt();
    }
    return loaded;
}

int CMapShp::GetVectorMap(CString&, CVectorImage*&, int) { return -1; }

int CMapShp::CreateRasterUnderlay(CViewVirtual*, CString) { return 0; }

int CMapShp::DestroyMap() {
    for (MapTema& layer : m_layers) {
        layer.image.reset();
        layer.shown = false;
    }
    return 1;
}

int CMapShp::IsLoadMap() {
    for (const MapTema& layer : m_layers)
        if (layer.image) return 1;
    return 0;
}

int CMapShp::ShowMap(int show) {
    if (m_layers.empty()) return 0;
    for (MapTema& layer : m_layers) {
        if (!layer.image) return 0;
        layer.shown = show && layer.Active;
    }
    return 1;
}

int CMapShp::IsShowMap() {
    for (const MapTema& layer : m_layers) {
        if (!layer.image) return 0;
        if (layer.shown) return 1;
    }
    return 0;
}

void CMapShp::LoadProject(const char* path) {
    SetProject(path ? path : "");
    RememberProject(m_projectPath, NoMap());
    DestroyMap();
    m_layers.clear();
    for (MapTemaStyle& style : ReadProjectFile(m_projectPath)) {
        MapTema layer;
        static_cast<MapTemaStyle&>(layer) = style;
        m_layers.push_back(std::move(layer));
    }
}

bool CMapShp::SaveProject(const char* path) {
    SetProject(path ? path : "");
    RememberProject(m_projectPath, NoMap());
    std::vector<MapTemaStyle> styles(m_layers.begin(), m_layers.end());
    if (WriteProjectFile(m_projectPath, styles)) return true;
    RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(kProjectWriteString)), "MAP",
                MB_OK);
    return false;
}

int CMapShp::FindThemeLayers(const std::string& root) {
    DestroyMap();
    m_layers.clear();
    if (!m_pView) return 0;
    SPoint corner{0, 0};
    if (!m_pView->FileToMap(corner, 0, false)) return 0;
    const std::string tile = static_cast<const char*>(MapTileName(corner.y, corner.x));
    if (tile.empty()) return 0;
    int added = 0;
    for (const ThemeFile& file : FindThemeFiles(root.empty() ? ThemeLibraryRoot() : root, tile)) {
        MapTema layer;
        if (!ReadLayer(layer, file.path)) {
            ShowShapeError(nullptr, m_lastError);
            continue;
        }
        layer.path = file.path.c_str();
        layer.Theme = tile.c_str();
        layer.row = file.row;
        layer.labels = ReadShapeLabels(file.path + ".dbf", layer.TextValue, layer.recordNumbers);
        m_layers.push_back(std::move(layer));
        ++added;
    }
    return added;
}
