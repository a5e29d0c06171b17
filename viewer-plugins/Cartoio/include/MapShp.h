#pragma once
// CMapShp: map-layer format 1, the vector layers of a view read from shapefiles, listed in a
// layer project (".map", MapProject.h). The project last loaded or saved is remembered in the
// per-user store; "No map" (string 283) means none.
//
// Layers listed in a project or added one by one are read with the vector library's reader
// (CShapeMifReader, any projection, attributes kept as features); the theme layers of the
// automatic search with the direct geometry reader (ShapeGeometry.h, degrees only), their
// labels from the ".dbf" table. Either way a layer gets a vector image of its own (layer 0
// geometry, layer 1 labels) and, when the manager has an image window, a vector view on it,
// hidden until ShowMap; the window owns the view, the layer keeps its id. Labels point at the
// layer's own copies of their texts.
#include <memory>
#include <string>
#include <vector>

#include "MapManager.h"
#include "MapProject.h"
#include "ShapeGeometry.h"
#include "ShapeLabels.h"
#include "VectorImage.h"

struct MapTema : MapTemaStyle {
    std::unique_ptr<CVectorImage> image;  // null while not loaded
    int viewId = -1;                      // its vector view in the image window
    std::vector<sFeatureArray> features;  // attribute records, from the vector library's reader
    bool fromTable = false;               // read directly: labels from the ".dbf" rows below
    CArray<int, int> recordNumbers;
    int shapeType = 0;
    bool shown = false;
    bool hasAttributes = false;  // the layer's table has fields to label with
    std::string row;                     // the text of the layer's row
    std::vector<ShapeLabelText> labels;  // label texts of field TextValue, one per label record
};

class CShapeDlg;
class CViewVector;

// The vector image settings of a layer's record, in the fixed order.
void ApplyLayerStyle(MapTema& layer);
// Points the label records of image layer 1 at the layer's label texts (again after the
// layer record moved: the texts move with it).
void LinkLabels(MapTema& layer);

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

    // After a change of the layers' records: their images take their styles and labels, their
    // views show the layers that are active and shown, and the window is redrawn.
    void RefreshLayers();
    // The label texts of field TextValue, from the features or the table, onto label layer 1.
    void ReadLabels(MapTema& layer);
    // Takes the layer's view off the window and removes it.
    void RemoveLayer(size_t index);
    CViewVector* LayerView(const MapTema& layer) const;

    std::vector<MapTema>& Layers() { return m_layers; }
    const std::string& ProjectPath() const { return m_projectPath; }
    const std::string& ProjectName() const { return m_projectName; }
    int LastError() const { return m_lastError; }
    CShapeDlg* Dialog() const { return m_dialog.get(); }

private:
    bool ReadLayer(MapTema& layer, const std::string& path, bool direct = false);
    void CloseLayer(MapTema& layer);
    void LinkAllLabels();
    void SetProject(std::string path);

    std::vector<MapTema> m_layers;
    std::string m_projectPath, m_projectName;
    int m_lastError = 0;
    std::unique_ptr<CShapeDlg> m_dialog;
};
