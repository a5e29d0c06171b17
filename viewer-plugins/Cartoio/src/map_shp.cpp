// The vector layer format and its projects.
#include "MapShp.h"

#include "CartoioStrings.h"
#include "GlobalSettings.h"
#include "MeterInfo.h"
#include "ResourceStrings.h"
#include "ShapeDlg.h"
#include "ShapeMifReader.h"
#include "ShapeVectorSink.h"
#include "ThemeLayers.h"
#include "ViewRect.h"
#include "ViewVector.h"
#include "ViewVirtual.h"
#include "plat/ui/msgbox.h"

#include <cstring>

namespace {

constexpr int kNoMapString = 283, kLoadingString = 282, kProjectWriteString = 206;

// This text stands in for the project path while no project is set, so IsDefaultMapExist has to
// compare against it.
std::string NoMap() { return static_cast<const char*>(GetResourceString(kNoMapString)); }

// The layer file of a path: ".shp" added when the path does not name one.
std::string ShapeBase(const std::string& path) {
    // Cuts at the last ".shp": "maps/road.shp" gives "maps/road", and a path without it comes back
    // unchanged. ReadLabels appends ".dbf" to the result.
    const auto at = path.rfind(".shp");
    return at == std::string::npos ? path : path.substr(0, at);
}

LOGFONTA ToLogFont(const MapFont& font) {
    // Only the sizes are checked here. The bytes are copied as they are, so the members of MapFont
    // must also keep the order and types of LOGFONTA.
    static_assert(sizeof(LOGFONTA) == sizeof(MapFont));
    LOGFONTA f;
    std::memcpy(&f, &font, sizeof f);
    return f;
}

}  // namespace

// Image layer 0 takes the shape style and layer 1 the label style. An image that lacks either is
// left untouched, as is a layer not read yet.
void ApplyLayerStyle(MapTema& t) {
    CVectorImage* image = t.image.get();
    if (!image || image->GetNumLayer() < 2) return;
    const LOGFONTA font = ToLogFont(t.Font);
    image->SetPaintMode(1, 0);
    image->SetStyle(0, t.Style);
    image->SetColor(0, t.ColorAll);
    image->SetColorLimits(0, t.ColorLimits);
    // The image layer is the second argument of this call, so TextActive switches the labels and
    // not the shapes.
    image->SetPaintMode(t.TextActive ? 1 : 0, 1);
    image->SetFont(1, &font);
    image->SetColor(1, t.ColorFont);
    image->SetColorBk(1, t.ColorBK);
    // The three values are or-ed, so HorzPos and VertPos must hold flag bits that do not overlap.
    // Background 0, VertPos 8 and HorzPos 2 give 65546.
    image->SetTextAlign(1, (t.Background ? 0u : 65536u) | unsigned(t.VertPos) | unsigned(t.HorzPos));
    image->SetSize(0, t.SizeAll);
    image->SetHorzTab(1, t.SizeX);
    image->SetVertTab(1, t.SizeY);
    image->SetFont(1, &font);
    image->RedrawRequired();
}

// Sets only the project's name and path. The layers are listed and read later, by LoadDefaultMap.
CMapShp::CMapShp(CMapManager* manager, CViewVirtual* view) : CMapVirtual(manager, view) {
    m_projectPath = NoMap();
    const std::string stored = ReadDefaultProject();
    if (!stored.empty()) SetProject(stored);
}

CMapShp::~CMapShp() {
    // The dialog was given a pointer to this map, so it goes before the layers do.
    m_dialog.reset();
    DestroyMap();
}

// The path is taken by value because callers may pass text that belongs to m_projectPath, as
// LoadDefaultMap does through LoadProject.
void CMapShp::SetProject(std::string path) {
    // The name must be taken before path is moved from.
    m_projectName = ::ProjectName(path);
    m_projectPath = std::move(path);
}

void CMapShp::ShowOptionsDlg(CViewRect* window, int show) {
    if (!show) {
        // Hiding only cancels the dialog. The object is kept until the next show or the
        // destructor.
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

// Reads one layer in one of two ways: direct takes the geometry through a sink and the labels from
// the ".dbf" table, otherwise the reader also fills the features with their attributes. The image
// is built aside and stored only on success. The old one is closed first, so a failed read leaves
// the layer without an image. With direct, layer.path must already be set, because ReadLabels
// takes the table's name from it.
bool CMapShp::ReadLayer(MapTema& layer, const std::string& path, bool direct) {
    if (!m_pView) return false;
    // The old view was created over the old image, so it is closed before that image is replaced.
    CloseLayer(layer);
    auto image = std::make_unique<CVectorImage>(nullptr, m_pView);
    layer.features.clear();
    layer.recordNumbers.RemoveAll();
    // ReadLabels looks at this flag to choose between the table and the attributes.
    layer.fromTable = direct;
    if (direct) {
        ShapeVectorSink sink(image.get());
        int error = 0;
        if (!ReadShapeGeometry(&sink, &layer.recordNumbers, m_pView, ShapeBase(path).c_str(), &layer.shapeType,
                               &error)) {
            m_lastError = error;
            return false;
        }
    } else {
        // The vector library opens any file it knows; a ".shp" is added to a bare name.
        const std::string file = path.find(".shp") == std::string::npos ? path + ".shp" : path;
        if (!IsFileExist(file.c_str())) {
            m_lastError = kShapeErrorOpenShp;
            return false;
        }
        int kind = 0;
        if (!CShapeMifReader().ReadShapeToVectorImage(image.get(), file.c_str(), m_pView, nullptr, layer.features,
                                                      kind, nullptr) ||
            image->GetNumLayer() < 2) {
            m_lastError = kShapeErrorNotShapefile;
            return false;
        }
        layer.shapeType = kind;
    }
    // A direct read fills no features, so there the record numbers show that table rows exist.
    layer.hasAttributes = !layer.features.empty() || (direct && layer.recordNumbers.GetSize() > 0);
    image->SetFeatures(layer.features);
    layer.image = std::move(image);
    // Must follow the move into layer.image, since LinkLabels writes into the text items of that
    // image.
    ReadLabels(layer);
    ApplyLayerStyle(layer);
    if (CViewRect* window = GetViewRect()) {
        auto* view = new CViewVector;
        view->Create(layer.image.get(), m_pView->ImageWidth(), m_pView->ImageHeight());
        // A new view starts inactive; LoadMap, ShowMap or RefreshLayers turns it on. Without a
        // window the layer is still read, but viewId stays -1.
        view->ActiveView(0);
        if (window->LoadNewLayer(view, nullptr, 0) >= 0) layer.viewId = view->GetViewID();
    }
    return true;
}

// Drops the view and the image but keeps style and path, so ReadLayer can read the layer again.
// Calling it on a closed layer does nothing more.
void CMapShp::CloseLayer(MapTema& layer) {
    const int id = layer.viewId;
    layer.viewId = -1;
    CViewRect* window = GetViewRect();
    if (window && id >= 0) {
        // The layer keeps the view's id and looks up the index for each use.
        const int index = window->GetViewIndex(id);
        if (index >= 0) window->CloseView(index);
    }
    layer.image.reset();
    layer.shown = false;
}

// Gives null without a window, for a layer without a view, or when the view found is of another
// type.
CViewVector* CMapShp::LayerView(const MapTema& layer) const {
    CViewRect* window = GetViewRect();
    if (!window || layer.viewId < 0) return nullptr;
    return dynamic_cast<CViewVector*>(window->GetView(window->GetViewIndex(layer.viewId)));
}

void CMapShp::ReadLabels(MapTema& layer) {
    layer.labels.clear();
    if (layer.fromTable) {
        // The record numbers collected with the geometry are passed along so that the labels can
        // follow the drawn rows.
        layer.labels = ReadShapeLabels(ShapeBase(static_cast<const char*>(layer.path)) + ".dbf", layer.TextValue,
                                       layer.recordNumbers);
    } else if (!layer.features.empty() && layer.TextValue >= 0) {
        // The fields in the order of the first feature's map, as the dialog lists them.
        const ShapeAttributes& first = layer.features.front().attributes;
        // TextValue is a position in the attribute map: with three fields, 2 picks the third and 3
        // leaves the labels empty.
        if (size_t(layer.TextValue) < first.size()) {
            const CString field = std::next(first.begin(), layer.TextValue)->first;
            for (sFeatureArray& f : layer.features) layer.labels.push_back({static_cast<const char*>(f.attributes[field]), 0});
        }
    }
    // Runs even when no labels were found, which clears the old texts from the image.
    LinkLabels(layer);
}

void LinkLabels(MapTema& layer) {
    if (!layer.image || layer.image->GetNumLayer() < 2) return;
    // Label i of layer 1 belongs to the i-th feature (or the i-th drawn table row); labels
    // without text are skipped when drawn.
    size_t i = 0;
    for (Text* t = layer.image->SetFirstText(1); t; t = layer.image->GetNextText(), ++i) {
        // The text item borrows the characters from layer.labels. Whoever changes that list must
        // link again before the next drawing, or the item points at freed text.
        t->label = i < layer.labels.size() && !layer.labels[i].text.empty() ? layer.labels[i].text.c_str() : nullptr;
        t->length = 0;
        t->kind = i < layer.labels.size() ? layer.labels[i].kind : 0;
    }
    layer.image->RedrawRequired();
}

void CMapShp::LinkAllLabels() {
    for (MapTema& layer : m_layers) LinkLabels(layer);
}

void CMapShp::RefreshLayers() {
    for (MapTema& layer : m_layers) {
        if (!layer.image) continue;
        ApplyLayerStyle(layer);
        // A view is drawn only when the map is shown and the layer itself is active.
        if (CViewVector* view = LayerView(layer)) view->ActiveView(layer.shown && layer.Active ? 1 : 0);
    }
    if (CViewRect* window = GetViewRect()) {
        // Comes before UpdateWindow, which paints at once.
        window->ClearRasterDataReady();
        window->Invalidate(TRUE);
        window->UpdateWindow();
    }
}

void CMapShp::RemoveLayer(size_t index) {
    if (index >= m_layers.size()) return;
    // Erasing the entry alone would leave its view open in the window.
    CloseLayer(m_layers[index]);
    m_layers.erase(m_layers.begin() + std::ptrdiff_t(index));
    LinkAllLabels();
}

// Reads the new layer before listing it, so a failure returns -1 and leaves the list as it was.
// Success returns the number of listed layers, including any whose own read failed.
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
        // One step for each listed layer and one for the new one: three listed layers give a range
        // of 0 to 4.
        progress->SetRange(0, int(m_layers.size()) + 1);
        progress->SetPos(0);
    }
    // Layers listed but not read yet are read with it.
    for (MapTema& other : m_layers) {
        if (!other.image) ReadLayer(other, static_cast<const char*>(other.path));
        if (progress) progress->StepIt();
    }
    m_layers.push_back(std::move(layer));
    LinkAllLabels();
    // The local layer has been moved from, so the one in the list is used.
    if (CViewVector* view = LayerView(m_layers.back())) view->ActiveView(1);
    if (progress) progress->StepIt();
    return int(m_layers.size());
}

// Returns how many layers were read, which can be 0; -1 means that no layers are listed. Layers
// already read are closed and read again.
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
        loaded += ReadLayer(layer, static_cast<const char*>(layer.path));
        if (progress) progress->StepIt();
    }
    return loaded;
}

// The image stays owned by the layer, so the pointer is good only until that layer is closed or
// read again. On -1 both outputs are unchanged.
int CMapShp::GetVectorMap(CString& name, CVectorImage*& image, int index) {
    if (index < 0 || size_t(index) >= m_layers.size()) return -1;
    MapTema& layer = m_layers[size_t(index)];
    if (!layer.image || !layer.Active) return -1;
    image = layer.image.get();
    name = layer.path;
    return 1;
}

// The vector library makes no underlay view yet, and no caller asks for one.
int CMapShp::CreateRasterUnderlay(CViewVirtual*, CString) { return 0; }

int CMapShp::DestroyMap() {
    // The list itself stays, so LoadDefaultMap can bring the same layers back.
    for (MapTema& layer : m_layers) CloseLayer(layer);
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
        // An inactive layer stays hidden even while the map is shown.
        layer.shown = show && layer.Active;
        if (CViewVector* view = LayerView(layer)) view->ActiveView(layer.shown ? 1 : 0);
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
        // Only the style part is assigned. The layer has no image until LoadDefaultMap or LoadMap
        // reads it.
        static_cast<MapTemaStyle&>(layer) = style;
        m_layers.push_back(std::move(layer));
    }
}

bool CMapShp::SaveProject(const char* path) {
    SetProject(path ? path : "");
    RememberProject(m_projectPath, NoMap());
    // Each layer is cut down to its style part, leaving out images, views and labels. With no
    // layers, WriteProjectFile removes the project file.
    std::vector<MapTemaStyle> styles(m_layers.begin(), m_layers.end());
    if (WriteProjectFile(m_projectPath, styles)) return true;
    RMessageBox(static_cast<HWND>(nullptr), static_cast<const char*>(GetResourceString(kProjectWriteString)), "MAP",
                MB_OK);
    return false;
}

// Replaces the layer list with the theme files of the tile under the window's corner. The list is
// emptied first, so each early return of 0 leaves no layers.
int CMapShp::FindThemeLayers(const std::string& root) {
    DestroyMap();
    m_layers.clear();
    // The top-left pixel of the image window (latitude in x, longitude in y); a layer outside
    // a window takes its own view's.
    SPoint corner{0, 0};
    if (CViewRect* window = GetViewRect()) {
        SPoint last{0, 0};
        if (!window->GetViewRectCoord(corner, last)) return 0;
    } else {
        SPoint pixel{0, 0};
        if (!m_pView || !m_pView->FileToMap(pixel, 0, false)) return 0;
        // FileToMap gives longitude in x, so the two are swapped: {37, 55} becomes {55, 37},
        // latitude first as MapTileName wants it.
        corner = SPoint{pixel.y, pixel.x};
    }
    // For latitude 55.7 and longitude 37.6 the tile is "QK23": letters Q and K, longitude cell 2,
    // latitude cell 3. At latitude -60 and south of it the name is empty.
    const std::string tile = static_cast<const char*>(MapTileName(corner.x, corner.y));
    if (tile.empty()) return 0;
    int added = 0;
    for (const ThemeFile& file : FindThemeFiles(root.empty() ? ThemeLibraryRoot() : root, tile)) {
        MapTema layer;
        layer.path = file.path.c_str();
        if (!ReadLayer(layer, file.path, true)) {
            ShowShapeError(nullptr, m_lastError);
            // A file that cannot be read is reported and left out; the search goes on with the
            // next one.
            continue;
        }
        layer.Theme = tile.c_str();
        layer.row = file.row;
        m_layers.push_back(std::move(layer));
        LinkAllLabels();
        ++added;
    }
    return added;
}
