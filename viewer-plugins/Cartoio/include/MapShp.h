#pragma once
// CMapShp: map-layer format 1, the vector layers of a view read from shapefiles, listed in a
// layer project (".map", MapProject.h). The project last loaded or saved is remembered in the
// per-user store; "No map" (string 283) means none.
//
// Layers are read with the direct shapefile reader (ShapeGeometry.h) into an in-memory
// image each. The viewer library's vector image and vector view, which put them on the image
// window, are not part of the tree yet: until they are, loaded layers are held and reported
// (IsLoadMap, ShowMap) but not shown, GetVectorMap hands out nothing and no raster underlay
// is made.
#include <memory>
#include <string>
#include <vector>

#include "MapManager.h"
#include "MapProject.h"
#include "ShapeGeometry.h"
#include "ShapeLabels.h"

struct MapTema : MapTemaStyle {
    std::unique_ptr<ShapeGeometryRecord> image;  // null while not loaded
    CArray<int, int> recordNumbers;
    int shapeType = 0;
    bool shown = false;
    bool hasAttributes = false;  // the layer's table has fields to label with
    std::string row;                     // the text of the layer's row
    std::vector<ShapeLabelText> labels;  // label texts of field TextValue, copied from the table
};

class CShapeDlg;

class CMapShp : public CMapVirtual {
public:
    CMapShp(CMapManager* manager, CViewVirtual* view);
    ~CMapShp() override;

    void ShowOptionsDlg(CViewRect* window, int show) override;
    int IsOptionsDlgShown() override;
    int IsDefaultMapExist() override;
    // Adds one shapefile as a new, shown layer: the number of layers walked, or -1 for an
    // empty path and for a file the reader refuses (nothing added; the error code is kept).
    int LoadMap(CString path, CViewRect* window, CMeterInfoBase* progress) override;
    // Reads every listed layer; the project is loaded first when the list is empty. The number
    // of layers read, -1 when there is none.
    int LoadDefaultMap(CMeterInfoBase* progress) override;
    int GetVectorMap(CString& name, CVectorImage*& image, int index) override;
    int CreateRasterUnderlay(CViewVirtual* view, CString path) override;
    int DestroyMap() override;
    int IsLoadMap() override;
    int ShowMap(int show) override;
    int IsShowMap() override;
    void LoadProject(const char* path) override;
    // False after the "MAP" message when the project could not be written.
    bool SaveProject(const char* path);
    // "Automatic find": closes the loaded layers, then adds every theme shapefile of the map
    // tile under the view's top-left pixel from the library at root (ThemeLibraryRoot when
    // empty), each with the tile name as Theme and its labels from its table. A shapefile the
    // reader refuses is reported (caption "Shape") and passed over. The number of layers added.
    int FindThemeLayers(const std::string& root = {});

    std::vector<MapTema>& Layers() { return m_layers; }
    const std::string& ProjectPath() const { return m_projectPath; }
    const std::string& ProjectName() const { return m_projectName; }
    int LastError() const { return m_lastError; }
    CShapeDlg* Dialog() const { return m_dialog.get(); }

private:
    bool ReadLayer(MapTema& layer, const std::string& path);
    void SetProject(std::string path);

    std::vector<MapTema> m_layers;
    std::string m_projectPath, m_projectName;
    int m_lastError = 0;
    std::unique_ptr<CShapeDlg> m_dialog;
};
