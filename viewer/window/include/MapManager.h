#pragma once
// Map layers: geographic overlays of a view (grids, vector data) made by map-format modules.
// CMapVirtual is the interface a map-format module implements; CMapManager, one per image
// window, keeps for every view (by view id) one layer of each map format registered when
// the manager was made, and passes the window's requests to them. The manager owns every
// layer it made; a layer owns neither its view nor its manager. Window thread only.
#include <functional>
#include <vector>

#include "plat/mfc/cstring.h"

class CViewRect;
class CViewVirtual;
class CMeterInfoBase;
class CMapManager;
class CVectorImage;

class CMapVirtual {
public:
    CMapVirtual(CMapManager* manager, CViewVirtual* view) : m_pView(view), m_pManager(manager) {}
    CMapVirtual(const CMapVirtual&) = default;
    CMapVirtual& operator=(const CMapVirtual&) = default;

    virtual ~CMapVirtual() = default;
    virtual void ShowOptionsDlg(CViewRect* window, int show) = 0;
    virtual int IsOptionsDlgShown() = 0;
    virtual int IsDefaultMapExist() = 0;
    // Items loaded (0 or more), negative when the file is not of this format or failed.
    virtual int LoadMap(CString path, CViewRect* window, CMeterInfoBase* progress) = 0;
    virtual int LoadDefaultMap(CMeterInfoBase* progress) = 0;
    // 1 when vector image number index is given, -1 when there is none.
    virtual int GetVectorMap(CString& name, CVectorImage*& image, int index) = 0;
    virtual int CreateRasterUnderlay(CViewVirtual* view, CString path) = 0;
    virtual int DestroyMap() = 0;
    virtual int IsLoadMap() = 0;
    virtual int ShowMap(int show) = 0;
    virtual int IsShowMap() = 0;
    virtual void LoadProject(const char* path) = 0;

    CViewRect* GetViewRect() const;
    // Tells the window (1524 (0, 6)) that the map menus must be refreshed.
    void UpdateMenuItems();
    CViewVirtual* GetView() const { return m_pView; }
    CMapManager* GetManager() const { return m_pManager; }

protected:
    CViewVirtual* m_pView;
    CMapManager* m_pManager;
};

class CMapManager {
public:
    // Layers from the shared map-format registry.
    explicit CMapManager(CViewRect* window);
    // Layers from a maker of formatCount formats (a test's own, or a registry's).
    using LayerMaker = std::function<CMapVirtual*(int format, CMapManager*, CViewVirtual*)>;
    CMapManager(CViewRect* window, int formatCount, LayerMaker maker);
    virtual ~CMapManager();
    CMapManager(const CMapManager&) = delete;
    CMapManager& operator=(const CMapManager&) = delete;

    CViewRect* GetViewRect() const { return m_pWindow; }
    int GetNumMapFormat() const { return m_NumFormat; }
    int GetMapFormatMenuID(int format) const;
    void SetMapFormatMenuID(int format, int id);
    int IsDefaultMapExist();
    int LoadMap(CViewVirtual* view, CMeterInfoBase* progress);
    int LoadMap(CViewVirtual* view, CString path, CMeterInfoBase* progress);
    void LoadMapProject(CViewVirtual* view, const char* path, CMeterInfoBase* progress);
    int GetVectorMap(CViewVirtual* view, CVectorImage*& image, CString& name, int index);
    int IsLoadMap(CViewVirtual* view);
    int IsShowMap(CViewVirtual* view);
    int IsShowMapOptionsDlg(CViewVirtual* view, int format);
    int ShowMap(CViewVirtual* view, int show, int restore);
    void ShowMapOptionsDlg(CViewVirtual* view, int format, int show);
    int DestroyMap(CViewVirtual* view);
    int NumRows() const { return static_cast<int>(m_Rows.size()); }

private:
    struct MapRow {
        int viewId = -1;
        int shown = 0;
        std::vector<CMapVirtual*> layers;
    };
    int AddMapItem(CViewVirtual* view);
    int GetMapItem(CViewVirtual* view) const;
    MapRow MakeRow(CViewVirtual* view, int id);
    void Build();

    CViewRect* m_pWindow;
    MapRow m_Probe;
    std::vector<MapRow> m_Rows;
    LayerMaker m_Maker;
    int m_NumFormat = 0;
    std::vector<int> m_MenuIds;
};
