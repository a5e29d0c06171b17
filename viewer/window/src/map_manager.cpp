// The map-layer manager of an image window and the base of map layers.
#include "MapManager.h"

#include "MapFormatSupport.h"
#include "ViewRect.h"
#include "ViewVirtual.h"

// Keeps one row of map layers per view, found by the view's ID, with one slot per map format. A
// row is made by the first call that needs layers to work with, such as loading, while queries
// about a view without a row just answer no. One extra row without a view answers whether a
// default map exists. The manager owns the layers it makes, and a layer reaches the window through
// the manager.
CViewRect* CMapVirtual::GetViewRect() const {
    return m_pManager ? m_pManager->GetViewRect() : nullptr;
}

void CMapVirtual::UpdateMenuItems() {
    if (CViewRect* w = GetViewRect()) w->SendMessage(viewmsg::kLayer, 0, layerstate::kMapMenus);
}

CMapManager::CMapManager(CViewRect* window) : m_pWindow(window) {
    CMapFormatSupport* registry = GetMapFormatSupport();
    // Without a registry the format count is 0, so MakeRow never calls the maker below, which
    // would use the null pointer.
    m_NumFormat = registry ? registry->MFSGetNumMapFormat() : 0;
    m_Maker = [registry](int format, CMapManager* m, CViewVirtual* v) -> CMapVirtual* {
        return registry->MFSCreateMapVirtualChild(format, m, v);
    };
    Build();
}

// A negative count becomes 0, because the count is later cast to an unsigned size for the arrays.
CMapManager::CMapManager(CViewRect* window, int formatCount, LayerMaker maker)
    : m_pWindow(window), m_Maker(std::move(maker)), m_NumFormat(formatCount > 0 ? formatCount : 0) {
    Build();
}

// Needs m_NumFormat and m_Maker to be set, so both constructors call it last.
void CMapManager::Build() {
    m_MenuIds.assign(static_cast<size_t>(m_NumFormat), 0);
    m_Probe = MakeRow(nullptr, -1);
}

// The position in the row is the format number. A slot may be null when the maker returns none,
// which is why the loops over layers test for it.
CMapManager::MapRow CMapManager::MakeRow(CViewVirtual* view, int id) {
    MapRow row;
    row.viewId = id;
    row.layers.assign(static_cast<size_t>(m_NumFormat), nullptr);
    for (int f = 0; f < m_NumFormat; ++f)
        row.layers[static_cast<size_t>(f)] = m_Maker ? m_Maker(f, this, view) : nullptr;
    return row;
}

CMapManager::~CMapManager() {
    for (MapRow& row : m_Rows)
        for (CMapVirtual* l : row.layers)
            if (l) {
                l->DestroyMap();
                delete l;
            }
    m_Rows.clear();
    // The probe layers are asked only about default maps and load nothing through the manager, so
    // they are deleted without DestroyMap.
    for (CMapVirtual* l : m_Probe.layers) delete l;
}

int CMapManager::GetMapFormatMenuID(int format) const {
    return format >= 0 && format < m_NumFormat ? m_MenuIds[static_cast<size_t>(format)] : 0;
}

void CMapManager::SetMapFormatMenuID(int format, int id) {
    if (format >= 0 && format < m_NumFormat) m_MenuIds[static_cast<size_t>(format)] = id;
}

int CMapManager::GetMapItem(CViewVirtual* view) const {
    if (!view) return -1;
    // Compared by ID and not by address. The index returned holds only until rows are added or
    // removed.
    for (size_t i = 0; i < m_Rows.size(); ++i)
        if (m_Rows[i].viewId == view->GetViewID()) return static_cast<int>(i);
    return -1;
}

int CMapManager::AddMapItem(CViewVirtual* view) {
    if (!view) return -1;
    const int i = GetMapItem(view);
    // Looking first keeps a view to a single row, however often it loads.
    if (i >= 0) return i;
    m_Rows.push_back(MakeRow(view, view->GetViewID()));
    return static_cast<int>(m_Rows.size()) - 1;
}

int CMapManager::IsDefaultMapExist() {
    for (CMapVirtual* l : m_Probe.layers)
        if (l && l->IsDefaultMapExist()) return 1;
    return 0;
}

// Adds up the results of the layers. One that is already loaded counts 1 and is not loaded again;
// a negative result is left out. Results of 3 and -1 plus one loaded layer give 4; -1 comes back
// only if no layer succeeded.
int CMapManager::LoadMap(CViewVirtual* view, CMeterInfoBase* progress) {
    const int r = AddMapItem(view);
    if (r < 0) return -1;
    int sum = 0;
    bool any = false;
    for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers) {
        if (!l) continue;
        if (l->IsLoadMap()) {
            sum += 1;
            any = true;
            continue;
        }
        const int n = l->LoadDefaultMap(progress);
        if (n >= 0) {
            sum += n;
            any = true;
        }
    }
    return any ? sum : -1;
}

// Offers the path to each layer, including those already loaded; the formats that cannot take it
// are expected to answer with a negative number, which is not added.
int CMapManager::LoadMap(CViewVirtual* view, CString path, CMeterInfoBase* progress) {
    const int r = AddMapItem(view);
    if (r < 0) return -1;
    int sum = 0;
    bool any = false;
    for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers) {
        if (!l) continue;
        const int n = l->LoadMap(path, m_pWindow, progress);
        if (n >= 0) {
            sum += n;
            any = true;
        }
    }
    return any ? sum : -1;
}

void CMapManager::LoadMapProject(CViewVirtual* view, const char* path, CMeterInfoBase* progress) {
    const int r = AddMapItem(view);
    if (r < 0) return;
    for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers) {
        if (!l) continue;
        // The project is handed over before the default map is loaded, and neither result is
        // reported.
        l->LoadProject(path);
        l->LoadDefaultMap(progress);
    }
}

int CMapManager::GetVectorMap(CViewVirtual* view, CVectorImage*& image, CString& name, int index) {
    const int r = AddMapItem(view);
    if (r < 0) return -1;
    int result = -1;
    // The loop does not stop at the first loaded layer, so with several loaded the result is that
    // of the last one; with none it is -1.
    for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers)
        if (l && l->IsLoadMap()) result = l->GetVectorMap(name, image, index);
    return result;
}

int CMapManager::IsLoadMap(CViewVirtual* view) {
    const int r = GetMapItem(view);
    if (r < 0) return 0;
    const auto& layers = m_Rows[static_cast<size_t>(r)].layers;
    // A view without any layer has nothing loaded.
    if (layers.empty()) return 0;
    // All formats must be loaded, and an empty slot counts as not loaded. IsShowMap is looser: one
    // visible layer is enough.
    for (CMapVirtual* l : layers)
        if (!l || !l->IsLoadMap()) return 0;
    return 1;
}

int CMapManager::IsShowMap(CViewVirtual* view) {
    const int r = GetMapItem(view);
    if (r < 0) return 0;
    for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers)
        if (l && l->IsShowMap()) return 1;
    return 0;
}

int CMapManager::IsShowMapOptionsDlg(CViewVirtual* view, int format) {
    const int r = GetMapItem(view);
    if (r < 0 || format < 0 || format >= m_NumFormat) return 0;
    CMapVirtual* l = m_Rows[static_cast<size_t>(r)].layers[static_cast<size_t>(format)];
    return l ? l->IsOptionsDlgShown() : 0;
}

int CMapManager::ShowMap(CViewVirtual* view, int show, int restore) {
    const int r = GetMapItem(view);
    if (r < 0) return 0;
    MapRow& row = m_Rows[static_cast<size_t>(r)];
    int state;
    // A plain call stores the state; a restoring call only uses it. After showing with 1, (0,
    // restore) hides the layers but keeps the 1, and (1, restore) then brings them back. If the
    // stored state is 0, restoring leaves them hidden.
    if (!restore) {
        row.shown = show;
        state = show;
    } else {
        state = show ? row.shown : 0;
    }
    int any = 0;
    for (CMapVirtual* l : row.layers)
        if (l && l->ShowMap(state)) any = 1;
    if (any && m_pWindow) {
        // The raster state is cleared before the redraw, since RDW_UPDATENOW paints within the
        // call.
        m_pWindow->ClearRasterDataReady();
        RedrawWindow(m_pWindow, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    }
    return any;
}

void CMapManager::ShowMapOptionsDlg(CViewVirtual* view, int format, int show) {
    // Format -1 means all formats and works only for hiding. It does not create a row, while a
    // single valid format does.
    if (format == -1) {
        if (show) return;
        const int r = GetMapItem(view);
        if (r < 0) return;
        for (CMapVirtual* l : m_Rows[static_cast<size_t>(r)].layers)
            if (l) l->ShowOptionsDlg(m_pWindow, 0);
        return;
    }
    if (format < 0 || format >= m_NumFormat) return;
    const int r = AddMapItem(view);
    if (r < 0) return;
    if (CMapVirtual* l = m_Rows[static_cast<size_t>(r)].layers[static_cast<size_t>(format)])
        l->ShowOptionsDlg(m_pWindow, show);
}

int CMapManager::DestroyMap(CViewVirtual* view) {
    const int r = GetMapItem(view);
    // No row means nothing to destroy and counts as success.
    if (r < 0) return 1;
    int ok = 1;
    // Out of the rows first: a layer's DestroyMap may close views of the window, which
    // come back here.
    MapRow row = std::move(m_Rows[static_cast<size_t>(r)]);
    m_Rows.erase(m_Rows.begin() + r);
    for (CMapVirtual* l : row.layers) {
        if (!l) continue;
        // A layer that reports failure makes the result 0 but is deleted all the same, as its row
        // is already gone.
        if (!l->DestroyMap()) ok = 0;
        delete l;
    }
    return ok;
}
