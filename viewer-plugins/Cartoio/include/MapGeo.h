#pragma once
// CMapGeo: map-layer format 0, the coordinate grid of a georeferenced view - meridians and
// parallels at the spacing of the settings, and the named points of "Points.txt" with their
// labels. The settings are read from the per-user store when the layer is made.
//
// What the layer draws is kept in a GridImage (layer 0 point symbols, layer 1 labels, layer 2
// grid lines), whose label texts the layer's vector image points at. When the layer's manager
// has an image window, the vector image is put on it as a vector view of its own, which the
// window owns and the layer finds again by its id; without a window the grid is built and
// held only (headless use), and ShowMap keeps the shown flag of the GridImage.
#include <memory>
#include <string>
#include <vector>

#include "GridPoints.h"
#include "GridSettings.h"
#include "PointStyleDlg.h"
#include "MapManager.h"
#include "RasterTransform.h"
#include "VectorImage.h"

struct GridImage {
    struct Label {
        SPoint at;
        CString text;
    };
    std::vector<SPoint> points;             // layer 0
    std::vector<Label> labels;              // layer 1
    std::vector<std::vector<float>> lines;  // layer 2, x, y pairs
    double step = 0;                        // spacing of the lines drawn (degrees); 0: none
    bool shown = false;
    bool paintGrid = false, paintPoints = false;  // paint modes of layer 2 and of layers 0 and 1
};

class CGeoDlg;
class CViewVector;

// The grid image as the vector image draws it: layers and records as above, set up from the
// settings. The label records point at the texts of grid, which must outlive image.
bool FillGridVectorImage(CVectorImage& image, const GridImage& grid, const GridSettings& settings);

class CMapGeo : public CMapVirtual {
public:
    CMapGeo(CMapManager* manager, CViewVirtual* view);
    ~CMapGeo() override;

    void ShowOptionsDlg(CViewRect* window, int show) override;
    int IsOptionsDlgShown() override;
    // 1 when the stored settings show the grid, else the stored PointActive; 0 without them.
    int IsDefaultMapExist() override;
    int LoadMap(CString path, CViewRect* window, CMeterInfoBase* progress) override;
    // 2 when built, 0 when the settings show neither grid nor points, -1 when the view has no
    // geographic extent (nothing kept). The lines are thinned to fit the image window (the image
    // without one), see ThinGridSpan; a grid nothing fits is built without lines.
    int LoadDefaultMap(CMeterInfoBase* progress) override;
    int GetVectorMap(CString& name, CVectorImage*& image, int index) override;
    int CreateRasterUnderlay(CViewVirtual* view, CString path) override;
    int DestroyMap() override;
    int IsLoadMap() override;
    int ShowMap(int show) override;
    int IsShowMap() override;
    void LoadProject(const char* path) override;

    GridSettings& Settings() { return m_settings; }
    std::vector<PunktRecord>& Points() { return m_points; }
    const GridImage* Image() const { return m_image.get(); }
    // The vector image of a built grid, null when there is none; its vector view in the image
    // window, null without window or grid.
    CVectorImage* VectorImage() const { return m_vector.get(); }
    CViewVector* VectorView() const;
    // The style dialog's setters over the vector image (null when none is built).
    PointStyleImage* StyleImage();
    // Paint modes of a built grid; false when there is none.
    bool SetPaintModes(bool grid, bool points);
    CGeoDlg* Dialog() const { return m_dialog.get(); }
    // "Points.txt" of the user's settings folder unless set otherwise.
    void SetPointListPath(const std::string& path) { m_pointsPath = path; }
    const std::string& PointListPath() const { return m_pointsPath; }

private:
    GridSettings m_settings;
    std::vector<PunktRecord> m_points;
    std::unique_ptr<GridImage> m_image;
    std::unique_ptr<CVectorImage> m_vector;
    std::unique_ptr<PointStyleImage> m_styleImage;
    int m_viewId = -1;  // the vector view's id in the image window
    std::string m_pointsPath;
    std::unique_ptr<CGeoDlg> m_dialog;
};
