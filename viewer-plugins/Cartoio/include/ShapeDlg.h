#pragma once
// "Vector layer" (template 9872): the modeless options dialog of a vector map layer. One row
// per layer of the owner with a check box (the layer shown or not), the style and label
// settings of the selected layer, the recent projects with "No map" and "Automatic find",
// Add, Delete, Load project, Save project and "Save to file " (all layers into one
// multi-layer shapefile). All layers of a project share one folder.
//
// Row r is always layer r of the owner. Unticking a layer hides that layer only. A file the
// shapefile reader refuses is not added (its message is shown).
#include <string>
#include <vector>

#include "CustomMeterInfo.h"
#include "SpinButtonCtrl32.h"
#include "plat/ui/controls.h"
#include "plat/ui/dialog.h"

class CMapShp;
struct MapTema;

class CShapeDlg : public CDialog {
public:
    enum {
        IDD = 9872,
        IDC_SWATCH_COLOR = 9814, IDC_SWATCH_BACK = 9818, IDC_SWATCH_CONTOUR = 9820, IDC_FONT_SAMPLE = 9823,
        IDC_LAYERS = 9829, IDC_ADD = 9830, IDC_DELETE = 9831, IDC_STYLE = 9833, IDC_SIZE = 9835, IDC_TEXT = 9836,
        IDC_FIELD = 9837, IDC_FONT = 9839, IDC_BACKGROUND = 9841, IDC_HEIGHT = 9843, IDC_HORZ_POS = 9845,
        IDC_VERT_POS = 9847, IDC_HORZ_DIST = 9849, IDC_VERT_DIST = 9851, IDC_LOAD = 9852, IDC_SAVE = 9853,
        IDC_PROJECTS = 9856, IDC_PROGRESS_TEXT = 9857, IDC_PROGRESS = 9858, IDC_SAVE_FILE = 9859,
        IDC_LABEL_PROJECT = 9887, IDC_LABEL_THEME = 9888, IDC_LABEL_COLOR = 9889, IDC_LABEL_CONTOUR = 9890,
        IDC_LABEL_STYLE = 9891, IDC_LABEL_SIZE = 9892, IDC_LABEL_FIELD = 9893, IDC_LABEL_HEIGHT = 9894,
        IDC_LABEL_BACK = 9895, IDC_LABEL_HORZ = 9896, IDC_LABEL_VERT = 9897, IDC_LABEL_DIST1 = 9898,
        IDC_LABEL_DIST2 = 9899, IDC_GROUP_TEXT = 9900,
        ID_EXPORT_AOI = 9860,  // command only: no control carries it
    };

    explicit CShapeDlg(CMapShp* owner);

    bool IsShown() const { return m_shown; }
    // The row whose style the controls show, -1 for none.
    int CurrentRow() const { return m_current; }
    void SelectRow(int row);
    const std::string& LayerFolder() const { return m_folder; }
    const std::vector<std::string>& ProjectPaths() const { return m_projectPaths; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnPaint() override;

    static std::string ReadLastDir();
    void WriteLastDir(const std::string& folder);

private:
    MapTema* Selected();
    void FillRows();
    void FillProjectList();
    void ShowLayerStyle(int layer);
    void UpdateStyleControls(int layer);
    void ChooseProject();
    void AddLayers();
    void DeleteLayer();
    void ToggleRow(int row);
    void LoadProjectFile();
    void SaveProjectFile();
    void SaveToFile();
    void ChooseFont();
    void ExportAreas();
    void Redraw();
    bool SameFolder(const std::string& folder);

    CMapShp* m_owner;
    std::vector<std::string> m_projectPaths;  // by item data; 0 "No map"
    std::string m_folder;
    bool m_shown = false, m_updating = false;
    int m_current = -1;
    CRect m_colorRect, m_contourRect, m_backRect, m_sampleRect;
    CCustomMeterInfo m_meter;
    CListCtrl m_layers;
    CComboBox m_projects, m_style, m_field, m_horz, m_vert;
    CButton m_text, m_background;
    CProgressCtrl m_progress;
    CSpinButtonCtrl32 m_spins[4];  // size, horizontal and vertical distance, label height
};
